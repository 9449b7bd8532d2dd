#pragma once

#include "UtilitiesExport.h"

#include <QElapsedTimer>
#include <QObject>
#include <QString>

#include <memory>
#include <vector>

class QRecursiveMutex;

namespace Utilities {

// A development aid: measures nested periods of wall-clock time in milliseconds and writes each period's begin
// and duration to the log4cplus logger "TimeProfiler", indented by nesting depth. Every reported duration is the
// whole time from the period's begin to its end, nested periods included.
//
// Threads: in SingleThreaded mode one thread only; in MultiThreaded mode every period operation holds a recursive
// mutex, and lock()/unlock() make a sequence of calls one unit.
class UTILITIES_EXPORT TimeProfiler : public QObject
{
public:
    enum Mode
    {
        SingleThreaded = 0,
        MultiThreaded = 1,
    };

    struct Period
    {
        int elapsed = 0;
        QString name;
    };

    // logLevel: a log4cplus level; OFF_LOG_LEVEL (60000) measures without writing period lines.
    TimeProfiler(Mode mode, int logLevel);
    // Ends every open period, writing its line.
    ~TimeProfiler() override;

    // Disabling ends every open period, innermost first.
    void setEnabled(bool enabled);
    bool isEnabled() const;

    void setLogLevel(int logLevel);
    int getLogLevel() const;
    bool isLoggingOn() const;

    // False, opening nothing, while disabled.
    bool startPeriod();
    bool startPeriod(const QString& name);
    // False, with milliseconds -1, when no period is open.
    bool stopPeriod();
    bool stopPeriod(int& milliseconds);
    bool stopPeriod(int& milliseconds, QString& name);

    QString getPeriodName();
    int getPeriodCount();

    void lock();
    void unlock();

private:
    class Locker;

    void writePeriodLine(const QString& text) const;

    bool m_enabled = true;
    std::unique_ptr<QRecursiveMutex> m_mutex;
    QElapsedTimer m_timer;
    std::vector<Period> m_periods;
    int m_logLevel;
};

} // namespace Utilities

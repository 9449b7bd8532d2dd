/*
 * Measures nested periods with a stack and a single timer, and logs a line at each begin and end.
 * Starting or stopping a nested period charges the time since the last such event to the period on
 * top of the stack, and a stopped period hands its total to the one below, so a period's time
 * includes the periods inside it. Operations on the stack hold a Locker, and since some of them
 * call others the mutex has to be recursive.
 */
#include "Utilities/TimeProfiler.h"

#include "Logger/Log.h"

#include <QRecursiveMutex>

#include <log4cplus/logger.h>
#include <log4cplus/loglevel.h>

namespace Utilities {

namespace {

const char* const PeriodLoggerName = "TimeProfiler";

QString levelName(int logLevel)
{
    return QString::fromStdString(log4cplus::getLogLevelManager().toString(logLevel));
}

} // namespace

// Holds the mutex, when the profiler has one, for one operation.
class TimeProfiler::Locker
{
public:
    explicit Locker(TimeProfiler& profiler) : m_profiler(profiler) { m_profiler.lock(); }
    ~Locker() { m_profiler.unlock(); }

    Locker(const Locker&) = delete;
    Locker& operator=(const Locker&) = delete;

private:
    TimeProfiler& m_profiler;
};

TimeProfiler::TimeProfiler(Mode mode, int logLevel)
    : m_mutex(mode == MultiThreaded ? std::make_unique<QRecursiveMutex>() : nullptr), m_logLevel(logLevel)
{
    LOGGER_INFO("TimeProfiler", "created.");
}

TimeProfiler::~TimeProfiler()
{
    setEnabled(false);
    LOGGER_INFO("TimeProfiler", "destroyed.");
}

void TimeProfiler::setEnabled(bool enabled)
{
    Locker locker(*this);
    if (enabled == m_enabled)
        return;
    LOGGER_INFO("TimeProfiler", (enabled ? "enabled." : "disabled."));
    m_enabled = enabled;
    if (!enabled) {
        // stopPeriod does not look at m_enabled, so the periods still open are ended and logged
        // although the flag is already false.
        while (!m_periods.empty())
            stopPeriod();
    }
}

bool TimeProfiler::isEnabled() const
{
    return m_enabled;
}

void TimeProfiler::setLogLevel(int logLevel)
{
    LOGGER_INFO("TimeProfiler", "set logging level to " << levelName(logLevel));
    m_logLevel = logLevel;
}

int TimeProfiler::getLogLevel() const
{
    return m_logLevel;
}

bool TimeProfiler::isLoggingOn() const
{
    // The level only switches the period lines on or off: writePeriodLine logs them at INFO
    // whatever else it is.
    return m_logLevel != log4cplus::OFF_LOG_LEVEL;
}

bool TimeProfiler::startPeriod()
{
    return startPeriod(QString());
}

bool TimeProfiler::startPeriod(const QString& name)
{
    Locker locker(*this);
    if (!m_enabled)
        return false;
    const int depth = static_cast<int>(m_periods.size());
    // Both prefixes are eight characters, as wide as the number and " ms " of an end line, so the
    // tabs that show the depth line up.
    writePeriodLine((depth == 0 ? QStringLiteral("---- -- ") : QString(8, QLatin1Char(' '))) +
                    QString(depth, QLatin1Char('\t')) + QStringLiteral("begin: ") + name);
    if (depth == 0)
        m_timer.start();
    else
        m_periods.back().elapsed += static_cast<int>(m_timer.restart());
    m_periods.push_back(Period{0, name});
    return true;
}

bool TimeProfiler::stopPeriod()
{
    int milliseconds = 0;
    return stopPeriod(milliseconds);
}

bool TimeProfiler::stopPeriod(int& milliseconds)
{
    Locker locker(*this);
    if (m_periods.empty()) {
        milliseconds = -1;
        return false;
    }
    const int depth = static_cast<int>(m_periods.size());
    if (depth == 1) {
        milliseconds = m_periods.back().elapsed + static_cast<int>(m_timer.elapsed());
    } else {
        milliseconds = m_periods.back().elapsed + static_cast<int>(m_timer.restart());
        // Take an outer period that runs 10 ms, an inner one of 5 ms, then 3 ms more: the inner
        // start makes the outer's elapsed 10, this line makes it 15, and the outer stop returns 15
        // + 3 = 18.
        m_periods[m_periods.size() - 2].elapsed += milliseconds;
    }
    writePeriodLine(QStringLiteral("%1").arg(milliseconds, 4) + QStringLiteral(" ms ") +
                    QString(depth - 1, QLatin1Char('\t')) + QStringLiteral("spent: ") + m_periods.back().name);
    m_periods.pop_back();
    return true;
}

bool TimeProfiler::stopPeriod(int& milliseconds, QString& name)
{
    Locker locker(*this);
    // Read before stopPeriod removes the period; the lock held across both keeps name and time
    // from the same period.
    name = m_periods.empty() ? QString() : m_periods.back().name;
    return stopPeriod(milliseconds);
}

QString TimeProfiler::getPeriodName()
{
    Locker locker(*this);
    return m_periods.empty() ? QString() : m_periods.back().name;
}

int TimeProfiler::getPeriodCount()
{
    Locker locker(*this);
    return static_cast<int>(m_periods.size());
}

void TimeProfiler::lock()
{
    if (m_mutex)
        m_mutex->lock();
}

void TimeProfiler::unlock()
{
    if (m_mutex)
        m_mutex->unlock();
}

void TimeProfiler::writePeriodLine(const QString& text) const
{
    if (!isLoggingOn())
        return;
    log4cplus::Logger logger = log4cplus::Logger::getInstance(PeriodLoggerName);
    if (!logger.isEnabledFor(log4cplus::INFO_LOG_LEVEL))
        return;
    logger.forcedLog(log4cplus::INFO_LOG_LEVEL, (QStringLiteral("TimeProfiler: ") + text).toStdString(), __FILE__,
                     __LINE__, __func__);
}

} // namespace Utilities

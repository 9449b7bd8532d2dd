#pragma once

#include "UsageAnalyticsExport.h"

#include <QMap>
#include <QString>
#include <QStringList>

#include <vector>

class UsageAnalyticsLogger;

// One call made on an analytics logger.
struct UsageAnalyticsCall
{
    const UsageAnalyticsLogger* logger = nullptr;
    // "construct", "init", "logStartSession", ..., "flushQueue", "destroy".
    QString function;
    QStringList arguments;
    bool hasTags = false;
    QMap<QString, QString> tags;
    // The logger's enabled switch when the call was made.
    bool enabled = false;
};

// A test seam: while a recorder exists, every call made on any analytics logger is recorded in order, whether the
// logger is enabled or not. At most one recorder at a time. Threads: any thread.
class USAGEANALYTICS_EXPORT UsageAnalyticsRecorder
{
public:
    UsageAnalyticsRecorder();
    ~UsageAnalyticsRecorder();

    UsageAnalyticsRecorder(const UsageAnalyticsRecorder&) = delete;
    UsageAnalyticsRecorder& operator=(const UsageAnalyticsRecorder&) = delete;

    std::vector<UsageAnalyticsCall> calls() const;
    // The names of the recorded calls, in order.
    QStringList functions() const;
    void clear();

    // Called by the logger.
    static void record(const UsageAnalyticsCall& call);
};

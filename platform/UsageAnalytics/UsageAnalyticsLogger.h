#pragma once

#include "UsageAnalyticsExport.h"

#include <QDateTime>
#include <QMap>
#include <QObject>
#include <QString>
#include <QStringList>

#include <vector>

class QNetworkAccessManager;

// One usage event in the local queue.
struct UsageAnalyticsEvent
{
    // "StartSession", "EndSession", "Feature", "StartTask", "EndTask", "Screen" or "Error".
    QString type;
    QStringList values;
    QMap<QString, QString> tags;
    QDateTime time;
    // The session (usage period) the event belongs to; empty before the first session start.
    QString session;
};

// The analytics logger: usage periods (sessions), features, tasks, screens and errors go into a local queue kept
// in the cache directory, while the logger is enabled. Nothing leaves the machine: the queue is only stored (at
// most MaximumQueueSize events, the oldest dropped first), and the network access manager is not used. The queue
// file is read and replaced as vek::PrivateFiles reads and replaces the program's files: another user's file or
// link at its name is neither taken up nor written through.
//
// The calls take tags by pointer; null means no tags. Threads: the thread that created the logger.
class USAGEANALYTICS_EXPORT UsageAnalyticsLogger : public QObject
{
    Q_OBJECT

public:
    using Tags = QMap<QString, QString>;

    static constexpr int MaximumQueueSize = 10000;

    // An empty cache directory keeps the queue in memory only.
    UsageAnalyticsLogger(const QString& accountId, const QString& cacheDirectory,
                         QNetworkAccessManager* networkAccessManager, QObject* parent = nullptr);
    ~UsageAnalyticsLogger() override;

    // Events are queued only while this is true.
    bool enabled = false;

    // Takes up the queue stored in the cache directory by an earlier run.
    void init();

    void logStartSession(const QString& product, const QString& session, const QString& details,
                         const Tags* tags = nullptr);
    void logEndSession(const Tags* tags = nullptr);
    void logFeature(const QString& feature, const Tags* tags = nullptr);
    void logStartTask(const QString& task, const Tags* tags = nullptr);
    void logEndTask(const QString& task, const Tags* tags = nullptr);
    void logScreen(const QString& screen, const Tags* tags = nullptr);
    void logError(const QString& id, const QString& category, const QString& action, const QString& message,
                  const Tags* tags = nullptr);

    // Stores the queue in the cache directory; false when it cannot be written.
    bool flushQueue();

    const std::vector<UsageAnalyticsEvent>& getQueue() const;
    QString getAccountId() const;
    QString getCacheDirectory() const;
    QNetworkAccessManager* getNetworkAccessManager() const;

private:
    void record(const QString& function, const QStringList& arguments, const Tags* tags);
    void enqueue(const QString& type, const QStringList& values, const Tags* tags);
    QString queueFilePath() const;

    QString m_accountId;
    QString m_cacheDirectory;
    QNetworkAccessManager* m_networkAccessManager;
    QString m_session;
    std::vector<UsageAnalyticsEvent> m_queue;
};

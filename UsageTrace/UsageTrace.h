#pragma once

#include "UsageTraceExport.h"

#include "UsageAnalytics/UsageAnalyticsLogger.h"

#include <QMap>
#include <QObject>
#include <QString>

#include <memory>
#include <string>
#include <utility>

class QNetworkAccessManager;

namespace UsageTrace {

// How the application is used: one analytics session per run, the features the user invokes, the tasks the user
// starts and ends, the screens the user sees and the messages shown. The usage-trace module creates the one
// instance and publishes it in the objects pool; the event operations are templates compiled into their callers:
//
//     UsageTrace::UsageTrace::getInstance()->logFeature(QStringLiteral("MeasureDistance"));
//     UsageTrace::UsageTrace::getInstance()->startTask(QStringLiteral("Approve"), std::make_pair("order", id));
//
// Tag pairs hold QStrings or UTF-8 character strings; a later pair with the same key wins.
// Threads: the user-interface thread only.
class USAGETRACE_EXPORT UsageTrace : public QObject
{
    Q_OBJECT

public:
    using Tags = QMap<QString, QString>;

    // Starts the session, named "<Environment> - v2.2" after the environment with its first letter upper-cased.
    UsageTrace(QString environment, QNetworkAccessManager* networkAccessManager, QObject* parent = nullptr);
    // Ends the session.
    ~UsageTrace() override;

    UsageTrace(const UsageTrace&) = delete;
    UsageTrace& operator=(const UsageTrace&) = delete;

    // The published instance; while the module is not started, an inert instance that records nothing, so callers
    // never need a null test.
    static UsageTrace* getInstance();

    // Switches recording for this run; the setting is not written.
    void setEnabled(bool enabled);

    QString getCurrentTask();
    QString getCurrentScreen() const;

    // Every event's tags pass through here before they are recorded; they are left as they are.
    Tags* extractTags(Tags& tags);

    template <class... Pairs> void logFeature(const QString& name, const Pairs&... pairs)
    {
        if (!m_logger)
            return;
        Tags tags = makeTags(pairs...);
        m_logger->logFeature(name, extractTags(tags));
    }

    template <class... Pairs> void startTask(const QString& name, const Pairs&... pairs)
    {
        if (!m_logger)
            return;
        Tags tags = makeTags(pairs...);
        m_logger->logStartTask(name, extractTags(tags));
        m_currentTask = name;
    }

    // Clears the current task whatever its name.
    template <class... Pairs> void endTask(const QString& name, const Pairs&... pairs)
    {
        if (!m_logger)
            return;
        Tags tags = makeTags(pairs...);
        m_logger->logEndTask(name, extractTags(tags));
        m_currentTask.clear();
    }

    template <class... Pairs> void logScreen(const QString& name, const Pairs&... pairs)
    {
        if (!m_logger)
            return;
        m_currentScreen = name;
        Tags tags = makeTags(pairs...);
        m_logger->logScreen(name, extractTags(tags));
    }

    // Recorded as the analytics error (first, "", third, second): a message's id, its button, its text.
    template <class... Pairs>
    void logError(const QString& first, const QString& second, const QString& third, const Pairs&... pairs)
    {
        if (!m_logger)
            return;
        Tags tags = makeTags(pairs...);
        m_logger->logError(first, QString(), third, second, extractTags(tags));
    }

private:
    struct InertTag
    {
    };
    explicit UsageTrace(InertTag);

    static QString toText(const QString& text) { return text; }
    static QString toText(const char* text) { return QString::fromUtf8(text); }
    static QString toText(const std::string& text) { return QString::fromStdString(text); }

    template <class... Pairs> static Tags makeTags(const Pairs&... pairs)
    {
        Tags tags;
        (tags.insert(toText(pairs.first), toText(pairs.second)), ...);
        return tags;
    }

    std::unique_ptr<UsageAnalyticsLogger> m_logger;
    QString m_currentTask;
    QString m_currentScreen;
};

} // namespace UsageTrace

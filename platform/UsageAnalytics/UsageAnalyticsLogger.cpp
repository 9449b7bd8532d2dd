/*
 * Keeps usage events in a queue in memory and moves them to and from a JSON file in the cache
 * directory. Each log call is first reported to the recorder and then, if the logger is enabled,
 * queued with the current session id. init() puts the stored events before those already queued;
 * flushQueue() writes the whole queue and does not empty it, so the next flush writes the same
 * events again with the newer ones. The destructor does not flush, so the caller must do it to
 * keep the latest events.
 */
#include "UsageAnalytics/UsageAnalyticsLogger.h"

#include "UsageAnalytics/UsageAnalyticsRecorder.h"

#include "VekUtility/PrivateFiles.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QUuid>

#include <cerrno>
#include <cstring>
#include <string>

namespace {

const char* const QueueFileName = "UsageEvents.json";

// The keys are the file format and must match those that fromJson() reads. The time keeps its
// milliseconds.
QJsonObject toJson(const UsageAnalyticsEvent& event)
{
    QJsonObject tags;
    for (auto tag = event.tags.cbegin(); tag != event.tags.cend(); ++tag)
        tags.insert(tag.key(), tag.value());
    return QJsonObject{{QStringLiteral("type"), event.type},
                       {QStringLiteral("values"), QJsonArray::fromStringList(event.values)},
                       {QStringLiteral("tags"), tags},
                       {QStringLiteral("time"), event.time.toString(Qt::ISODateWithMs)},
                       {QStringLiteral("session"), event.session}};
}

// False when the object is not a stored event.
bool fromJson(const QJsonObject& object, UsageAnalyticsEvent& o_event)
{
    // Only the type is required. Other fields that are missing or of the wrong kind become empty,
    // so {"type":"Feature"} is restored with no values, no tags, an invalid time and no session.
    if (!object.value(QStringLiteral("type")).isString())
        return false;
    o_event.type = object.value(QStringLiteral("type")).toString();
    for (const QJsonValue& value : object.value(QStringLiteral("values")).toArray())
        o_event.values << value.toString();
    const QJsonObject tags = object.value(QStringLiteral("tags")).toObject();
    for (auto tag = tags.constBegin(); tag != tags.constEnd(); ++tag)
        o_event.tags.insert(tag.key(), tag.value().toString());
    o_event.time = QDateTime::fromString(object.value(QStringLiteral("time")).toString(), Qt::ISODateWithMs);
    o_event.session = object.value(QStringLiteral("session")).toString();
    return true;
}

} // namespace

UsageAnalyticsLogger::UsageAnalyticsLogger(const QString& accountId, const QString& cacheDirectory,
                                           QNetworkAccessManager* networkAccessManager, QObject* parent)
    : QObject(parent), m_accountId(accountId), m_cacheDirectory(cacheDirectory),
      m_networkAccessManager(networkAccessManager)
{
    record(QStringLiteral("construct"), {accountId, cacheDirectory}, nullptr);
}

UsageAnalyticsLogger::~UsageAnalyticsLogger()
{
    record(QStringLiteral("destroy"), {}, nullptr);
}

void UsageAnalyticsLogger::init()
{
    record(QStringLiteral("init"), {}, nullptr);
    // Without a directory, queueFilePath() would name a file relative to the working directory.
    if (m_cacheDirectory.isEmpty())
        return;
    std::string bytes;
    std::string removed;
    const bool read = vek::PrivateFiles::ReadFile(QFile::encodeName(queueFilePath()).toStdString(), bytes, &removed);
    // Checked before the result, so a removed file is reported even when nothing was read.
    if (!removed.empty())
        qWarning("UsageAnalyticsLogger: the queue file is not used: %s.", removed.c_str());
    if (!read)
        return;
    // A damaged queue file is dropped: usage events are not worth failing for.
    const QJsonArray stored = QJsonDocument::fromJson(QByteArray::fromStdString(bytes)).array();
    // Bytes that do not parse give an empty array, so nothing is restored and the queue stays as
    // it was.
    std::vector<UsageAnalyticsEvent> restored;
    for (const QJsonValue& value : stored) {
        UsageAnalyticsEvent event;
        if (fromJson(value.toObject(), event))
            restored.push_back(std::move(event));
    }
    // Events logged before init() are newer than the stored ones and go behind them, which keeps
    // the queue oldest first. Calling init() again after a flush would add the stored events a
    // second time.
    restored.insert(restored.end(), m_queue.begin(), m_queue.end());
    m_queue = std::move(restored);
    // Trims from the front in one step: 9,990 stored and 20 queued events make 10,010, and the 10
    // oldest go.
    if (m_queue.size() > static_cast<std::size_t>(MaximumQueueSize))
        m_queue.erase(m_queue.begin(), m_queue.end() - MaximumQueueSize);
}

void UsageAnalyticsLogger::logStartSession(const QString& product, const QString& session, const QString& details,
                                           const Tags* tags)
{
    record(QStringLiteral("logStartSession"), {product, session, details}, tags);
    if (!enabled)
        return;
    // Set before the event is queued, so the StartSession event already carries the new id. The
    // caller's session text is only one of the event's values. A second start without an end
    // switches to another id.
    m_session = QUuid::createUuid().toString(QUuid::WithoutBraces);
    enqueue(QStringLiteral("StartSession"), {product, session, details}, tags);
}

void UsageAnalyticsLogger::logEndSession(const Tags* tags)
{
    record(QStringLiteral("logEndSession"), {}, tags);
    // A disabled logger also keeps its session id, so events logged after it is enabled again
    // still carry it.
    if (!enabled)
        return;
    // Queued before the id is cleared, so the end event belongs to the session it closes. Later
    // events have an empty session until the next start.
    enqueue(QStringLiteral("EndSession"), {}, tags);
    m_session.clear();
}

void UsageAnalyticsLogger::logFeature(const QString& feature, const Tags* tags)
{
    record(QStringLiteral("logFeature"), {feature}, tags);
    if (enabled)
        enqueue(QStringLiteral("Feature"), {feature}, tags);
}

void UsageAnalyticsLogger::logStartTask(const QString& task, const Tags* tags)
{
    record(QStringLiteral("logStartTask"), {task}, tags);
    if (enabled)
        enqueue(QStringLiteral("StartTask"), {task}, tags);
}

void UsageAnalyticsLogger::logEndTask(const QString& task, const Tags* tags)
{
    record(QStringLiteral("logEndTask"), {task}, tags);
    if (enabled)
        enqueue(QStringLiteral("EndTask"), {task}, tags);
}

void UsageAnalyticsLogger::logScreen(const QString& screen, const Tags* tags)
{
    record(QStringLiteral("logScreen"), {screen}, tags);
    if (enabled)
        enqueue(QStringLiteral("Screen"), {screen}, tags);
}

void UsageAnalyticsLogger::logError(const QString& id, const QString& category, const QString& action,
                                    const QString& message, const Tags* tags)
{
    record(QStringLiteral("logError"), {id, category, action, message}, tags);
    if (enabled)
        enqueue(QStringLiteral("Error"), {id, category, action, message}, tags);
}

bool UsageAnalyticsLogger::flushQueue()
{
    record(QStringLiteral("flushQueue"), {}, nullptr);
    // A logger that keeps its queue in memory only gets false here, as does one whose folder
    // cannot be made.
    if (m_cacheDirectory.isEmpty() ||
        !vek::PrivateFiles::MakeFolder(QFile::encodeName(QDir(m_cacheDirectory).absolutePath()).toStdString()))
        return false;
    QJsonArray stored;
    for (const UsageAnalyticsEvent& event : m_queue)
        stored.append(toJson(event));
    // The queue tells what the user did: a file of the user's alone, replaced whole once every byte is on disk.
    const QByteArray data = QJsonDocument(stored).toJson(QJsonDocument::Compact);
    std::string removed;
    const bool written =
        vek::PrivateFiles::ReplaceFile(QFile::encodeName(queueFilePath()).toStdString(), data.toStdString(), &removed);
    // Saved at once, because the warning below could change errno before strerror() gets it.
    const int error = errno;
    if (!removed.empty())
        qWarning("UsageAnalyticsLogger: the queue file is not used: %s.", removed.c_str());
    if (!written) {
        // The queue in memory is untouched, so a later flush can try again with the same events.
        qWarning("UsageAnalyticsLogger: cannot write the queue file %s: %s", qUtf8Printable(queueFilePath()),
                 std::strerror(error));
        return false;
    }
    return true;
}

// Refers to the live queue: a later log call or init() can invalidate references to its elements.
const std::vector<UsageAnalyticsEvent>& UsageAnalyticsLogger::getQueue() const
{
    return m_queue;
}

QString UsageAnalyticsLogger::getAccountId() const
{
    return m_accountId;
}

QString UsageAnalyticsLogger::getCacheDirectory() const
{
    return m_cacheDirectory;
}

QNetworkAccessManager* UsageAnalyticsLogger::getNetworkAccessManager() const
{
    return m_networkAccessManager;
}

void UsageAnalyticsLogger::record(const QString& function, const QStringList& arguments, const Tags* tags)
{
    UsageAnalyticsCall call;
    // Identifies the logger only. A recorded call can outlive the logger, so the pointer must not
    // be followed later.
    call.logger = this;
    call.function = function;
    call.arguments = arguments;
    // Tells a null pointer from an empty map, since both leave call.tags empty.
    call.hasTags = tags != nullptr;
    if (tags)
        call.tags = *tags;
    call.enabled = enabled;
    UsageAnalyticsRecorder::record(call);
}

void UsageAnalyticsLogger::enqueue(const QString& type, const QStringList& values, const Tags* tags)
{
    UsageAnalyticsEvent event{type, values, tags ? *tags : Tags(), QDateTime::currentDateTimeUtc(), m_session};
    m_queue.push_back(std::move(event));
    // The queue grew by one, so one erase is enough: at 10,001 events the oldest goes and the
    // other 10,000 move up.
    if (m_queue.size() > static_cast<std::size_t>(MaximumQueueSize))
        m_queue.erase(m_queue.begin());
}

QString UsageAnalyticsLogger::queueFilePath() const
{
    return QDir(m_cacheDirectory).filePath(QString::fromLatin1(QueueFileName));
}

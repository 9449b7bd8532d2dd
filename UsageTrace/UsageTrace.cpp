#include "UsageTrace/UsageTrace.h"

#include "UsageTrace/Settings.h"

#include "Core/ObjectsPool.h"
#include "Core/PathProvider.h"
#include "Logger/Log.h"

#include <QDir>

namespace UsageTrace {

namespace {

const QString ProductName = QStringLiteral("VANTOREL Editor");
const int MajorVersion = 2;
const int MinorVersion = 2;

// The cache directory of the analytics queue, or an empty path when it cannot be created.
QString queueDirectory()
{
    const QString path = Core::PathProvider::getCacheDirectoryPath(QStringLiteral("UxLogs"));
    // The queue tells what the user did, so the folder and what it holds are the user's alone.
    Core::PathProvider::Refusal refusal;
    if (!Core::PathProvider::makePrivateDirectory(path, Core::PathProvider::Narrowing::ContentsToo, &refusal)) {
        LOGGER_WARN("UsageTrace", "cannot create directory - " << path << ": " << refusal.describe() << '.');
        return QString();
    }
    return QDir::toNativeSeparators(QDir(path).absolutePath());
}

} // namespace

UsageTrace::UsageTrace(QString environment, QNetworkAccessManager* networkAccessManager, QObject* parent)
    : QObject(parent)
{
    const QString accountId = Settings::getAccountId();
    m_logger = std::make_unique<UsageAnalyticsLogger>(accountId, queueDirectory(), networkAccessManager);
    m_logger->init();
    m_logger->enabled = Settings::isLoggingEnabled();
    if (!environment.isEmpty())
        environment[0] = environment.at(0).toUpper();
    m_logger->logStartSession(
        ProductName, QStringLiteral("%1 - v%2.%3").arg(environment).arg(MajorVersion).arg(MinorVersion), QString());
    m_logger->flushQueue();
}

UsageTrace::UsageTrace(InertTag) {}

UsageTrace::~UsageTrace()
{
    if (m_logger)
        m_logger->logEndSession();
}

UsageTrace* UsageTrace::getInstance()
{
    QObject* published =
        Core::ObjectsPool::getInstance().find(QString::fromLatin1(staticMetaObject.className()), false);
    if (auto* trace = qobject_cast<UsageTrace*>(published))
        return trace;
    // Never destroyed: callers may hold it until the very end of the process.
    static UsageTrace* const inert = new UsageTrace(InertTag{});
    return inert;
}

void UsageTrace::setEnabled(bool enabled)
{
    if (m_logger)
        m_logger->enabled = enabled;
}

QString UsageTrace::getCurrentTask()
{
    return m_currentTask;
}

QString UsageTrace::getCurrentScreen() const
{
    return m_currentScreen;
}

UsageTrace::Tags* UsageTrace::extractTags(Tags& tags)
{
    return &tags;
}

} // namespace UsageTrace

#include "ShellHarness.h"

#include "ShellUi/DocumentController.h"
#include "ShellUi/MainController.h"
#include "ShellUi/MainWindow.h"

#include "Accounts/AuthorizationController.h"
#include "Ordering/OrdersManager.h"

#include "Core/FlavourLoader.h"
#include "Core/ObjectsPool.h"
#include "Core/PathProvider.h"
#include "Core/SingleInstanceController.h"
#include "Model/Document.h"
#include "Network/Credentials.h"
#include "Updater/UpdateController.h"

#include "testsupport/EventLoop.h"

#include <QCoreApplication>
#include <QDesktopServices>
#include <QDir>
#include <QFile>
#include <QSignalSpy>
#include <QVariant>

#include <gtest/gtest.h>

namespace ShellUiTest {

namespace {

Core::ObjectsPool& pool()
{
    return Core::ObjectsPool::getInstance();
}

} // namespace

const char* const recorded_url_schemes[] = {"http", "https", "file"};

UrlOpenRecorder::UrlOpenRecorder()
{
    for (const char* scheme : recorded_url_schemes)
        QDesktopServices::setUrlHandler(QString::fromLatin1(scheme), this, "open");
}

UrlOpenRecorder::~UrlOpenRecorder()
{
    for (const char* scheme : recorded_url_schemes)
        QDesktopServices::unsetUrlHandler(QString::fromLatin1(scheme));
}

void UrlOpenRecorder::open(const QUrl& url)
{
    m_urls.append(url);
}

ShellHarness::ShellHarness()
{
    // The identity the executable gives itself; the saver writes the version into the project.
    QCoreApplication::setOrganizationName(QStringLiteral("Vantorel"));
    QCoreApplication::setApplicationVersion(QStringLiteral("2.2.0.115"));
    // The instance channel lives in a folder of this test, so parallel test processes never meet.
    m_previousRuntime = qgetenv("XDG_RUNTIME_DIR");
    qputenv("XDG_RUNTIME_DIR", QFile::encodeName(path(QStringLiteral("runtime"))));
    QDir().mkpath(path(QStringLiteral("runtime")));
    QFile::setPermissions(path(QStringLiteral("runtime")), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    EXPECT_EQ(Core::SingleInstanceController::start(), 0);

    m_settings = std::make_unique<TestSupport::ServiceSettings>(service);
    for (const char* folder : {"data", "cache", "documents"})
        QDir().mkpath(path(QString::fromLatin1(folder)));
    Core::PathProvider::setDataDirectoryPath(path(QStringLiteral("data")));
    Core::PathProvider::setCacheDirectoryPath(path(QStringLiteral("cache")));
    Core::PathProvider::setDocumentsDirectoryPath(path(QStringLiteral("documents")));
    Core::PathProvider::setApplicationDirectoryPath(QStringLiteral(SHELLUI_TEST_FLAVOURS_DIR));
    clearFlavourLoads();
    setSaverInFlavour(false);
    m_loader = std::make_unique<Core::FlavourLoader>();
}

ShellHarness::~ShellHarness()
{
    unload();
    Core::SingleInstanceController::stop();
    Core::PathProvider::setApplicationDirectoryPath(QString());
    Core::PathProvider::setDocumentsDirectoryPath(QString());
    Core::PathProvider::setCacheDirectoryPath(QString());
    Core::PathProvider::setDataDirectoryPath(QString());
    m_settings.reset();
    clearFlavourLoads();
    setSaverInFlavour(false);
    qputenv("XDG_RUNTIME_DIR", m_previousRuntime);
}

bool ShellHarness::load(const QStringList& arguments)
{
    QSignalSpy completed(m_loader.get(), &Core::FlavourLoader::loadingCompleted);
    QSignalSpy failed(m_loader.get(), &Core::FlavourLoader::loadingFailed);
    m_loader->loadFlavour(arguments);
    TestSupport::runEventLoopUntil([&] { return !completed.isEmpty() || !failed.isEmpty(); }, 60000);
    return !completed.isEmpty();
}

void ShellHarness::unload()
{
    m_loader.reset();
}

ShellUi::MainController& ShellHarness::mainController() const
{
    return *pool().find<ShellUi::MainController>(true);
}

ShellUi::MainWindow& ShellHarness::window() const
{
    return *pool().find<ShellUi::MainWindow>(true);
}

ShellUi::DocumentController& ShellHarness::documentController() const
{
    return *mainController().getDocumentController();
}

Model::Document& ShellHarness::document() const
{
    return *pool().find<Model::Document>(true);
}

Accounts::AuthorizationController& ShellHarness::authorization() const
{
    return *pool().find<Accounts::AuthorizationController>(true);
}

Ordering::OrdersManager& ShellHarness::orders() const
{
    return *pool().find<Ordering::OrdersManager>(true);
}

Updater::UpdateController& ShellHarness::updater() const
{
    return *pool().find<Updater::UpdateController>(true);
}

void ShellHarness::setSaverInFlavour(bool withSaver)
{
    qApp->setProperty("shell_test_saver", withSaver);
}

QList<QStringList> ShellHarness::flavourLoads()
{
    QList<QStringList> loads;
    for (const QVariant& load : qApp->property("shell_test_flavour_loads").toList())
        loads.append(load.toStringList());
    return loads;
}

void ShellHarness::clearFlavourLoads()
{
    qApp->setProperty("shell_test_flavour_loads", QVariantList());
}

QString ShellHarness::path(const QString& name) const
{
    return QString::fromStdString(m_dir.path().string()) + QLatin1Char('/') + name;
}

QString ShellHarness::copySample(const QString& name) const
{
    const QString folder = path(QStringLiteral("plannings"));
    QDir().mkpath(folder);
    const QString target = folder + QLatin1Char('/') + name;
    QFile::remove(target);
    EXPECT_TRUE(QFile::copy(QStringLiteral(SAMPLE_PLANNING_SMALL), target));
    QFile::setPermissions(target, QFile::ReadOwner | QFile::WriteOwner);
    return target;
}

bool ShellHarness::openDocument(const QString& path)
{
    QSignalSpy finished(&documentController(), &ShellUi::DocumentController::operationFinished);
    if (!documentController().openDocumentFromFile(path))
        return false;
    return TestSupport::runEventLoopUntil([&] { return !finished.isEmpty() && !documentController().isOperating(); },
                                          60000) &&
           document().isOpened();
}

bool ShellHarness::closeDocument()
{
    QSignalSpy finished(&documentController(), &ShellUi::DocumentController::operationFinished);
    if (!documentController().closeDocument())
        return false;
    return TestSupport::runEventLoopUntil([&] { return !finished.isEmpty() && !documentController().isOperating(); },
                                          60000) &&
           !document().isOpened();
}

QByteArray ShellHarness::sampleBytes()
{
    QFile file(QStringLiteral(SAMPLE_PLANNING_SMALL));
    EXPECT_TRUE(file.open(QIODevice::ReadOnly));
    return file.readAll();
}

bool ShellHarness::signIn(const QString& username, const QString& password)
{
    authorization().setCredentials(Network::Credentials(username, password), true);
    bool done = false;
    bool signedIn = false;
    authorization().authorize(
        [&](const Network::OAuth2AccessToken&) {
            done = true;
            signedIn = true;
        },
        [&](Accounts::AuthorizationController::ErrorCode) { done = true; });
    TestSupport::runEventLoopUntil([&] { return done; }, 30000);
    return signedIn;
}

} // namespace ShellUiTest

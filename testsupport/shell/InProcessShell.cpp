/*
 * Builds a running application shell inside a test process and drives it through its own
 * controllers. The constructor redirects process-wide state (application identity, runtime folder,
 * settings, paths) before it creates the flavour loader; load then starts a flavour, whose objects
 * the accessors look up in the shared pool. Operations are asynchronous, so the methods spin the
 * event loop until a signal or callback arrives or a time limit ends the wait. As the redirected
 * state is global, only one shell should live at a time.
 */
#include "testsupport/shell/InProcessShell.h"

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
#include <QDir>
#include <QFile>
#include <QSignalSpy>

#include <gtest/gtest.h>

namespace TestSupport {

namespace {

Core::ObjectsPool& shellObjects()
{
    return Core::ObjectsPool::getInstance();
}

// Upper bound for one load, open or close; reaching it makes the method return false instead of
// hanging the test.
const int shell_operation_limit_ms = 60000;

} // namespace

InProcessShell::InProcessShell(const Setup& setup)
    : m_displayHold(qgetenv("DISPLAY").toStdString()), m_samplePlanning(setup.samplePlanning)
{
    // The identity the executable gives itself; the saver writes the version into the project.
    QCoreApplication::setOrganizationName(QStringLiteral("Vantorel"));
    if (!setup.applicationName.isEmpty())
        QCoreApplication::setApplicationName(setup.applicationName);
    QCoreApplication::setApplicationVersion(QStringLiteral("2.2.0.115"));
    // The instance channel lives in a folder of this test, so parallel test processes never meet.
    m_previousRuntime = qgetenv("XDG_RUNTIME_DIR");
    const QString runtime = path(QStringLiteral("runtime"));
    QDir().mkpath(runtime);
    // The XDG specification demands that the runtime directory be accessible to its owner alone.
    QFile::setPermissions(runtime, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    qputenv("XDG_RUNTIME_DIR", QFile::encodeName(runtime));
    EXPECT_EQ(Core::SingleInstanceController::start(), 0);

    // The service is declared before the private members, so it already exists here and its port
    // can go into the settings.
    m_settings = std::make_unique<ServiceSettings>(service);
    for (const char* folder : {"data", "cache", "documents"})
        QDir().mkpath(path(QString::fromLatin1(folder)));
    Core::PathProvider::setDataDirectoryPath(path(QStringLiteral("data")));
    Core::PathProvider::setCacheDirectoryPath(path(QStringLiteral("cache")));
    Core::PathProvider::setDocumentsDirectoryPath(path(QStringLiteral("documents")));
    if (!setup.flavoursFolder.isEmpty())
        Core::PathProvider::setApplicationDirectoryPath(setup.flavoursFolder);
    // Created last, when the settings and paths it may rely on are already those of the test.
    m_loader = std::make_unique<Core::FlavourLoader>();
}

InProcessShell::~InProcessShell()
{
    // The flavour has to stop first, while the instance channel, paths and settings it was started
    // with are still in place. The service, declared first, is destroyed after the other members.
    unload();
    Core::SingleInstanceController::stop();
    Core::PathProvider::setApplicationDirectoryPath(QString());
    Core::PathProvider::setDocumentsDirectoryPath(QString());
    Core::PathProvider::setCacheDirectoryPath(QString());
    Core::PathProvider::setDataDirectoryPath(QString());
    m_settings.reset();
    qputenv("XDG_RUNTIME_DIR", m_previousRuntime);
}

bool InProcessShell::load(const QStringList& arguments)
{
    // Both spies are attached before loading starts, so a signal emitted during the call itself is
    // not missed. A timeout leaves both empty and counts as a failed load.
    QSignalSpy completed(m_loader.get(), &Core::FlavourLoader::loadingCompleted);
    QSignalSpy failed(m_loader.get(), &Core::FlavourLoader::loadingFailed);
    m_loader->loadFlavour(arguments);
    runEventLoopUntil([&] { return !completed.isEmpty() || !failed.isEmpty(); }, shell_operation_limit_ms);
    return !completed.isEmpty();
}

void InProcessShell::unload()
{
    // Final for this shell: nothing creates another loader, so load and loader must not be used
    // afterwards.
    m_loader.reset();
}

ShellUi::MainController& InProcessShell::mainController() const
{
    // This and the accessors below look the object up on each call and dereference the result
    // unchecked. They need a loaded flavour that has put the object in the pool, and a reference
    // should not be kept beyond unload.
    return *shellObjects().find<ShellUi::MainController>(true);
}

ShellUi::MainWindow& InProcessShell::window() const
{
    return *shellObjects().find<ShellUi::MainWindow>(true);
}

ShellUi::DocumentController& InProcessShell::documentController() const
{
    return *mainController().getDocumentController();
}

Model::Document& InProcessShell::document() const
{
    return *shellObjects().find<Model::Document>(true);
}

Accounts::AuthorizationController& InProcessShell::authorization() const
{
    return *shellObjects().find<Accounts::AuthorizationController>(true);
}

Ordering::OrdersManager& InProcessShell::orders() const
{
    return *shellObjects().find<Ordering::OrdersManager>(true);
}

Updater::UpdateController& InProcessShell::updater() const
{
    return *shellObjects().find<Updater::UpdateController>(true);
}

QString InProcessShell::path(const QString& name) const
{
    // Only composes the path; callers create the folder or file themselves.
    return QString::fromStdString(m_dir.path().string()) + QLatin1Char('/') + name;
}

QString InProcessShell::copySample(const QString& name) const
{
    const QString folder = path(QStringLiteral("plannings"));
    QDir().mkpath(folder);
    const QString target = folder + QLatin1Char('/') + name;
    // QFile::copy refuses to overwrite, so an earlier copy is removed; calling again with the same
    // name gives a fresh planning.
    QFile::remove(target);
    EXPECT_TRUE(QFile::copy(m_samplePlanning, target)) << m_samplePlanning.toStdString();
    // QFile::copy also carries over the permissions, so a read-only sample would otherwise give a
    // copy that cannot be saved.
    QFile::setPermissions(target, QFile::ReadOwner | QFile::WriteOwner);
    return target;
}

bool InProcessShell::openDocument(const QString& path)
{
    // Attached before the call, so that an operation finishing inside it is still seen.
    QSignalSpy finished(&documentController(), &ShellUi::DocumentController::operationFinished);
    if (!documentController().openDocumentFromFile(path))
        return false;
    // Waits for the signal and for the controller to be idle, so that a following operation does
    // not meet one still in progress. The finished signal alone does not tell success, hence the
    // check of the document itself.
    return runEventLoopUntil([&] { return !finished.isEmpty() && !documentController().isOperating(); },
                             shell_operation_limit_ms) &&
           document().isOpened();
}

bool InProcessShell::closeDocument()
{
    QSignalSpy finished(&documentController(), &ShellUi::DocumentController::operationFinished);
    if (!documentController().closeDocument())
        return false;
    // Same wait as in openDocument, with the opposite final state.
    return runEventLoopUntil([&] { return !finished.isEmpty() && !documentController().isOperating(); },
                             shell_operation_limit_ms) &&
           !document().isOpened();
}

bool InProcessShell::signIn(const QString& username, const QString& password)
{
    // Set before authorize is called, so that the request finds this account.
    authorization().setCredentials(Network::Credentials(username, password), true);
    bool done = false;
    bool signedIn = false;
    authorization().authorize(
        [&](const Network::OAuth2AccessToken&) {
            done = true;
            signedIn = true;
        },
        [&](Accounts::AuthorizationController::ErrorCode) { done = true; });
    // Either callback ends the wait, but only the token callback sets signedIn; a refusal
    // therefore returns false at once, and silence does so after 30 seconds.
    runEventLoopUntil([&] { return done; }, 30000);
    return signedIn;
}

} // namespace TestSupport

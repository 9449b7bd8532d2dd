#pragma once

#include "ShellUi/MainWindow.h"

#include "Accounts/AccountsModule.h"
#include "Ordering/OrderingModule.h"
#include "UsageTrace/UsageTraceModule.h"

#include "Core/FlavourLoader.h"
#include "Core/ObjectsPool.h"
#include "Core/PathProvider.h"
#include "Core/Settings.h"
#include "Core/SingleInstanceController.h"
#include "Model/ModelModule.h"
#include "Network/NetworkModule.h"
#include "Updater/UpdaterModule.h"

#include "testsupport/TempDir.h"

#include <QDir>
#include <QFile>
#include <QString>

#include <memory>
#include <vector>

namespace ShellUiTest {

const QString orders_page = QStringLiteral("https://portal.example/orders");
const QString support_page = QStringLiteral("https://portal.example/support");

// What a flavour has running before the shell starts: settings of the test's own holding the deployment's two
// service pages, the flavour loader's core services (the open-event handler among them) and the network and
// usage-trace modules.
class Services
{
public:
    Services()
    {
        Core::Settings& settings = Core::Settings::getInstance();
        settings.setFilePath(path("settings.ini"));
        settings.setValue(QStringLiteral("Network"), QStringLiteral("production/MyVantorelOrdersPage"), orders_page,
                          false);
        settings.setValue(QStringLiteral("Network"), QStringLiteral("production/SupportPage"), support_page, true);
        Core::PathProvider::setCacheDirectoryPath(path("cache"));
        m_loader = std::make_unique<Core::FlavourLoader>();
        m_network.onStart([](bool) {});
        m_usageTrace.onStart([](bool) {});
    }
    ~Services()
    {
        m_usageTrace.onStop();
        m_network.onStop();
        m_loader.reset();
        Core::PathProvider::setCacheDirectoryPath(QString());
        Core::Settings::getInstance().setFilePath(QString());
    }

    QString path(const char* name) const { return QString::fromStdString(m_dir.file(name).string()); }

private:
    TestSupport::TempDir m_dir;
    std::unique_ptr<Core::FlavourLoader> m_loader;
    Network::NetworkModule m_network;
    UsageTraceModule m_usageTrace;
};

// Services and, beside them, what the shell module's main controller finds in the pool: this process as the
// single-instance master (its channel in a folder of the test's own) and the model, accounts, ordering and
// updater modules.
class ShellServices : public Services
{
public:
    ShellServices()
    {
        m_previousRuntime = qgetenv("XDG_RUNTIME_DIR");
        QDir().mkpath(path("runtime"));
        QFile::setPermissions(path("runtime"), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        qputenv("XDG_RUNTIME_DIR", QFile::encodeName(path("runtime")));
        Core::SingleInstanceController::start();
        Core::PathProvider::setDataDirectoryPath(path("data"));
        for (Core::Module* module : modules())
            module->onStart([](bool) {});
    }
    ~ShellServices()
    {
        const std::vector<Core::Module*> started = modules();
        for (auto module = started.rbegin(); module != started.rend(); ++module)
            (*module)->onStop();
        Core::PathProvider::setDataDirectoryPath(QString());
        Core::SingleInstanceController::stop();
        qputenv("XDG_RUNTIME_DIR", m_previousRuntime);
    }

private:
    std::vector<Core::Module*> modules() { return {&m_model, &m_accounts, &m_ordering, &m_updater}; }

    QByteArray m_previousRuntime;
    Model::ModelModule m_model;
    AccountsModule m_accounts;
    OrderingModule m_ordering;
    Updater::UpdaterModule m_updater;
};

// A main window published in the pool, as the shell module publishes it, for the code that finds it there.
class PublishedWindow
{
public:
    PublishedWindow() { Core::ObjectsPool::getInstance().add(&window, QStringLiteral("ShellUi::MainWindow"), false); }
    ~PublishedWindow() { Core::ObjectsPool::getInstance().erase(&window); }

    ShellUi::MainWindow window;
};

} // namespace ShellUiTest

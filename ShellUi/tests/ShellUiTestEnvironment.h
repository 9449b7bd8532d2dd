#pragma once

#include "ShellUi/MainWindow.h"

#include "UsageTrace/UsageTraceModule.h"

#include "Core/FlavourLoader.h"
#include "Core/ObjectsPool.h"
#include "Core/PathProvider.h"
#include "Core/Settings.h"
#include "Network/NetworkModule.h"

#include "testsupport/TempDir.h"

#include <QString>

#include <memory>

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

// A main window published in the pool, as the shell module publishes it, for the code that finds it there.
class PublishedWindow
{
public:
    PublishedWindow() { Core::ObjectsPool::getInstance().add(&window, QStringLiteral("ShellUi::MainWindow"), false); }
    ~PublishedWindow() { Core::ObjectsPool::getInstance().erase(&window); }

    ShellUi::MainWindow window;
};

} // namespace ShellUiTest

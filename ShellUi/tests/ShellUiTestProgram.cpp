// The shell's first window over the modules a flavour starts before it, for the smoke test of the tests' own
// driver: Exit (Ctrl+Q) ends the program. Test code only; the application program starts the shell through its
// flavours.
#include "ShellUi/MainWindow.h"
#include "ShellUi/ShellUiModule.h"

#include "Accounts/AccountsModule.h"
#include "Ordering/OrderingModule.h"
#include "UsageTrace/UsageTraceModule.h"

#include "Core/FlavourLoader.h"
#include "Core/ObjectsPool.h"
#include "Core/PathProvider.h"
#include "Core/SingleInstanceController.h"
#include "Logger/Logger.h"
#include "Model/ModelModule.h"
#include "Network/NetworkModule.h"
#include "Updater/UpdaterModule.h"

#include <QAction>
#include <QApplication>

#include <vector>

int main(int argc, char** argv)
{
    QApplication application(argc, argv);
    QApplication::setApplicationName(QStringLiteral("VANTOREL Editor"));
    QApplication::setOrganizationName(QStringLiteral("Vantorel"));
    Logger::start(Core::PathProvider::getDataDirectoryPath(QStringLiteral("Logs")), QStringLiteral("INFO"));

    // The shell's controller is built only in the master process, as the application builds its flavour.
    if (Core::SingleInstanceController::start() != 0)
        return 3;
    Core::FlavourLoader loader;
    Network::NetworkModule network;
    UsageTraceModule usageTrace;
    Model::ModelModule model;
    AccountsModule accounts;
    OrderingModule ordering;
    Updater::UpdaterModule updater;
    ShellUiModule shell;
    const std::vector<Core::Module*> modules = {&network, &usageTrace, &model, &accounts, &ordering, &updater, &shell};
    for (Core::Module* module : modules) {
        bool started = false;
        module->onStart([&started](bool success) { started = success; });
        if (!started)
            return 2;
    }
    auto* window = Core::ObjectsPool::getInstance().find<ShellUi::MainWindow>(true);
    QObject::connect(window->getExitAction(), &QAction::triggered, &application, &QCoreApplication::quit);

    const int exitCode = application.exec();
    for (auto module = modules.rbegin(); module != modules.rend(); ++module)
        (*module)->onStop();
    return exitCode;
}

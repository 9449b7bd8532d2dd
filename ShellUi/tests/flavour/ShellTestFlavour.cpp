#include "ShellUi/ShellUiModule.h"

#include "Accounts/AccountsModule.h"
#include "Actions/ActionsModule.h"
#include "Loading/LoadingModule.h"
#include "Ordering/OrderingModule.h"
#include "UsageTrace/UsageTraceModule.h"
#include "VekComponents/VekComponentsModule.h"
#include "ViewPanes/ViewPanesModule.h"

#include "Core/Flavour.h"
#include "Core/FlavourLoader.h"
#include "Core/ObjectsPool.h"
#include "Model/ModelModule.h"
#include "Network/NetworkModule.h"
#include "Updater/UpdaterModule.h"

#include <QCoreApplication>
#include <QVariant>

namespace {

// The flavour of the shell's tests, built once under each flavour name the shell asks for: the modules the shell
// needs, in the application's order. Each start appends [name, arguments...] to the application object's
// "shell_test_flavour_loads" property.
class ShellTestFlavour : public Core::Flavour
{
public:
    ShellTestFlavour()
    {
        addModule(new Network::NetworkModule);
        addModule(new UsageTraceModule);
        addModule(new VekComponentsModule);
        addModule(new Model::ModelModule);
        addModule(new LoadingModule);
        addModule(new ViewPanesModule);
        addModule(new ActionsModule);
        addModule(new AccountsModule);
        addModule(new OrderingModule);
        addModule(new Updater::UpdaterModule);
        addModule(new ShellUiModule);
    }

    void onStart(bool modulesStarted) override
    {
        const QStringList arguments = Core::ObjectsPool::getInstance().find<Core::FlavourLoader>(true)->getArguments();
        QVariantList loads = qApp->property("shell_test_flavour_loads").toList();
        // Heap text only: the application object outlives this plug-in, and a literal would stay in its unloaded code.
        loads.append(QStringList{QString::fromLatin1(SHELL_TEST_FLAVOUR_NAME)} + arguments);
        qApp->setProperty("shell_test_flavour_loads", loads);
        Core::Flavour::onStart(modulesStarted);
    }
};

} // namespace

extern "C" Q_DECL_EXPORT Core::Flavour* createFlavour()
{
    return new ShellTestFlavour;
}

#include "ShellUi/ShellUiModule.h"

#include "Accounts/AccountsModule.h"
#include "Actions/ActionsModule.h"
#include "Loading/LoadingModule.h"
#include "Ordering/OrderingModule.h"
#include "Saving/SavingModule.h"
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
// needs, in the application's order, with the saving module when the application object's "shell_test_saver"
// property is true (as the editor flavour of the application adds it), and asking the shell for the reload that
// the "shell_test_reload_while_loading" property holds, if any, while it loads. Each start appends [name, arguments...]
// to the application object's "shell_test_flavour_loads" property.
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
        if (qApp->property("shell_test_saver").toBool())
            addModule(new SavingModule);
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
        // A reload asked for while this flavour is still loading, once.
        const QStringList reload = qApp->property("shell_test_reload_while_loading").toStringList();
        if (!reload.isEmpty()) {
            qApp->setProperty("shell_test_reload_while_loading", QVariant());
            QMetaObject::invokeMethod(
                Core::ObjectsPool::getInstance().find(QStringLiteral("ShellUi::MainController"), true), "reloadFlavour",
                Q_ARG(QStringList, reload));
        }
        Core::Flavour::onStart(modulesStarted);
    }
};

} // namespace

extern "C" Q_DECL_EXPORT Core::Flavour* createFlavour()
{
    return new ShellTestFlavour;
}

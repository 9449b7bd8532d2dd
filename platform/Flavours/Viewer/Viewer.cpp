// Stand-in for the viewer flavour that is delivered outside the application: the sample viewer's modules and no
// mode of its own; the shell opens read-only links in it.

#include "Accounts/AccountsModule.h"
#include "Actions/ActionsModule.h"
#include "Clearance/ClearanceModule.h"
#include "Loading/LoadingModule.h"
#include "MeasureTools/MeasureToolsModule.h"
#include "Ordering/OrderingModule.h"
#include "ShellUi/ShellUiModule.h"
#include "UsageTrace/UsageTraceModule.h"
#include "VekComponents/VekComponentsModule.h"
#include "ViewPanes/ViewPanesModule.h"

#include "Core/DynamicModuleLoader.h"
#include "Core/Flavour.h"
#include "Logger/Log.h"
#include "Model/ModelModule.h"
#include "Network/NetworkModule.h"
#include "Updater/UpdaterModule.h"

namespace {

class Viewer : public Core::Flavour
{
public:
    Viewer()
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
        addModule(new Core::DynamicModuleLoader(QStringLiteral("Debug"), false, QStringLiteral("createModule")));
        addModule(new Core::DynamicModuleLoader(QStringLiteral("Scripting"), false, QStringLiteral("createModule")));
        addModule(new MeasureToolsModule);
        addModule(new ClearanceModule);
    }
};

} // namespace

extern "C" Q_DECL_EXPORT Core::Flavour* createFlavour()
{
    LOGGER_INFO("Viewer", "creating flavour.");
    return new Viewer;
}

// Stand-in for the editor flavour that is delivered outside the application: the sample editor's modules with
// saving, and no mode of its own, so that a planning opened from the service or a file can be saved and approved.

#include "Accounts/AccountsModule.h"
#include "Actions/ActionsModule.h"
#include "Clearance/ClearanceModule.h"
#include "ImplantCatalog/ImplantCatalogModule.h"
#include "ImplantHandles/ImplantHandlesModule.h"
#include "Loading/LoadingModule.h"
#include "MeasureTools/MeasureToolsModule.h"
#include "Ordering/OrderingModule.h"
#include "Saving/SavingModule.h"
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

class Editor : public Core::Flavour
{
public:
    Editor()
    {
        addModule(new Network::NetworkModule);
        addModule(new UsageTraceModule);
        addModule(new VekComponentsModule);
        addModule(new Model::ModelModule);
        addModule(new LoadingModule);
        addModule(new SavingModule);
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
        addModule(new ImplantCatalogModule);
        addModule(new ImplantHandlesModule);
    }
};

} // namespace

extern "C" Q_DECL_EXPORT Core::Flavour* createFlavour()
{
    LOGGER_INFO("Editor", "creating flavour.");
    return new Editor;
}

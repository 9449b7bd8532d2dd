#pragma once

// The start order of the modules the viewing and editing flavours share, in one place: a module added to the
// application is added here once. Used by the flavour plug-ins only; each links the modules it asks for.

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
#include "Model/ModelModule.h"
#include "Network/NetworkModule.h"
#include "Updater/UpdaterModule.h"

#include <QString>

namespace Flavours {

// Adds the modules of a viewing flavour, in start order, through add (the flavour's addModule). extraAfterLoading
// comes right after the loading module (the editor's saver), extraAtEnd last (the editing modules).
template <class Add, class... AtEnd>
void addApplicationModules(Add&& add, Core::Module* extraAfterLoading, AtEnd*... extraAtEnd)
{
    add(new Network::NetworkModule);
    add(new UsageTraceModule);
    add(new VekComponentsModule);
    add(new Model::ModelModule);
    add(new LoadingModule);
    if (extraAfterLoading)
        add(extraAfterLoading);
    add(new ViewPanesModule);
    add(new ActionsModule);
    add(new AccountsModule);
    add(new OrderingModule);
    add(new Updater::UpdaterModule);
    add(new ShellUiModule);
    add(new Core::DynamicModuleLoader(QStringLiteral("Debug"), false, QStringLiteral("createModule")));
    add(new Core::DynamicModuleLoader(QStringLiteral("Scripting"), false, QStringLiteral("createModule")));
    add(new MeasureToolsModule);
    add(new ClearanceModule);
    (add(extraAtEnd), ...);
}

} // namespace Flavours

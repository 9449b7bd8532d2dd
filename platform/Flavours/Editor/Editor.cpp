// Stand-in for the editor flavour that is delivered outside the application: the sample editor's modules with
// saving, and no mode of its own, so that a planning opened from the service or a file can be saved and approved.

#include "ImplantCatalog/ImplantCatalogModule.h"
#include "ImplantHandles/ImplantHandlesModule.h"
#include "Saving/SavingModule.h"
#include "flavours/common/ApplicationModules.h"

#include "Core/Flavour.h"
#include "Logger/Log.h"

namespace {

class Editor : public Core::Flavour
{
public:
    Editor()
    {
        Flavours::addApplicationModules([this](Core::Module* module) { addModule(module); }, new SavingModule,
                                        new ImplantCatalogModule, new ImplantHandlesModule);
    }
};

} // namespace

extern "C" Q_DECL_EXPORT Core::Flavour* createFlavour()
{
    LOGGER_INFO("Editor", "creating flavour.");
    return new Editor;
}

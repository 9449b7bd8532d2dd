// Stand-in for the viewer flavour that is delivered outside the application: the sample viewer's modules and no
// mode of its own; the shell opens read-only links in it.

#include "Core/Flavour.h"
#include "Logger/Log.h"
#include "flavours/common/ApplicationModules.h"

namespace {

class Viewer : public Core::Flavour
{
public:
    Viewer()
    {
        Flavours::addApplicationModules([this](Core::Module* module) { addModule(module); }, nullptr);
    }
};

} // namespace

extern "C" Q_DECL_EXPORT Core::Flavour* createFlavour()
{
    LOGGER_INFO("Viewer", "creating flavour.");
    return new Viewer;
}

#pragma once

#include "Actions/Commands/DeleteSurfaceCommand.h"
#include "ActionsExport.h"

#include <memory>

namespace Model {
namespace Dom {
class VantorelGuide;
}
} // namespace Model

namespace Actions {
namespace Commands {

// Deletes the guide with its 3D measurements and then its tubes, in the guide's tube order. A tube that no longer
// exists (deleted on its own earlier, its deletion since dropped from the undo history) is skipped with a
// warning. Text "delete VANTOREL Guide "<name>"".
class ACTIONS_EXPORT DeleteVantorelGuideCommand : public DeleteSurfaceCommand
{
public:
    DeleteVantorelGuideCommand(std::shared_ptr<Model::Dom::VantorelGuide> guide, Command* parent);
    ~DeleteVantorelGuideCommand() override;
};

} // namespace Commands
} // namespace Actions

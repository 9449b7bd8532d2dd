#pragma once

#include "Actions/Commands/DeleteSurfaceCommand.h"
#include "ActionsExport.h"

#include <memory>

namespace Model {
namespace Dom {
class Screw;
}
} // namespace Model

namespace Actions {
namespace Commands {

// Deletes a screw with its 3D measurements and then its restorative space, when it has one.
class ACTIONS_EXPORT DeleteScrewCommand : public DeleteSurfaceCommand
{
public:
    DeleteScrewCommand(std::shared_ptr<Model::Dom::Screw> screw, Command* parent);
    ~DeleteScrewCommand() override;
};

} // namespace Commands
} // namespace Actions

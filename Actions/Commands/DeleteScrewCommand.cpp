/*
 * Extends the surface deletion with one more child command, for the screw's restorative space.
 */
#include "Actions/Commands/DeleteScrewCommand.h"

#include "Actions/internal/Services.h"
#include "Model/Dom/RestorativeSpace.h"
#include "Model/Dom/Screw.h"

namespace Actions {
namespace Commands {

DeleteScrewCommand::DeleteScrewCommand(std::shared_ptr<Model::Dom::Screw> screw, Command* parent)
    : DeleteSurfaceCommand(screw, parent)
{
    // The base constructor has created the measurement children by now; a screw without a space
    // adds none.
    if (std::shared_ptr<Model::Dom::RestorativeSpace> space = screw->getRestorativeSpace())
        Internal::commandFactory().createCommand<DeleteCommand>(space, this, true);
}

DeleteScrewCommand::~DeleteScrewCommand() = default;

} // namespace Commands
} // namespace Actions

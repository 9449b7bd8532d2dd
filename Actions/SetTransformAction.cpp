/*
 * Builds the undoable move of a surface or a screw. The surface constructors share a helper that
 * checks the pointer and creates the command, and differ in where the old transform comes from and
 * in whether the first redo is skipped. The screw constructor carries the position on the curve
 * along with the transform, so that undo and redo change the two together.
 */
#include "Actions/SetTransformAction.h"

#include "Actions/CommandFactory.h"
#include "Actions/Commands/SetScrewTransformCommand.h"
#include "Actions/Commands/SetSurfaceTransformCommand.h"
#include "Logger/Log.h"
#include "Model/Dom/Screw.h"
#include "Model/Dom/Surface.h"

namespace Actions {

namespace {

// Both surface constructors rely on the null check in here, so it has to be called before they
// touch the surface. The command stays in a unique_ptr until its values are set, which frees it if
// a setter throws.
std::unique_ptr<Commands::SetSurfaceTransformCommand>
createSurfaceCommand(const std::shared_ptr<Model::Dom::Surface>& surface)
{
    if (!surface)
        LOGGER_FATAL_ABORT("SetTransformAction", "null object received!");
    return std::unique_ptr<Commands::SetSurfaceTransformCommand>(
        Action::getCommandFactory()->createCommand<Commands::SetSurfaceTransformCommand, Model::Dom::Surface>(
            surface, nullptr, false, true));
}

} // namespace

SetTransformAction::SetTransformAction(std::shared_ptr<Model::Dom::Surface> surface,
                                       const vek::Matrix<double>& newTransform)
{
    auto command = createSurfaceCommand(surface);
    // Read at construction: a change made to the surface between here and perform does not alter
    // what undo restores.
    command->setOldTransformValue(surface->getTransform());
    command->setNewTransformValue(newTransform);
    setCommand(command.release());
}

SetTransformAction::SetTransformAction(std::shared_ptr<Model::Dom::Surface> surface,
                                       const vek::Matrix<double>& oldTransform, const vek::Matrix<double>& newTransform)
{
    auto command = createSurfaceCommand(surface);
    command->setOldTransformValue(oldTransform);
    command->setNewTransformValue(newTransform);
    command->setIgnoreFirstRedo(true);
    setCommand(command.release());
}

SetTransformAction::SetTransformAction(std::shared_ptr<Model::Dom::Screw> screw,
                                       const vek::Matrix<double>& oldTransform, const vek::Matrix<double>& newTransform,
                                       double oldPositionOnCurve, double newPositionOnCurve, bool ignoreFirstRedo)
{
    if (!screw)
        LOGGER_FATAL_ABORT("SetTransformAction", "null object received!");
    // screw is moved from in this call, so nothing below may use it.
    std::unique_ptr<Commands::SetScrewTransformCommand> command(
        getCommandFactory()->createCommand<Commands::SetScrewTransformCommand, Model::Dom::Screw>(
            std::move(screw), nullptr, false, true));
    command->setOldValues(oldTransform, oldPositionOnCurve);
    command->setNewValues(newTransform, newPositionOnCurve);
    // The values alone cannot tell whether the screw has already been moved, so the caller has to
    // say.
    command->setIgnoreFirstRedo(ignoreFirstRedo);
    setCommand(command.release());
}

SetTransformAction::~SetTransformAction() = default;

bool SetTransformAction::isSupported(std::shared_ptr<Model::Dom::Surface> surface)
{
    return getCommandFactory()->isRegistered<Commands::SetSurfaceTransformCommand, Model::Dom::Surface>(surface);
}

bool SetTransformAction::isSupported(std::shared_ptr<Model::Dom::Screw> screw)
{
    // The registration test comes first and gets a copy, since screw is needed again. If it fails,
    // the second test does not run and the user is not asked anything.
    return getCommandFactory()->isRegistered<Commands::SetScrewTransformCommand, Model::Dom::Screw>(screw) &&
           Commands::SetScrewTransformCommand::isSupported(std::move(screw));
}

} // namespace Actions

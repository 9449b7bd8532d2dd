/*
 * Builds the replacement command for an object or a screw and leaves it in the action, ready to be
 * pushed; the document is not changed yet.
 */
#include "Actions/ChangeAction.h"

#include "Actions/Commands/ChangeObjectCommand.h"
#include "Actions/Commands/ChangeScrewCommand.h"
#include "Logger/Log.h"
#include "Model/Dom/RestorativeSpace.h"
#include "Model/Dom/Screw.h"

namespace Actions {

ChangeAction::ChangeAction(std::shared_ptr<Model::Dom::Object> oldObject, std::shared_ptr<Model::Dom::Object> newObject)
{
    // Checked first because the command's constructor reads the old object's name and asks the
    // factory for children for both objects.
    if (!oldObject)
        LOGGER_FATAL_ABORT("ChangeAction", "null old object received!");
    if (!newObject)
        LOGGER_FATAL_ABORT("ChangeAction", "null new object received!");
    setCommand(new Commands::ChangeObjectCommand(std::move(oldObject), std::move(newObject), nullptr));
}

ChangeAction::ChangeAction(std::shared_ptr<Model::Dom::Screw> oldScrew, std::shared_ptr<Model::Dom::Screw> newScrew,
                           std::shared_ptr<Model::Dom::RestorativeSpace> newRestorativeSpace)
{
    if (!oldScrew)
        LOGGER_FATAL_ABORT("ChangeAction", "null old screw received!");
    if (!newScrew)
        LOGGER_FATAL_ABORT("ChangeAction", "null new screw received!");
    if (!newRestorativeSpace)
        LOGGER_FATAL_ABORT("ChangeAction", "null new restorative space received!");
    auto command = std::make_unique<Commands::ChangeScrewCommand>(std::move(oldScrew), nullptr);
    // Completes the command: the new screw's creation becomes a child, and whether it will be
    // selected is decided now, from the current selection, not at redo.
    command->setNewScrew(std::move(newScrew), std::move(newRestorativeSpace));
    setCommand(command.release());
}

ChangeAction::~ChangeAction() = default;

} // namespace Actions

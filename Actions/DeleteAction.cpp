/*
 * Hands deletion over to the command factory, which creates the command for the object and also
 * answers whether one is registered for it.
 */
#include "Actions/DeleteAction.h"

#include "Actions/CommandFactory.h"
#include "Actions/Commands/DeleteCommand.h"
#include "Logger/Log.h"
#include "Model/Dom/Object.h"

namespace Actions {

DeleteAction::DeleteAction(std::shared_ptr<Model::Dom::Object> object)
{
    if (!object)
        LOGGER_FATAL_ABORT("DeleteAction", "null object received!");
    // The check above has to come first, since the pointer is moved into the factory call.
    setCommand(getCommandFactory()->createCommand<Commands::DeleteCommand>(std::move(object), nullptr, true));
}

DeleteAction::~DeleteAction() = default;

bool DeleteAction::isSupported(std::shared_ptr<Model::Dom::Object> object)
{
    return getCommandFactory()->isRegistered<Commands::DeleteCommand>(object);
}

} // namespace Actions

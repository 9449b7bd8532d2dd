/*
 * Turns objects into commands that add them to the document. One object gets a single command from
 * the factory; a list gets a plain parent command with one child for each object, so undo and redo
 * treat the list as one step. Either way the result goes to setCommand, and the action's perform
 * pushes it.
 */
#include "Actions/NewAction.h"

#include "Actions/CommandFactory.h"
#include "Actions/Commands/NewCommand.h"
#include "Actions/internal/Services.h"
#include "Logger/Log.h"
#include "Model/Dom/Object.h"

namespace Actions {

NewAction::NewAction(std::shared_ptr<Model::Dom::Object> object)
{
    if (!object)
        LOGGER_FATAL_ABORT("NewAction", "null object received!");
    setCommand(getCommandFactory()->createCommand<Commands::NewCommand, Model::Dom::Object>(std::move(object), nullptr,
                                                                                            false, true));
}

NewAction::NewAction(const std::vector<std::shared_ptr<Model::Dom::Object>>& objects)
{
    if (objects.empty())
        LOGGER_FATAL_ABORT("NewAction", "empty objects collection received!");
    auto parent = std::make_unique<Commands::Command>();
    parent->setText(QObject::tr("add objects"));
    CommandFactory* factory = getCommandFactory();
    for (const std::shared_ptr<Model::Dom::Object>& object : objects) {
        if (!object)
            LOGGER_FATAL_ABORT("NewAction", "null object received!");
        // The result is not kept: passing parent.get() makes the new command a child of parent,
        // which owns it and runs it with the others.
        factory->createCommand<Commands::NewCommand, Model::Dom::Object>(object, parent.get(), false, true);
    }
    setCommand(parent.release());
}

NewAction::~NewAction() = default;

bool NewAction::isSupported(std::shared_ptr<Model::Dom::Object> object)
{
    // The index holds Model::Item pointers, hence the conversion before the search.
    return getCommandFactory()->isRegistered<Commands::NewCommand, Model::Dom::Object>(object) &&
           !Internal::document().getIndex().contains(std::shared_ptr<Model::Item>(object));
}

} // namespace Actions

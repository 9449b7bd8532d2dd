/*
 * Builds show and hide commands, but only for objects whose visibility would really change. A
 * single object gets its own command; a group gets a parent command with one child for each object
 * that changes. When nothing would change no command is set, which keeps empty entries out of the
 * undo history.
 */
#include "Actions/SetVisibilityAction.h"

#include "Actions/CommandFactory.h"
#include "Actions/Commands/SetVisibilityCommand.h"
#include "Logger/Log.h"
#include "Model/Dom/Object.h"

namespace Actions {

SetVisibilityAction::SetVisibilityAction(std::shared_ptr<Model::Dom::Object> object, bool visible)
{
    if (!object)
        LOGGER_FATAL_ABORT("SetVisibilityAction", "null object received!");
    if (object->isVisible() == visible)
        return;
    Commands::SetVisibilityCommand* command =
        getCommandFactory()->createCommand<Commands::SetVisibilityCommand, Model::Dom::Object>(std::move(object),
                                                                                               nullptr, false, true);
    setCommand(command);
    command->setVisibleValue(visible);
}

// The unnamed Range argument only selects this private constructor, to which the public iterator
// form delegates.
SetVisibilityAction::SetVisibilityAction(const std::vector<std::shared_ptr<Model::Dom::Object>>& objects, bool visible,
                                         Range)
{
    auto parent = std::make_unique<Commands::Command>();
    parent->setText(visible ? QObject::tr("show objects") : QObject::tr("hide objects"));
    CommandFactory* factory = getCommandFactory();
    for (const std::shared_ptr<Model::Dom::Object>& object : objects) {
        // For a shown A, a hidden object, a null and a shown B, hiding makes two children: A and
        // B.
        if (!object || object->isVisible() == visible)
            continue;
        factory->createCommand<Commands::SetVisibilityCommand, Model::Dom::Object>(object, parent.get(), false, true)
            ->setVisibleValue(visible);
    }
    // Without children the unique_ptr destroys the parent here; pushed, it would be an undo step
    // that does nothing.
    if (parent->childCount() > 0)
        setCommand(parent.release());
}

SetVisibilityAction::~SetVisibilityAction() = default;

bool SetVisibilityAction::isSupported(std::shared_ptr<Model::Dom::Object> object)
{
    return getCommandFactory()->isRegistered<Commands::SetVisibilityCommand, Model::Dom::Object>(object);
}

} // namespace Actions

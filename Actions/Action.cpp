/*
 * Passes the held command on to the undo manager found in the objects pool; after either kind of
 * push the action is empty.
 */
#include "Actions/Action.h"

#include "Actions/CommandFactory.h"
#include "Actions/Commands/Command.h"
#include "Actions/UndoManager.h"
#include "Core/ObjectsPool.h"

namespace Actions {

namespace {

UndoManager& undoManager()
{
    return *Core::ObjectsPool::getInstance().find<UndoManager>(true);
}

} // namespace

Action::Action() = default;

Action::~Action() = default;

bool Action::perform()
{
    if (!m_command || !m_command->isDoable())
        return false;
    // The holder is empty even after a refused push, so a second call returns false.
    return undoManager().push(m_command.release());
}

bool Action::addToUndoStack()
{
    if (!m_command)
        return false;
    // Set before the push, because pushing runs redo, which reads and clears the flag.
    m_command->setIgnoreFirstRedo(true);
    return undoManager().push(m_command.release());
}

Action& Action::setText(const QString& text)
{
    if (m_command)
        m_command->setText(text);
    return *this;
}

CommandFactory* Action::getCommandFactory()
{
    return Core::ObjectsPool::getInstance().find<CommandFactory>(true);
}

void Action::setCommand(Commands::Command* command)
{
    m_command.reset(command);
}

} // namespace Actions

#pragma once

#include "ActionsExport.h"

#include <QString>

#include <memory>

namespace Actions {

class CommandFactory;

namespace Commands {
class Command;
}

// One user-level edit of the open planning on its way into the undo history. A caller asks the action class's
// isSupported, constructs the action with the object and the values of the edit, may give it an undo text, and
// then either performs it (the undo manager runs the command now) or adds it to the undo stack as already applied
// (the change was made live, during a drag). The action owns its command until it hands it over; a command never
// handed over dies with the action and leaves the document untouched. While the document is locked by a save the
// undo manager refuses every command (Actions::UndoManager): performing changes nothing, and a change made live is
// not recorded, so its caller puts it back.
//
// Threads: GUI thread only.
class ACTIONS_EXPORT Action
{
public:
    Action();
    virtual ~Action();

    Action(const Action&) = delete;
    Action& operator=(const Action&) = delete;

    // Pushes the command, which runs it; false when no command is held, it is not doable or it was refused.
    bool perform();
    // Pushes the command with its ignore-first-redo flag set; false without a command or when it was refused.
    bool addToUndoStack();
    // The undo text of the held command; nothing without one.
    Action& setText(const QString& text);

    static CommandFactory* getCommandFactory();

protected:
    // Takes the command over, destroying the one held before.
    void setCommand(Commands::Command* command);
    std::unique_ptr<Commands::Command>& getCommand() { return m_command; }

private:
    std::unique_ptr<Commands::Command> m_command;
};

} // namespace Actions

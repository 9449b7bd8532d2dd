/*
 * Runs a command's own hook and its child commands in mirrored order for redo and undo, and
 * numbers the commands.
 */
#include "Actions/Commands/Command.h"

#include "Logger/Log.h"

#include <atomic>

namespace Actions {
namespace Commands {

namespace {

std::uint64_t nextSerialNumber()
{
    // The first command gets 1; the count does not start at 0.
    static std::atomic<std::uint64_t> counter{0};
    return ++counter;
}

} // namespace

Command::Command(Command* parent) : QUndoCommand(parent), m_serialNumber(nextSerialNumber()) {}

Command::~Command() = default;

void Command::redo()
{
    LOGGER_INFO("Command", "Redo " << actionText() << (m_ignoreFirstRedo ? " [ already done ]" : ""));
    redoCommand();
    QUndoCommand::redo();
    // Cleared only after redoCommand() has had the chance to read it, so the flag covers one redo.
    m_ignoreFirstRedo = false;
}

void Command::undo()
{
    LOGGER_INFO("Command", "Undo " << actionText());
    QUndoCommand::undo();
    undoCommand();
}

bool Command::isDoable() const
{
    return true;
}

void Command::redoCommand() {}

void Command::undoCommand() {}

} // namespace Commands
} // namespace Actions

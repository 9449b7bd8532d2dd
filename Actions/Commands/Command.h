#pragma once

#include "ActionsExport.h"

#include <QUndoCommand>

#include <cstdint>

namespace Actions {
namespace Commands {

// Base of every undoable command. A command's own change (redoCommand) runs before its children's changes, its
// reversal (undoCommand) after theirs, so a parent's object enters the document before the objects that depend on
// it and leaves it after them. redo and undo log one line each.
//
// The ignore-first-redo flag records a change that the caller already made live: the first redo of this command
// (not of its children) leaves out writing the new value where a command honours the flag, and clears it.
//
// Every command gets a serial number, unique in the process, when it is constructed; the undo manager tells
// commands apart by it, since a destroyed command's address can be taken by a new one.
//
// Threads: GUI thread only, like the undo stack and the document objects.
class ACTIONS_EXPORT Command : public QUndoCommand
{
public:
    explicit Command(Command* parent = nullptr);
    ~Command() override;

    void undo() override;
    void redo() override;

    virtual bool isDoable() const;

    void setIgnoreFirstRedo(bool ignore) { m_ignoreFirstRedo = ignore; }
    bool isIgnoreFirstRedo() const { return m_ignoreFirstRedo; }

    std::uint64_t getSerialNumber() const { return m_serialNumber; }

protected:
    virtual void redoCommand();
    virtual void undoCommand();

private:
    bool m_ignoreFirstRedo = false;
    std::uint64_t m_serialNumber;
};

} // namespace Commands
} // namespace Actions

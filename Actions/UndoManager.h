#pragma once

#include "ActionsExport.h"

#include <QObject>
#include <QUndoStack>

#include <cstdint>

class QUndoCommand;

namespace Model {
class Document;
}

namespace Actions {

// The one undo history of the application ("Actions::UndoManager" in the objects pool), at most 1000 commands.
// It keeps the document's modified flag in step with the stack: the document is modified exactly when the command
// just below the current index is not the one that was there at the last save. The command is remembered by its
// serial number (Commands::Command), so a destroyed saved command whose address a new command reuses never passes
// for the saved one. Closing the document empties the stack; commands left on it when a document opens are fatal.
//
// While the document is locked (a save reads it: Model::Document::isLocked) no command enters the history: a save
// marks every item saved when it ends, so an edit made meanwhile would count as saved without being in the file.
//
// The document ("Model::Document") must be in the objects pool when the manager is built.
//
// Threads: GUI thread only, like the document and every action that pushes.
class ACTIONS_EXPORT UndoManager : public QUndoStack
{
    Q_OBJECT

public:
    explicit UndoManager(QObject* parent = nullptr);
    ~UndoManager() override;

    // QUndoStack's push, which runs the command; false, the command destroyed unrun, while the document is locked.
    // At the undo limit a push drops the oldest command and leaves the index where it was, so the stack reports no
    // index change; the modified flag is compared again here instead.
    bool push(QUndoCommand* command);

    void onIndexChanged(int index);
    void onDocumentOpened();
    void onDocumentSaved();
    void onDocumentClosed();

private:
    // Which command: a serial number for the system's commands, the address for others.
    struct Mark
    {
        const QUndoCommand* address = nullptr;
        std::uint64_t serialNumber = 0;
        bool operator==(const Mark& other) const
        {
            return address == other.address && serialNumber == other.serialNumber;
        }
    };
    Mark markBelow(int index) const;

    Model::Document* m_document;
    Mark m_saved;
};

} // namespace Actions

/*
 * Checks how the undo manager derives the document's modified flag from its position in the stack.
 * The fixture opens the document, then tests push plain commands, undo, redo and save, and read
 * the flag back. The document counts as unchanged while the command just below the index is the
 * one that was there at the last save; index zero counts when it is the starting or the saved
 * state. Later tests cover reused memory, the command limit, closing and reopening, and
 * destruction of the manager.
 */
#include "Actions/Commands/Command.h"
#include "Environment.h"
#include "testsupport/LogCapture4cplus.h"

#include <QSignalSpy>

#include <cstddef>
#include <memory>
#include <new>
#include <type_traits>

namespace {

using Actions::Commands::Command;

class UndoManager : public ActionsTest::Environment
{
protected:
    void SetUp() override
    {
        Environment::SetUp();
        document().setOpening();
        document().setOpened(true);
    }

    // The stack takes ownership of the pushed command and runs its redo at once.
    static void perform() { undoManager().push(new Command); }
    static void save()
    {
        document().setSaving();
        document().setSaved(true);
    }
    static bool modified() { return document().isModified(); }
};

TEST_F(UndoManager, TheDocumentIsModifiedUnlessTheCommandBelowTheIndexIsTheSavedOne)
{
    QSignalSpy announced(&document(), &Model::Document::modified);
    EXPECT_EQ(undoManager().index(), 0);
    EXPECT_FALSE(modified());

    perform();
    EXPECT_EQ(undoManager().index(), 1);
    EXPECT_TRUE(modified());
    undoManager().undo();
    EXPECT_EQ(undoManager().index(), 0);
    EXPECT_FALSE(modified());

    perform();
    perform();
    save();
    EXPECT_FALSE(modified()) << "the document clears its flag when it is saved";
    undoManager().undo();
    EXPECT_TRUE(modified());
    undoManager().redo();
    EXPECT_FALSE(modified());

    // Perform, undo, perform, save, undo and redo give the six changes. The second of the two
    // pushes in a row announces nothing, because the flag is already true.
    ASSERT_EQ(announced.count(), 6);
    const QList<bool> values = {true, false, true, false, true, false};
    for (int i = 0; i < announced.count(); ++i)
        EXPECT_EQ(announced.at(i).at(0).toBool(), values.at(i)) << i;
}

TEST_F(UndoManager, ANewActionAfterUndoingTheSavedOneStaysModified)
{
    perform();
    save();
    undoManager().undo();
    // A push after an undo destroys the undone commands, here the saved one. No position matches
    // the save any more, not even index 0.
    perform();
    EXPECT_TRUE(modified());
    undoManager().undo();
    EXPECT_TRUE(modified()) << "the saved command is gone";
}

TEST_F(UndoManager, ASaveAtIndexZeroMakesIndexZeroTheSavedState)
{
    perform();
    undoManager().undo();
    // With index 0 there is no command below to remember, so this save has to be recognised by the
    // position itself.
    save();
    undoManager().redo();
    EXPECT_TRUE(modified());
    undoManager().undo();
    EXPECT_FALSE(modified());
}

// A command that takes one fixed slot of memory whenever the slot is free, so a new command can be made at the
// address of a destroyed one on purpose.
class SlotCommand : public Command
{
public:
    static void* operator new(std::size_t size)
    {
        // While the slot is in use, or if the object is too big for it, memory comes from the
        // heap, so two live commands cannot share the slot.
        if (slotTaken || size > sizeof(slot))
            return ::operator new(size);
        slotTaken = true;
        return &slot;
    }
    static void operator delete(void* memory)
    {
        // The stack deletes through a base pointer, and the virtual destructor leads to this
        // operator. The address tells slot memory from heap memory.
        if (memory == &slot)
            slotTaken = false;
        else
            ::operator delete(memory);
    }

private:
    static std::aligned_storage_t<sizeof(Command) + 64, alignof(std::max_align_t)> slot;
    static bool slotTaken;
};

std::aligned_storage_t<sizeof(Command) + 64, alignof(std::max_align_t)> SlotCommand::slot;
bool SlotCommand::slotTaken = false;

TEST_F(UndoManager, ANewCommandAtTheAddressOfTheDestroyedSavedOneIsNotTakenForIt)
{
    undoManager().push(new SlotCommand);
    const QUndoCommand* saved = undoManager().command(0);
    save();
    undoManager().undo();
    undoManager().push(new SlotCommand); // made while the saved one still holds the slot; the push destroys it
    undoManager().undo();
    undoManager().push(new SlotCommand); // made in the freed slot
    // The pointer is compared but not followed, since its object is gone. The same address with
    // the document still modified shows that an address match is not taken for the saved command.
    ASSERT_EQ(undoManager().command(0), saved);
    EXPECT_TRUE(modified());
}

TEST_F(UndoManager, KeepsTheLastThousandCommandsAndStillNoticesEditsAtTheLimit)
{
    for (int i = 0; i < 1000; ++i)
        perform();
    const QUndoCommand* oldest = undoManager().command(0);
    save();
    document().setModified(false);
    // At the limit a push drops command 0, so the index goes from 1000 to 1000 and comparing
    // indexes alone would miss the edit.
    perform();
    EXPECT_EQ(undoManager().count(), 1000);
    EXPECT_NE(undoManager().command(0), oldest);
    EXPECT_TRUE(modified()) << "the push at the limit leaves the index where it was";
    // The saved command slid from position 999 to 998. The undo brings the index to 999, which
    // puts that command right below it again.
    undoManager().undo();
    EXPECT_FALSE(modified());
}

TEST_F(UndoManager, ClosingClearsTheStackAndLeavesTheFlagToTheRememberedSave)
{
    struct Case
    {
        const char* what;
        bool saved;
        bool expected;
    };
    for (const Case& c : {Case{"never saved", false, false}, Case{"saved", true, true}}) {
        perform();
        if (c.saved)
            save();
        perform();
        TestSupport::LogCapture4cplus log;
        // Closing empties the stack and the index falls to 0. Without a save that is the starting
        // state, so the flag is false; after a save at index 1 it is not the saved state, so the
        // flag is true.
        document().setClosing();
        document().setClosed();
        EXPECT_TRUE(log.contains("UndoManager: clear")) << c.what;
        EXPECT_EQ(undoManager().count(), 0) << c.what;
        EXPECT_EQ(modified(), c.expected) << c.what;

        document().setOpening();
        document().setOpened(true);
        EXPECT_FALSE(modified()) << c.what << ": the next document starts unchanged";
        perform();
        EXPECT_TRUE(modified()) << c.what << ": the save is forgotten";
        undoManager().undo();
        EXPECT_FALSE(modified()) << c.what;
        // Removes the undone command so that the next case begins with an empty stack.
        undoManager().clear();
    }
}

TEST_F(UndoManager, DestroyingTheManagerLeavesTheDocumentAlone)
{
    perform();
    save();
    perform();
    // The index is 2 and the save was at 1, so clearing to 0 would be announced as a change if the
    // manager still reacted. Forcing the flag to false first makes such an announcement visible to
    // the spy.
    document().setModified(false);
    QSignalSpy announced(&document(), &Model::Document::modified);
    delete &undoManager(); // its stack is cleared by the base class, after the manager's own part is gone
    EXPECT_EQ(announced.count(), 0);
    EXPECT_EQ(Core::ObjectsPool::getInstance().find("Actions::UndoManager", false), nullptr);
}

TEST_F(UndoManager, OpeningWithCommandsOnTheStackIsFatal)
{
    document().setClosing();
    document().setClosed();
    // Pushed while the document is closed, this command is still on the stack when the document
    // opens, and opening requires an empty stack.
    perform();
    EXPECT_DEATH(
        {
            document().setOpening();
            document().setOpened(true);
        },
        "some actions was done while document is not open!");
}

} // namespace

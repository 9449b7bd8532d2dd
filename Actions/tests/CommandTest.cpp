/*
 * Checks the order in which a command tree applies and reverts its changes, the lines it logs
 * meanwhile, and how ModifyItemCommand moves an item's revision number. RecordingCommand objects
 * of one tree write into one shared list, so the order across parent and children can be read from
 * it. Some tests call redo and undo directly; others go through a QUndoStack, whose push runs the
 * first redo itself.
 */
#include "Actions/Commands/Command.h"
#include "Actions/Commands/ModifyItemCommand.h"
#include "Model/Dom/Nerve.h"
#include "testsupport/LogCapture4cplus.h"

#include <gmock/gmock.h>

#include <QUndoStack>

#include <memory>
#include <string>
#include <vector>

namespace {

using Actions::Commands::Command;
using testing::ElementsAre;

// Records its own change and its reversal, as a document would see them.
class RecordingCommand : public Command
{
public:
    // The list is kept by reference and must outlive the command, so the tests declare it before
    // the parent.
    RecordingCommand(std::string name, std::vector<std::string>& effects, Command* parent = nullptr)
        : Command(parent), m_name(std::move(name)), m_effects(effects)
    {
        setText(QString::fromStdString(m_name));
    }

protected:
    void redoCommand() override { m_effects.push_back("do " + m_name); }
    void undoCommand() override { m_effects.push_back("undo " + m_name); }

private:
    std::string m_name;
    std::vector<std::string>& m_effects;
};

std::vector<std::string> commandLines(const TestSupport::LogCapture4cplus& log)
{
    std::vector<std::string> lines;
    for (const std::string& message : log.messages()) {
        // Searching backwards from position 0 can match only at the start, so this is a prefix
        // test that drops log lines from other sources.
        if (message.rfind("Command: ", 0) == 0)
            lines.push_back(message);
    }
    return lines;
}

TEST(Command, ParentChangesBeforeItsChildrenOnRedoAndAfterThemOnUndo)
{
    std::vector<std::string> effects;
    RecordingCommand parent("P", effects);
    // The parent takes ownership through the constructor, so the bare new needs no delete.
    new RecordingCommand("A", effects, &parent);
    new RecordingCommand("B", effects, &parent);
    TestSupport::LogCapture4cplus log;

    parent.redo();
    parent.undo();

    EXPECT_THAT(effects, ElementsAre("do P", "do A", "do B", "undo B", "undo A", "undo P"));
    // On undo the log and the effects differ in order: the parent writes its line before its
    // children are undone, but reverts its own change after them.
    EXPECT_THAT(commandLines(log), ElementsAre("Command: Redo P", "Command: Redo A", "Command: Redo B",
                                               "Command: Undo P", "Command: Undo B", "Command: Undo A"));
}

TEST(Command, AnEmptyCommandLogsItsLinesWithNothingAfterTheWord)
{
    Command command;
    TestSupport::LogCapture4cplus log;
    command.redo();
    command.undo();
    EXPECT_THAT(commandLines(log), ElementsAre("Command: Redo ", "Command: Undo "));
    EXPECT_TRUE(command.isDoable());
}

TEST(Command, TheIgnoreFirstRedoFlagMarksOnlyTheFirstRedoOfItsOwnCommand)
{
    std::vector<std::string> effects;
    RecordingCommand parent("P", effects);
    new RecordingCommand("A", effects, &parent);
    // The flag changes the log line only: "do P" is still recorded on the first redo. That redo
    // also clears the flag, so the later one logs normally.
    parent.setIgnoreFirstRedo(true);
    TestSupport::LogCapture4cplus log;

    parent.redo();
    EXPECT_FALSE(parent.isIgnoreFirstRedo());
    parent.undo();
    parent.redo();

    EXPECT_THAT(commandLines(log), ElementsAre("Command: Redo P [ already done ]", "Command: Redo A", "Command: Undo P",
                                               "Command: Undo A", "Command: Redo P", "Command: Redo A"));
    EXPECT_THAT(effects, ElementsAre("do P", "do A", "undo A", "undo P", "do P", "do A"))
        << "the child applies its change on the first redo";
}

TEST(ModifyItemCommand, WritesAbsoluteRevisionsWhateverTheCounterHeldInBetween)
{
    const auto nerve = std::make_shared<Model::Dom::Nerve>(nullptr);
    nerve->getRevision().set(5);
    Actions::Commands::ModifyItemCommand command(nerve, nullptr);

    command.redo();
    EXPECT_EQ(nerve->getRevision().get(), 6);
    // Moves the counter from outside. Undo must still write 5, not 9 - 1 = 8, and the next redo 6.
    nerve->getRevision().set(9);
    command.undo();
    EXPECT_EQ(nerve->getRevision().get(), 5);
    command.redo();
    EXPECT_EQ(nerve->getRevision().get(), 6);
}

TEST(ModifyItemCommand, AnItemStaysModifiedAfterUndoAndANewEditReachTheSavedNumberAgain)
{
    const auto nerve = std::make_shared<Model::Dom::Nerve>(nullptr);
    nerve->getRevision().set(5);
    nerve->getRevision().setSaved();
    QUndoStack stack;
    // Each push runs redo, so the revision goes from 5 to 6 and then to 7.
    stack.push(new Actions::Commands::ModifyItemCommand(nerve, nullptr));
    stack.push(new Actions::Commands::ModifyItemCommand(nerve, nullptr));
    ASSERT_EQ(nerve->getRevision().get(), 7);
    nerve->getRevision().setSaved();

    // The revision goes 7, 6, 5 and back to 6. The push below discards the undone second command
    // and makes a different 7, so comparing the current number with the saved one is not enough to
    // tell whether the item is modified.
    stack.undo();
    stack.undo();
    stack.redo();
    ASSERT_EQ(nerve->getRevision().get(), 6);
    stack.push(new Actions::Commands::ModifyItemCommand(nerve, nullptr));

    EXPECT_EQ(nerve->getRevision().get(), 7);
    EXPECT_TRUE(nerve->isModified()) << "revision 7 now holds other content than the saved 7";
}

TEST(Command, SuccessiveCommandsOnOneObjectAreNeverMerged)
{
    const auto nerve = std::make_shared<Model::Dom::Nerve>(nullptr);
    QUndoStack stack;
    auto* first = new Actions::Commands::ModifyItemCommand(nerve, nullptr);
    auto* second = new Actions::Commands::ModifyItemCommand(nerve, nullptr);
    stack.push(first);
    stack.push(second);
    // An id of -1 tells QUndoStack not to try merging, so both commands stay on the stack and both
    // pointers stay valid.
    EXPECT_EQ(first->id(), -1);
    EXPECT_EQ(stack.count(), 2);
    EXPECT_NE(first->getSerialNumber(), second->getSerialNumber());
}

} // namespace

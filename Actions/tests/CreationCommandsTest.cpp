/*
 * Runs the commands that bring new objects into the document, against the modules started by
 * Environment. Objects under test come from make(), which leaves them outside the document,
 * because the command's redo is what adds them. The tests then follow redo and undo through the
 * document's contents, the revision numbers, the emitted signals and the selection.
 */
#include "Actions/Commands/NewObjectCommand.h"
#include "Actions/Commands/NewScrewCommand.h"
#include "Environment.h"

#include <QSignalSpy>

#include <memory>

namespace {

using ActionsTest::Environment;
using CreationCommands = Environment;
using Actions::Commands::NewObjectCommand;
using Actions::Commands::NewScrewCommand;
using testing::ElementsAre;

TEST_F(CreationCommands, AnObjectEntersOnRedoAndLeavesSilencedOnUndo)
{
    const auto nerve = make<Model::Dom::Nerve, vantorel::Nerve>("Nerve left");
    nerve->getRevision().set(3);
    NewObjectCommand command(nerve, nullptr);
    EXPECT_EQ(command.text(), QStringLiteral("add \"Nerve left\""));

    command.redo();
    EXPECT_TRUE(inDocument(nerve));
    EXPECT_EQ(nerve->getRevision().get(), 4);

    command.undo();
    EXPECT_FALSE(inDocument(nerve));
    EXPECT_EQ(nerve->getRevision().get(), 3);
    // The spy stays connected over the next redo, so it shows both sides: no signal while the
    // object is out, one when it is back in.
    QSignalSpy spy(nerve.get(), &Model::Dom::Object::opacityChanged);
    nerve->setOpacity(0.5);
    EXPECT_EQ(spy.count(), 0) << "an object outside the document emits nothing";

    command.redo();
    nerve->setOpacity(0.25);
    EXPECT_EQ(spy.count(), 1);
}

TEST_F(CreationCommands, AScrewEntersWithTheFirstRestorativeSpaceGiven)
{
    const auto implant = make<Model::Dom::Implant, vantorel::Implant>("Implant 36");
    const auto space = make<Model::Dom::RestorativeSpace, vantorel::RestorativeSpace>("Space 36");
    const auto other = make<Model::Dom::RestorativeSpace, vantorel::RestorativeSpace>("Other space");
    NewScrewCommand command(implant, nullptr);
    EXPECT_EQ(command.text(), QStringLiteral("add item"));

    command.setRestorativeSpace(space);
    // Read after linking, so anything the link does to the revision is already counted and the
    // step of one made by redo is measured alone.
    const int linkedRevision = space->getRevision().get();
    command.setRestorativeSpace(other);
    EXPECT_EQ(implant->getRestorativeSpace(), space) << "linked at once, before the push";
    EXPECT_EQ(other->getScrew(), nullptr) << "the second space is neither kept nor linked";

    // Created after the link, so it sees only redo and undo: the screw enters before its space,
    // and undo takes them out in reverse.
    Recorder recorder;
    command.redo();
    EXPECT_EQ(space->getRevision().get(), linkedRevision + 1);
    command.undo();
    EXPECT_EQ(space->getRevision().get(), linkedRevision);
    EXPECT_THAT(recorder.take(), ElementsAre("+Implant 36", "+Space 36", "-Space 36", "-Implant 36"));
    EXPECT_EQ(implant->getRestorativeSpace(), space) << "undo keeps the link";
}

TEST_F(CreationCommands, ANewScrewIsSelectedOnlyIntoAnEmptySelection)
{
    struct Case
    {
        const char* what;
        bool selectedFlag;
        bool somethingSelected;
        bool expectSelected;
    };
    const Case cases[] = {
        {"flag set, nothing selected", true, false, true},
        {"flag set, another object selected", true, true, false},
        {"flag not set", false, false, false},
    };
    for (const Case& c : cases) {
        // The selection outlives a round, so each one must start from an empty selection.
        selection().deselectAll();
        const auto nerve = addNerve("Nerve");
        if (c.somethingSelected)
            selection().select(nerve);
        const auto screw = make<Model::Dom::FixationScrew, vantorel::Fixation>("Pin");
        NewScrewCommand command(screw, nullptr);
        command.setRestorativeSpace(make<Model::Dom::RestorativeSpace, vantorel::RestorativeSpace>("Space"));
        command.setSelected(c.selectedFlag);
        command.redo();
        // In the second row the nerve is selected first, so the screw must not take its place even
        // though the flag is set.
        EXPECT_EQ(selection().getSelectedObject() == screw, c.expectSelected) << c.what;
        command.undo();
        // After undo the nerve is selected only in the row that selected it, so undo neither moves
        // the selection to it nor takes it away.
        EXPECT_EQ(selection().getSelectedObject() == nerve, c.somethingSelected) << c.what << ": undo selects nothing";
    }
}

} // namespace

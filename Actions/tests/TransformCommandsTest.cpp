/*
 * Exercises the commands that move screws and surfaces or replace whole objects, including their
 * effect on the rest of the document. Moving or replacing a screw also deletes the guides that
 * hold it, through child commands, so redo and undo have to cover those guides and their tubes.
 * The move tests set old and new values and then compare transform, curve position and document
 * membership. The replacement tests read a recorder that lists removals, additions and selections
 * in the order they happened. Consent is asked in isSupported, so redo and undo run here without a
 * dialog.
 */
#include "Actions/Commands/ChangeObjectCommand.h"
#include "Actions/Commands/ChangeScrewCommand.h"
#include "Actions/Commands/DeleteSurfaceCommand.h"
#include "Actions/Commands/SetScrewTransformCommand.h"
#include "Actions/Commands/SetSurfaceTransformCommand.h"
#include "Environment.h"
#include "testsupport/LogCapture4cplus.h"
#include "testsupport/ModalDialogDriver.h"

#include <memory>

namespace {

using ActionsTest::Environment;
using TransformCommands = Environment;
using Actions::Commands::SetScrewTransformCommand;
using testing::ElementsAre;
using TestSupport::ModalDialogDriver;

vek::Matrix<double> shifted(double x)
{
    return vek::Matrix<double>::Translate(x, 0.0, 0.0);
}

// The factory returns a raw pointer and the unique_ptr takes ownership, so a test can call redo
// and undo itself. Such a command must not also be pushed on an undo stack, which would own it as
// well.
std::unique_ptr<SetScrewTransformCommand> screwTransform(const std::shared_ptr<Model::Dom::Screw>& screw)
{
    return std::unique_ptr<SetScrewTransformCommand>(
        Environment::factory().createCommand<SetScrewTransformCommand, Model::Dom::Screw>(screw, nullptr, false, true));
}

// isSupported asks when a guide holds the screw. "Continue editing" gives true, while Cancel and
// Escape both give false.
TEST_F(TransformCommands, MovingAHeldScrewNeedsTheUsersConsent)
{
    const auto free = addImplant("Free");
    const auto held = addImplant("Held");
    addGuide("G", {held});

    struct Case
    {
        const char* what;
        std::shared_ptr<Model::Dom::Screw> screw;
        ModalDialogDriver::Action answer;
        bool expected;
        int dialogs;
    };
    // The free screw is paired with Cancel, so a dialog that appeared by mistake would turn its
    // result false as well as raise the count.
    const Case cases[] = {
        {"no guide holds it", free, ModalDialogDriver::clickButton(QStringLiteral("Cancel")), true, 0},
        {"continue", held, ModalDialogDriver::clickButton(QStringLiteral("Continue editing")), true, 1},
        {"cancel", held, ModalDialogDriver::clickButton(QStringLiteral("Cancel")), false, 1},
        {"escape", held, ModalDialogDriver::pressEscape(), false, 1},
    };
    for (const Case& c : cases) {
        // The driver has to exist before the call, because a modal dialog blocks until something
        // answers it.
        ModalDialogDriver driver(c.answer);
        EXPECT_EQ(SetScrewTransformCommand::isSupported(c.screw), c.expected) << c.what;
        EXPECT_EQ(driver.shownCount(), c.dialogs) << c.what;
        EXPECT_TRUE(inDocument(c.screw)) << "the dialog changes nothing";
    }
}

TEST_F(TransformCommands, AScrewMoveDeletesEveryGuideHoldingItUntilUndone)
{
    const auto implant = addImplant("I");
    std::vector<std::shared_ptr<Model::Dom::Tube>> tubes;
    const auto first = addGuide("G1", {implant}, &tubes);
    // The moved implant is the second of two in G2, so a search that looked at just the first
    // screw of a guide would miss this one.
    const auto second = addGuide("G2", {addImplant("Other"), implant}, &tubes);
    // The screw is put at the old values by hand because undo restores what setOldValues was
    // given, not what the screw held before redo.
    implant->setTransform(shifted(1.0), 4.0);
    auto command = screwTransform(implant);
    command->setOldValues(shifted(1.0), 4.0);
    command->setNewValues(shifted(2.0), 7.5);
    // One child for G1 and one for G2, present before the first redo.
    ASSERT_EQ(command->childCount(), 2);
    EXPECT_TRUE(command->text().isEmpty());

    command->redo();
    EXPECT_EQ(implant->getTransform(), shifted(2.0));
    EXPECT_EQ(implant->getPositionOnCurve(), 7.5);
    for (const std::shared_ptr<Model::Item>& gone :
         {std::shared_ptr<Model::Item>(first), std::shared_ptr<Model::Item>(second)})
        EXPECT_FALSE(inDocument(gone));
    for (const auto& tube : tubes)
        EXPECT_FALSE(inDocument(tube));

    command->undo();
    EXPECT_TRUE(inDocument(first));
    EXPECT_TRUE(inDocument(second));
    for (const auto& tube : tubes)
        EXPECT_TRUE(inDocument(tube));
    EXPECT_EQ(implant->getTransform(), shifted(1.0));
    EXPECT_EQ(implant->getPositionOnCurve(), 4.0);
}

TEST_F(TransformCommands, AMoveAlreadyMadeStillDeletesTheGuidesAndRaisesTheRevision)
{
    const auto implant = addImplant("I");
    const auto guide = addGuide("G", {implant});
    // Three different places tell the outcomes apart: the screw stands at 3, the old value is 1
    // and the new one is 5.
    implant->setTransform(shifted(3.0), 2.0);
    // Read after setTransform, so the step of one checked below belongs to the redo.
    const int revision = implant->getRevision().get();
    auto command = screwTransform(implant);
    command->setOldValues(shifted(1.0), 1.0);
    command->setNewValues(shifted(5.0), 5.0);
    command->setIgnoreFirstRedo(true);
    TestSupport::LogCapture4cplus log;

    command->redo();
    EXPECT_TRUE(log.contains("Command: Redo  [ already done ]"));
    EXPECT_EQ(implant->getTransform(), shifted(3.0)) << "left as the caller set it";
    // The flag holds back the transform alone. The guide deletion and the revision step still
    // happen, so a caller that has already moved the screw leaves both to the command.
    EXPECT_FALSE(inDocument(guide));
    EXPECT_EQ(implant->getRevision().get(), revision + 1);

    // The first redo used up the flag, so the second one applies the stored value 5.
    command->undo();
    command->redo();
    EXPECT_EQ(implant->getTransform(), shifted(5.0)) << "a later redo moves the screw";
}

// A new position must be zero or more, which redo checks. An old position may be negative provided
// it was set, which undo checks.
TEST_F(TransformCommands, PositionsOnTheCurve)
{
    const auto implant = addImplant("I");
    auto atStart = screwTransform(implant);
    atStart->setOldValues(shifted(0.0), 1.0);
    atStart->setNewValues(shifted(1.0), 0.0);
    atStart->redo();
    EXPECT_EQ(implant->getPositionOnCurve(), 0.0) << "0 is a position";

    // Recorded at drag start while the screw was off the curve: restored as it was, with a warning.
    auto offCurve = screwTransform(implant);
    offCurve->setOldValues(shifted(1.0), -1.0);
    offCurve->setNewValues(shifted(2.0), 3.0);
    offCurve->redo();
    // The capture starts after the redo, so the single message counted below comes from the undo.
    TestSupport::LogCapture4cplus log;
    offCurve->undo();
    EXPECT_EQ(implant->getTransform(), shifted(1.0));
    EXPECT_LT(implant->getPositionOnCurve(), 0.0);
    EXPECT_EQ(log.find("SetScrewTransformCommand: ").size(), 1u);

    // setNewValues takes -0.5 without complaint; the redo then treats the negative position as one
    // that was not set and ends the process.
    auto negative = screwTransform(implant);
    negative->setOldValues(shifted(1.0), 1.0);
    negative->setNewValues(shifted(2.0), -0.5);
    EXPECT_DEATH(negative->redo(), "SetScrewTransformCommand: new position on curve was not set");

    // Here the old position is missing, not negative. Redo runs without it and undo is what fails,
    // whereas the explicit -1.0 above was restored.
    auto neverSet = screwTransform(implant);
    neverSet->setNewValues(shifted(2.0), 2.0);
    neverSet->redo();
    EXPECT_DEATH(neverSet->undo(), "SetScrewTransformCommand: old position on curve was not set");
}

// The abutment is made for an implant that a guide holds, but the guide stays in the document when
// the abutment moves, unlike when the implant itself moves.
TEST_F(TransformCommands, ASurfaceMoveNamesTheSurfaceAndDeletesNoGuide)
{
    const auto implant = addImplant("I");
    const auto guide = addGuide("G", {implant});
    const auto abutment = addAbutment("Abutment 36", implant);
    std::unique_ptr<Actions::Commands::SetSurfaceTransformCommand> command(
        factory().createCommand<Actions::Commands::SetSurfaceTransformCommand, Model::Dom::Surface>(abutment, nullptr,
                                                                                                    false, true));
    EXPECT_EQ(command->text(), QStringLiteral("transform \"Abutment 36\""));
    // The old value is read from the abutment before the move; the last check shows that it was a
    // default-constructed matrix.
    command->setOldTransformValue(abutment->getTransform());
    command->setNewTransformValue(shifted(4.0));
    command->redo();
    EXPECT_EQ(abutment->getTransform(), shifted(4.0));
    EXPECT_TRUE(inDocument(guide));
    command->undo();
    EXPECT_EQ(abutment->getTransform(), vek::Matrix<double>());
}

TEST_F(TransformCommands, AChangedObjectIsSelectedBeforeTheOldOneLeaves)
{
    const auto old = addNerve("Old nerve");
    // The replacement starts outside the document, so redo has to add it, which shows up as
    // "+New".
    const auto replacement = make<Model::Dom::DistanceMeasurement2D, vantorel::DistanceMeasurement2d>("New");
    // Nerves have no deletion of their own; replacing one needs a registration for its class.
    factory()
        .registerCommand<Actions::Commands::DeleteCommand, Model::Dom::Nerve,
                         Actions::Commands::DeleteSurfaceCommand>();
    selection().select(old);
    Actions::Commands::ChangeObjectCommand command(old, replacement, nullptr);
    EXPECT_EQ(command.text(), QStringLiteral("change \"Old nerve\""));

    // Created after the select call above, so that selection is missing from the first list.
    Recorder recorder;
    command.redo();
    // The new object is selected even before it is added, so the selection has already moved on
    // when the old one is removed. Undo swaps the objects back without a selection event.
    EXPECT_THAT(recorder.take(), ElementsAre("select New", "-Old nerve", "+New"));
    command.undo();
    EXPECT_THAT(recorder.take(), ElementsAre("-New", "+Old nerve"));
}

TEST_F(TransformCommands, AScrewReplacementDeletesTheOldGroupAndGuidesThenAddsTheNewScrew)
{
    const auto old = addImplant("Old");
    addRestorativeSpace("Old space", old);
    addGuide("G", {old});
    const auto replacement = make<Model::Dom::Implant, vantorel::Implant>("New");
    const auto space = make<Model::Dom::RestorativeSpace, vantorel::RestorativeSpace>("New space");
    selection().select(old);

    Actions::Commands::ChangeScrewCommand command(old, nullptr);
    command.setNewScrew(replacement, space);
    // The first pair stays in force: the recorded names below are "New" and "New space", never the
    // ignored ones.
    command.setNewScrew(make<Model::Dom::Implant, vantorel::Implant>("Ignored"),
                        make<Model::Dom::RestorativeSpace, vantorel::RestorativeSpace>("Ignored space"));
    // The deletion of the old screw, the deletion of guide G and the creation of the new screw.
    ASSERT_EQ(command.childCount(), 3);
    EXPECT_EQ(command.text(), QStringLiteral("change \"Old\""));

    Recorder recorder;
    command.redo();
    // Selection comes last here, while ChangeObjectCommand selects first. Undo walks the removals
    // and additions backwards: "+New", "+New space" turns into "-New space", "-New", and so on
    // until "+Old".
    EXPECT_THAT(recorder.take(),
                ElementsAre("-Old", "-Old space", "-G", "-G tube 1", "+New", "+New space", "select New"));
    command.undo();
    EXPECT_THAT(recorder.take(),
                ElementsAre("-New space", "-New", "+G tube 1", "+G", "+Old space", "+Old", "select Old"))
        << "the old screw was selected at redo";

    const auto unheld = addFixationScrew("Pin");
    Actions::Commands::ChangeScrewCommand plain(unheld, nullptr);
    plain.setNewScrew(make<Model::Dom::FixationScrew, vantorel::Fixation>("Pin 2"),
                      make<Model::Dom::RestorativeSpace, vantorel::RestorativeSpace>("Space"));
    EXPECT_EQ(plain.childCount(), 2) << "without guides: the deletion and the creation";
}

} // namespace

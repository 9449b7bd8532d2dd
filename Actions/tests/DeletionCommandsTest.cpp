/*
 * Checks which commands a deletion gathers for the objects that depend on the deleted one, and in
 * what order they run. The child commands exist as soon as the command is made, so the tests put
 * dependents into the document first and then ask for the deletion. Redo and undo are followed
 * through a Recorder, which sees what really enters and leaves the document. Further tests cover
 * what undo restores besides presence: the selection and the end points of a measurement.
 */
#include "Actions/Commands/DeleteCommand.h"
#include "Actions/Commands/DeleteSurfaceCommand.h"
#include "Environment.h"
#include "testsupport/LogCapture4cplus.h"

#include <QSignalSpy>

#include <algorithm>
#include <memory>

namespace {

using ActionsTest::Environment;
using DeletionCommands = Environment;
using Actions::Commands::DeleteCommand;
using testing::ElementsAre;
using testing::UnorderedElementsAre;

std::unique_ptr<DeleteCommand> deletion(const std::shared_ptr<Model::Item>& item)
{
    // Goes through the factory of the started application, so the item's class decides which
    // deletion is made. With the last argument true, a class without an entry ends the process
    // instead of giving null.
    return std::unique_ptr<DeleteCommand>(Environment::factory().createCommand<DeleteCommand>(item, nullptr, true));
}

// Lists direct children only; for a deeper level, pass the child itself.
std::vector<std::string> childTexts(const QUndoCommand& command)
{
    std::vector<std::string> texts;
    for (int i = 0; i < command.childCount(); ++i)
        texts.push_back(command.child(i)->text().toStdString());
    return texts;
}

TEST_F(DeletionCommands, EachClassNamesItsObjectInTheUndoText)
{
    const auto implant = addImplant("Implant 36");
    const std::vector<std::pair<std::shared_ptr<Model::Item>, std::string>> cases = {
        {implant, "delete implant \"Implant 36\""},
        {addFixationScrew("Pin 1"), "delete \"Pin 1\""},
        {addRestorativeSpace("Space 36", implant), "delete \"Space 36\""},
        {addAbutment("Abutment 36", implant), "delete \"Abutment 36\""},
        {addGuide("Guide", {}), "delete VANTOREL Guide \"Guide\""},
        {add<Model::Dom::Tube, vantorel::Tube>("Tube"), "delete \"Tube\""},
        {addMeasurement3D("Gap", nullptr, nullptr), "delete measurement \"Gap\""},
        {add<Model::Dom::DistanceMeasurement2D, vantorel::DistanceMeasurement2d>("Width"), "delete \"Width\""},
    };
    // The deletions are only created and dropped, never redone, so the objects stay in the
    // document throughout.
    for (const auto& c : cases)
        EXPECT_EQ(deletion(c.first)->text().toStdString(), c.second);
}

TEST_F(DeletionCommands, AnImplantGoesWithItsGroupAndComesBackInTheReverseOrder)
{
    const auto nerve = addNerve("Nerve");
    const auto implant = addImplant("I");
    const auto space = addRestorativeSpace("S", implant);
    const auto abutment = addAbutment("A", implant);
    addMeasurement3D("mI", implant, nerve);
    addMeasurement3D("mS", nerve, space); // only the second end point lies on the space
    addMeasurement3D("mA", abutment, nerve);
    // This measurement and the flat one touch no member of the implant's group, so neither name
    // may turn up in the events below.
    addMeasurement3D("elsewhere", nerve, nerve);
    add<Model::Dom::DistanceMeasurement2D, vantorel::DistanceMeasurement2d>("flat");

    auto command = deletion(implant);
    Recorder recorder;
    command->redo();
    // Each object is followed by the measurements lying on it before the next member of the group
    // goes. Undo is the exact mirror: "mA" returns before the abutment "A" it is attached to, and
    // the implant comes last.
    EXPECT_THAT(recorder.take(), ElementsAre("-I", "-mI", "-S", "-mS", "-A", "-mA"));
    command->undo();
    EXPECT_THAT(recorder.take(), ElementsAre("+mA", "+A", "+mS", "+S", "+mI", "+I"));
    command->redo();
    EXPECT_THAT(recorder.take(), ElementsAre("-I", "-mI", "-S", "-mS", "-A", "-mA")) << "redo after undo";
}

TEST_F(DeletionCommands, AGuidesTubesFollowItsMeasurementsInTubeOrder)
{
    std::vector<std::shared_ptr<Model::Dom::Tube>> tubes;
    const auto guide = addGuide("G", {addImplant("I1"), addImplant("I2"), addImplant("I3")}, &tubes);
    addMeasurement3D("on guide", guide, nullptr);
    // The list was filled in screw order, so index 1 is "G tube 2".
    addMeasurement3D("on tube 2", nullptr, tubes[1]);

    auto command = deletion(guide);
    EXPECT_THAT(childTexts(*command), ElementsAre("delete measurement \"on guide\"", "delete \"G tube 1\"",
                                                  "delete \"G tube 2\"", "delete \"G tube 3\""));
    // Child 0 is the guide's own measurement, which shifts tube 2 to child 2.
    EXPECT_THAT(childTexts(*command->child(2)), ElementsAre("delete measurement \"on tube 2\""));
    Recorder recorder;
    command->redo();
    command->undo();
    const std::vector<std::string> events = recorder.take();
    EXPECT_EQ(events.back(), "+G") << "the tubes come back before the guide";
}

TEST_F(DeletionCommands, AnExpiredTubeReferenceIsSkippedWithAWarning)
{
    std::vector<std::shared_ptr<Model::Dom::Tube>> tubes;
    const auto guide = addGuide("G", {addImplant("I1"), addImplant("I2")}, &tubes);
    // The tube deleted on its own, its deletion since dropped from the undo history.
    document().getIndex().remove(tubes[0]);
    // Drops the strong reference held by the test, so the tube is destroyed while the guide still
    // lists two references, the first of them expired.
    tubes.erase(tubes.begin());
    ASSERT_EQ(guide->getTubes().size(), 2u);

    TestSupport::LogCapture4cplus log;
    auto command = deletion(guide);
    EXPECT_THAT(childTexts(*command), ElementsAre("delete \"G tube 2\""));
    EXPECT_EQ(log.find("DeleteVantorelGuideCommand: ").size(), 1u);
}

TEST_F(DeletionCommands, UndoReselectsTheObjectOnlyIntoAnEmptySelection)
{
    const auto other = addNerve("Other");
    auto command = deletion(addFixationScrew("Pin"));
    const auto pin = std::static_pointer_cast<Model::Dom::Object>(command->getItem());

    // Selected only after the command was made, so the command has to note the selection at redo,
    // not at construction.
    selection().select(pin);
    command->redo();
    EXPECT_EQ(selection().getSelectedObject(), nullptr);
    command->undo();
    EXPECT_EQ(selection().getSelectedObject(), pin) << "it was the selected object";

    // The undo above selected the pin again, so this redo does see it selected; only the new
    // selection made meanwhile keeps undo from restoring it.
    command->redo();
    selection().select(other);
    command->undo();
    EXPECT_EQ(selection().getSelectedObject(), other) << "the user's new selection stays";

    // Now the other object is the selected one at redo, so undo has no reason to select the pin.
    command->redo();
    command->undo();
    EXPECT_NE(selection().getSelectedObject(), pin) << "not selected at the last redo";
}

TEST_F(DeletionCommands, AMeasurementComesBackWithItsEndPointsAsAtTheLastRedo)
{
    const auto first = addNerve("First");
    const auto second = addNerve("Second");
    const auto measurement = addMeasurement3D("Gap", first, second);
    const Model::Dom::PointOnObject start = measurement->getPoint(0);
    const Model::Dom::PointOnObject end = measurement->getPoint(1);
    auto command = deletion(measurement);

    command->redo();
    // Both end points are disturbed while the measurement is out of the document, so the checks
    // below pass only if undo writes them back and does not merely add the object again.
    measurement->setPoint(0, Model::Dom::PointOnObject{vek::Point<double, 3>(9, 9, 9), {}});
    measurement->setPointObject(1, nullptr);
    command->undo();

    EXPECT_TRUE(inDocument(measurement));
    EXPECT_EQ(measurement->getPoint(0), start);
    EXPECT_EQ(measurement->getPoint(1), end);
    EXPECT_EQ(measurement->getPoint(0).object.lock(), first);
    EXPECT_EQ(measurement->getPoint(1).object.lock(), second);
}

TEST_F(DeletionCommands, AMeasurementWithinTheGroupIsDeletedTwiceAndHeldOnceAfterUndo)
{
    const auto implant = addImplant("I");
    const auto space = addRestorativeSpace("S", implant);
    // It lies on both the implant and its space, so each of their deletions carries a child
    // command for it.
    const auto measurement = addMeasurement3D("Between", implant, space);
    auto command = deletion(implant);
    ASSERT_THAT(childTexts(*command), ElementsAre("delete measurement \"Between\"", "delete \"S\""));
    ASSERT_THAT(childTexts(*command->child(1)), ElementsAre("delete measurement \"Between\""));

    Recorder recorder;
    // The removals run as I, Between, S and then Between once more, with the last finding nothing
    // left to remove. Undo likewise meets the measurement twice but must add it only once.
    command->redo();
    command->undo();
    EXPECT_EQ(std::count(recorder.events.begin(), recorder.events.end(), "-Between"), 1)
        << "the second removal changes nothing";
    EXPECT_EQ(std::count(recorder.events.begin(), recorder.events.end(), "+Between"), 1);
    // Counting entries also catches a duplicate that was added without a signal.
    const auto held = document().getIndex().getItems();
    EXPECT_EQ(std::count(held.begin(), held.end(), std::shared_ptr<Model::Item>(measurement)), 1);
    EXPECT_EQ(measurement->getPoint(1).object.lock(), space);
}

TEST_F(DeletionCommands, ASurfaceWithoutMeasurementsAndAScrewWithoutSpaceHaveNoChildren)
{
    // Built directly, not through the factory, to look at the general surface deletion itself: the
    // nerve has no measurement, so there is nothing to gather.
    EXPECT_EQ(Actions::Commands::DeleteSurfaceCommand(addNerve("Plain"), nullptr).childCount(), 0);
    const auto pin = addFixationScrew("Pin");
    const auto nerve = addNerve("Nerve");
    addMeasurement3D("m", pin, nerve);
    EXPECT_THAT(childTexts(*deletion(pin)), ElementsAre("delete measurement \"m\""));
}

} // namespace

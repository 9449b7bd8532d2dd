/*
 * Exercises the commands that set one property of an object: visibility, opacity, and the end
 * points of 2D and 3D measurements. Tests create objects through the shared environment, give a
 * command its values, call redo and undo directly with no undo stack between, and read the object
 * back. The values must be in place before redo, which applies the new one; undo brings back the
 * old. Wrong input ends the process, and since a death check runs in a child process, the objects
 * and commands stay usable afterwards.
 */
#include "Actions/Commands/SetDistanceMeasurement2DPointCommand.h"
#include "Actions/Commands/SetDistanceMeasurement3DPointCommand.h"
#include "Actions/Commands/SetOpacityCommand.h"
#include "Actions/Commands/SetVisibilityCommand.h"
#include "Environment.h"

#include <memory>

namespace {

using ActionsTest::Environment;
using PropertyCommands = Environment;
using namespace Actions::Commands;
using Point = vek::Point<double, 3>;

// Redo raises the revision by one and undo takes it back, here 5 to 6 to 5, so an undone change
// leaves no trace in the count.
TEST_F(PropertyCommands, HidingAndShowing)
{
    const auto nerve = addNerve("Nerve");
    ASSERT_TRUE(nerve->isVisible());
    nerve->getRevision().set(5);
    SetVisibilityCommand command(nerve, nullptr);
    // Before a value is given the text reads "show"; afterwards it follows the value passed to
    // setVisibleValue.
    EXPECT_EQ(command.text(), QStringLiteral("show \"Nerve\""));
    command.setVisibleValue(false);
    EXPECT_EQ(command.text(), QStringLiteral("hide \"Nerve\""));

    command.redo();
    EXPECT_FALSE(nerve->isVisible());
    EXPECT_EQ(nerve->getRevision().get(), 6);
    command.undo();
    EXPECT_TRUE(nerve->isVisible());
    EXPECT_EQ(nerve->getRevision().get(), 5);

    // The undo has made the nerve visible again, so true equals its current value and is refused.
    EXPECT_DEATH(command.setVisibleValue(true),
                 "SetVisibilityCommand: wrong new visibility value \\(same\\) for the object!");
    EXPECT_DEATH(SetVisibilityCommand(nullptr, nullptr), "SetVisibilityCommand: object to set visibility is null!");
}

TEST_F(PropertyCommands, OpacityValuesMustDifferAndAreKeptInSinglePrecision)
{
    const auto nerve = addNerve("Nerve");
    {
        SetOpacityCommand command(nerve, nullptr);
        EXPECT_EQ(command.text(), QStringLiteral("set opacity for \"Nerve\""));
        command.setOpacityValues(0.3, 0.7);
        command.redo();
        // 0.7 has no exact binary form, so the expected value takes the same trip through float; a
        // comparison with plain 0.7 would fail.
        EXPECT_EQ(nerve->getOpacity(), static_cast<double>(0.7f));
        command.undo();
        EXPECT_EQ(nerve->getOpacity(), static_cast<double>(0.3f));
    }
    // Zero is accepted as a real old value. 0.25 is exact in float, so this check needs no cast.
    SetOpacityCommand fromZero(nerve, nullptr);
    fromZero.setOpacityValues(0.0, 0.25);
    fromZero.redo();
    EXPECT_EQ(nerve->getOpacity(), 0.25);

    for (const double value : {0.5, 0.0}) {
        SetOpacityCommand equal(nerve, nullptr);
        EXPECT_DEATH(equal.setOpacityValues(value, value),
                     "SetOpacityCommand: old and new opacity values must be different!")
            << value;
    }
}

TEST_F(PropertyCommands, OnlyEndPointsZeroAndOneExist)
{
    const auto flat = add<Model::Dom::DistanceMeasurement2D, vantorel::DistanceMeasurement2d>("Flat");
    const auto spatial = addMeasurement3D("Spatial", nullptr, nullptr);
    SetDistanceMeasurement2DPointCommand flatCommand(flat, nullptr);
    SetDistanceMeasurement3DPointCommand spatialCommand(spatial, nullptr);
    for (const int index : {0, 1}) {
        flatCommand.setPointIndex(index);
        spatialCommand.setPointIndex(index);
    }
    // 2 is one past the last valid index and -1 is one before the first.
    for (const int index : {2, -1}) {
        EXPECT_DEATH(flatCommand.setPointIndex(index),
                     "SetDistanceMeasurement2DPointCommand: invalid measurement point!");
        EXPECT_DEATH(spatialCommand.setPointIndex(index),
                     "SetDistanceMeasurement3DPointCommand: invalid measurement point!");
    }
}

TEST_F(PropertyCommands, OnlyPointCommandsLeaveAFlaggedFirstRedoAlone)
{
    const auto nerve = addNerve("Nerve");
    const auto flat = add<Model::Dom::DistanceMeasurement2D, vantorel::DistanceMeasurement2d>("Flat");
    const auto spatial = addMeasurement3D("Spatial", nullptr, nullptr);
    const Model::Dom::PointOnSlice oldFlat{Point(0, 0, 0), 1.0};
    const Model::Dom::PointOnSlice newFlat{Point(4, 0, 0), 1.0};
    const Model::Dom::PointOnObject oldSpatial{Point(1, 2, 3), {}};
    const Model::Dom::PointOnObject newSpatial{Point(5, 5, 5), nerve};
    flat->setPoint(1, oldFlat);
    spatial->setPoint(0, oldSpatial);

    SetVisibilityCommand visibility(nerve, nullptr);
    visibility.setVisibleValue(false);
    SetOpacityCommand opacity(nerve, nullptr);
    opacity.setOpacityValues(1.0, 0.5);
    SetDistanceMeasurement2DPointCommand flatPoint(flat, nullptr);
    flatPoint.setPointIndex(1);
    flatPoint.setOldPoint(oldFlat);
    flatPoint.setNewPoint(newFlat);
    // No index is set on this command; the checks below find its effect on point 0.
    SetDistanceMeasurement3DPointCommand spatialPoint(spatial, nullptr);
    spatialPoint.setOldPoint(oldSpatial);
    spatialPoint.setNewPoint(newSpatial);
    // Read after the setPoint calls above, so the differences checked later come from the commands
    // alone.
    const int flatRevision = flat->getRevision().get();

    for (Command* command : std::initializer_list<Command*>{&visibility, &opacity, &flatPoint, &spatialPoint}) {
        // Visibility and opacity apply their values in spite of the flag. The point commands leave
        // the point where it is, yet the 2D one still counts a revision.
        command->setIgnoreFirstRedo(true);
        command->redo();
    }
    EXPECT_FALSE(nerve->isVisible());
    EXPECT_EQ(nerve->getOpacity(), 0.5);
    EXPECT_EQ(flat->getPoint(1), oldFlat) << "the caller already moved it";
    EXPECT_EQ(spatial->getPoint(0), oldSpatial);
    EXPECT_EQ(flat->getRevision().get(), flatRevision + 1);

    flatPoint.undo();
    spatialPoint.undo();
    EXPECT_EQ(flat->getRevision().get(), flatRevision);
    // The flag covers one redo: the flat point stayed at x = 0 the first time and goes to x = 4
    // now.
    flatPoint.redo();
    spatialPoint.redo();
    EXPECT_EQ(flat->getPoint(1), newFlat);
    EXPECT_EQ(spatial->getPoint(0), newSpatial);
    spatialPoint.undo();
    EXPECT_EQ(spatial->getPoint(0), oldSpatial);
}

} // namespace

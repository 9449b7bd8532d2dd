/*
 * Builds the undoable move of a measurement's end point, in 2D or 3D. The four constructors go
 * through one template, which checks the measurement, gets the command from the factory, and fills
 * in the index, the old point and the new point. Whether an old point is passed decides both where
 * undo returns to and whether the first redo is skipped.
 */
#include "Actions/SetMeasurementPointAction.h"

#include "Actions/CommandFactory.h"
#include "Actions/Commands/SetDistanceMeasurement2DPointCommand.h"
#include "Actions/Commands/SetDistanceMeasurement3DPointCommand.h"
#include "Logger/Log.h"
#include "Model/Dom/DistanceMeasurement2D.h"
#include "Model/Dom/DistanceMeasurement3D.h"

#include <memory>
#include <type_traits>

namespace Actions {

namespace {

// The point command for the end point; without an old point the measurement's current one is read, with one the
// move counts as already made.
template <class CommandClass, class Measurement, class Point>
Commands::Command* createPointCommand(const std::shared_ptr<Measurement>& measurement, int index,
                                      const std::enable_if_t<true, Point>* oldPoint, const Point& newPoint)
{
    // This check has to come first, because the measurement is dereferenced below when no old
    // point was given.
    if (!measurement)
        LOGGER_FATAL_ABORT("SetMeasurementPointAction", "null object received!");
    // The unique_ptr frees the command if reading or setting a point throws; release hands it on
    // once it is complete.
    std::unique_ptr<CommandClass> command(
        Action::getCommandFactory()->createCommand<CommandClass>(measurement, nullptr, true));
    command->setPointIndex(index);
    // The current point is read here, while the action is built, not when it is performed. If x is
    // 0 now and something moves it to 3 before perform, undo still goes back to 0.
    command->setOldPoint(oldPoint ? *oldPoint : measurement->getPoint(index));
    command->setNewPoint(newPoint);
    // Pushing a command runs its redo, which would set the point a second time after the caller's
    // own move.
    if (oldPoint)
        command->setIgnoreFirstRedo(true);
    return command.release();
}

} // namespace

SetMeasurementPointAction::SetMeasurementPointAction(std::shared_ptr<Model::Dom::DistanceMeasurement3D> measurement,
                                                     int index, const Model::Dom::PointOnObject& newPoint)
{
    // A bare nullptr compiles here because the oldPoint parameter's type is wrapped in enable_if_t
    // and so takes no part in deduction: Point is deduced from newPoint alone.
    setCommand(
        createPointCommand<Commands::SetDistanceMeasurement3DPointCommand>(measurement, index, nullptr, newPoint));
}

SetMeasurementPointAction::SetMeasurementPointAction(std::shared_ptr<Model::Dom::DistanceMeasurement3D> measurement,
                                                     int index, const Model::Dom::PointOnObject& oldPoint,
                                                     const Model::Dom::PointOnObject& newPoint)
{
    // The address is never null, so this form always takes the path for a move already made.
    setCommand(
        createPointCommand<Commands::SetDistanceMeasurement3DPointCommand>(measurement, index, &oldPoint, newPoint));
}

SetMeasurementPointAction::SetMeasurementPointAction(std::shared_ptr<Model::Dom::DistanceMeasurement2D> measurement,
                                                     int index, const Model::Dom::PointOnSlice& newPoint)
{
    setCommand(
        createPointCommand<Commands::SetDistanceMeasurement2DPointCommand>(measurement, index, nullptr, newPoint));
}

SetMeasurementPointAction::SetMeasurementPointAction(std::shared_ptr<Model::Dom::DistanceMeasurement2D> measurement,
                                                     int index, const Model::Dom::PointOnSlice& oldPoint,
                                                     const Model::Dom::PointOnSlice& newPoint)
{
    setCommand(
        createPointCommand<Commands::SetDistanceMeasurement2DPointCommand>(measurement, index, &oldPoint, newPoint));
}

SetMeasurementPointAction::~SetMeasurementPointAction() = default;

bool SetMeasurementPointAction::isSupported(std::shared_ptr<Model::Dom::DistanceMeasurement> measurement)
{
    const CommandFactory* factory = getCommandFactory();
    // The argument has the common base type, so both registrations are asked; either one is
    // enough.
    return factory->isRegistered<Commands::SetDistanceMeasurement3DPointCommand>(measurement) ||
           factory->isRegistered<Commands::SetDistanceMeasurement2DPointCommand>(measurement);
}

} // namespace Actions

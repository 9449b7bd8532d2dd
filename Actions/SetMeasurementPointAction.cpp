#include "Actions/SetMeasurementPointAction.h"

#include "Actions/CommandFactory.h"
#include "Actions/Commands/SetDistanceMeasurement2DPointCommand.h"
#include "Actions/Commands/SetDistanceMeasurement3DPointCommand.h"
#include "Logger/Log.h"
#include "Model/Dom/DistanceMeasurement2D.h"
#include "Model/Dom/DistanceMeasurement3D.h"

namespace Actions {

namespace {

template <class CommandClass, class Measurement>
std::unique_ptr<CommandClass> createPointCommand(const std::shared_ptr<Measurement>& measurement, int index)
{
    if (!measurement)
        LOGGER_FATAL_ABORT("SetMeasurementPointAction", "null object received!");
    std::unique_ptr<CommandClass> command(
        Action::getCommandFactory()->createCommand<CommandClass>(measurement, nullptr, true));
    command->setPointIndex(index);
    return command;
}

} // namespace

SetMeasurementPointAction::SetMeasurementPointAction(std::shared_ptr<Model::Dom::DistanceMeasurement3D> measurement,
                                                     int index, const Model::Dom::PointOnObject& newPoint)
{
    auto command = createPointCommand<Commands::SetDistanceMeasurement3DPointCommand>(measurement, index);
    command->setOldPoint(measurement->getPoint(index));
    command->setNewPoint(newPoint);
    setCommand(command.release());
}

SetMeasurementPointAction::SetMeasurementPointAction(std::shared_ptr<Model::Dom::DistanceMeasurement3D> measurement,
                                                     int index, const Model::Dom::PointOnObject& oldPoint,
                                                     const Model::Dom::PointOnObject& newPoint)
{
    auto command = createPointCommand<Commands::SetDistanceMeasurement3DPointCommand>(measurement, index);
    command->setOldPoint(oldPoint);
    command->setNewPoint(newPoint);
    command->setIgnoreFirstRedo(true);
    setCommand(command.release());
}

SetMeasurementPointAction::SetMeasurementPointAction(std::shared_ptr<Model::Dom::DistanceMeasurement2D> measurement,
                                                     int index, const Model::Dom::PointOnSlice& newPoint)
{
    auto command = createPointCommand<Commands::SetDistanceMeasurement2DPointCommand>(measurement, index);
    command->setOldPoint(measurement->getPoint(index));
    command->setNewPoint(newPoint);
    setCommand(command.release());
}

SetMeasurementPointAction::SetMeasurementPointAction(std::shared_ptr<Model::Dom::DistanceMeasurement2D> measurement,
                                                     int index, const Model::Dom::PointOnSlice& oldPoint,
                                                     const Model::Dom::PointOnSlice& newPoint)
{
    auto command = createPointCommand<Commands::SetDistanceMeasurement2DPointCommand>(measurement, index);
    command->setOldPoint(oldPoint);
    command->setNewPoint(newPoint);
    command->setIgnoreFirstRedo(true);
    setCommand(command.release());
}

SetMeasurementPointAction::~SetMeasurementPointAction() = default;

bool SetMeasurementPointAction::isSupported(std::shared_ptr<Model::Dom::DistanceMeasurement> measurement)
{
    const CommandFactory* factory = getCommandFactory();
    return factory->isRegistered<Commands::SetDistanceMeasurement3DPointCommand>(measurement) ||
           factory->isRegistered<Commands::SetDistanceMeasurement2DPointCommand>(measurement);
}

} // namespace Actions

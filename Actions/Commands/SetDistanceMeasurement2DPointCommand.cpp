/*
 * Swaps one end point between two stored values, with the revision handled by the base class;
 * index and both points must be set before the command runs, since their defaults are not checked.
 */
#include "Actions/Commands/SetDistanceMeasurement2DPointCommand.h"

#include "Logger/Log.h"
#include "Model/Dom/DistanceMeasurement2D.h"

namespace Actions {
namespace Commands {

SetDistanceMeasurement2DPointCommand::SetDistanceMeasurement2DPointCommand(
    std::shared_ptr<Model::Dom::DistanceMeasurement2D> measurement, Command* parent)
    : ModifyItemCommand(measurement, parent), m_measurement(std::move(measurement))
{
    setText(QObject::tr("move measurement point of \"%1\"").arg(m_measurement->getName()));
}

SetDistanceMeasurement2DPointCommand::~SetDistanceMeasurement2DPointCommand() = default;

void SetDistanceMeasurement2DPointCommand::setPointIndex(int index)
{
    // The cast turns a negative index into a huge one, so a single comparison rejects both sides:
    // -1 becomes 4294967295, and 2 fails too.
    if (static_cast<unsigned>(index) >= 2u)
        LOGGER_FATAL_ABORT("SetDistanceMeasurement2DPointCommand", "invalid measurement point!");
    m_index = index;
}

void SetDistanceMeasurement2DPointCommand::redoCommand()
{
    if (!isIgnoreFirstRedo())
        m_measurement->setPoint(m_index, m_newPoint);
    ModifyItemCommand::redoCommand();
}

void SetDistanceMeasurement2DPointCommand::undoCommand()
{
    // Reverse of redo: the revision goes back first, then the point.
    ModifyItemCommand::undoCommand();
    m_measurement->setPoint(m_index, m_oldPoint);
}

} // namespace Commands
} // namespace Actions

/*
 * Keeps the old and new position of one end point and writes the matching one on undo or redo;
 * which end is meant comes from the index, 0 unless it is set.
 */
#include "Actions/Commands/SetDistanceMeasurement3DPointCommand.h"

#include "Logger/Log.h"
#include "Model/Dom/DistanceMeasurement3D.h"

namespace Actions {
namespace Commands {

SetDistanceMeasurement3DPointCommand::SetDistanceMeasurement3DPointCommand(
    std::shared_ptr<Model::Dom::DistanceMeasurement3D> measurement, Command* parent)
    : ModifyItemCommand(measurement, parent), m_measurement(std::move(measurement))
{
    setText(QObject::tr("move measurement point of \"%1\"").arg(m_measurement->getName()));
}

SetDistanceMeasurement3DPointCommand::~SetDistanceMeasurement3DPointCommand() = default;

void SetDistanceMeasurement3DPointCommand::setPointIndex(int index)
{
    // As unsigned, -1 is far above 2, so this one test leaves only 0 and 1.
    if (static_cast<unsigned>(index) >= 2u)
        LOGGER_FATAL_ABORT("SetDistanceMeasurement3DPointCommand", "invalid measurement point!");
    m_index = index;
}

void SetDistanceMeasurement3DPointCommand::redoCommand()
{
    // Skipping the write affects the point alone; the revision is still raised below.
    if (!isIgnoreFirstRedo())
        m_measurement->setPoint(m_index, m_newPoint);
    ModifyItemCommand::redoCommand();
}

void SetDistanceMeasurement3DPointCommand::undoCommand()
{
    ModifyItemCommand::undoCommand();
    // Written whatever the ignore flag says, so the old point is needed even when the caller made
    // the move itself.
    m_measurement->setPoint(m_index, m_oldPoint);
}

} // namespace Commands
} // namespace Actions

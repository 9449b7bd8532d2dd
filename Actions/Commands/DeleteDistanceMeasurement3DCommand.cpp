/*
 * Deletes a 3D measurement and remembers its end points for undo.
 */
#include "Actions/Commands/DeleteDistanceMeasurement3DCommand.h"

#include "Model/Dom/DistanceMeasurement3D.h"

namespace Actions {
namespace Commands {

// The base is initialized first and gets a copy, so the pointer is moved into the member only
// after that.
DeleteDistanceMeasurement3DCommand::DeleteDistanceMeasurement3DCommand(
    std::shared_ptr<Model::Dom::DistanceMeasurement3D> measurement, Command* parent)
    : DeleteObjectCommand(measurement, parent), m_measurement(std::move(measurement))
{
    setText(QObject::tr("delete measurement \"%1\"").arg(m_measurement->getName()));
}

DeleteDistanceMeasurement3DCommand::~DeleteDistanceMeasurement3DCommand() = default;

void DeleteDistanceMeasurement3DCommand::redoCommand()
{
    // Read anew on each redo, before the removal, so point changes made since construction are
    // kept.
    m_first = m_measurement->getPoint(0);
    m_second = m_measurement->getPoint(1);
    DeleteObjectCommand::redoCommand();
}

void DeleteDistanceMeasurement3DCommand::undoCommand()
{
    DeleteObjectCommand::undoCommand();
    m_measurement->setPoint(0, m_first);
    m_measurement->setPoint(1, m_second);
}

} // namespace Commands
} // namespace Actions

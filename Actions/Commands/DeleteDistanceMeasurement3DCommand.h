#pragma once

#include "Actions/Commands/DeleteObjectCommand.h"
#include "ActionsExport.h"
#include "Model/Dom/PointOnObject.h"

#include <memory>

namespace Model {
namespace Dom {
class DistanceMeasurement3D;
}
} // namespace Model

namespace Actions {
namespace Commands {

// Deletes a 3D measurement; undo puts back both end points as they were at the last redo, with the same surface
// references. Text "delete measurement "<name>"".
class ACTIONS_EXPORT DeleteDistanceMeasurement3DCommand : public DeleteObjectCommand
{
public:
    DeleteDistanceMeasurement3DCommand(std::shared_ptr<Model::Dom::DistanceMeasurement3D> measurement, Command* parent);
    ~DeleteDistanceMeasurement3DCommand() override;

protected:
    void redoCommand() override;
    void undoCommand() override;

private:
    std::shared_ptr<Model::Dom::DistanceMeasurement3D> m_measurement;
    Model::Dom::PointOnObject m_first;
    Model::Dom::PointOnObject m_second;
};

} // namespace Commands
} // namespace Actions

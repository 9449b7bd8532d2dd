#pragma once

#include "Actions/Commands/ModifyItemCommand.h"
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

// Moves one end point (index 0 or 1; anything else is fatal) of a 3D distance measurement. The first redo of a
// command flagged ignore-first-redo leaves the point where the caller already put it. Text "move measurement point
// of "<name>"".
class ACTIONS_EXPORT SetDistanceMeasurement3DPointCommand : public ModifyItemCommand
{
public:
    SetDistanceMeasurement3DPointCommand(std::shared_ptr<Model::Dom::DistanceMeasurement3D> measurement,
                                         Command* parent);
    ~SetDistanceMeasurement3DPointCommand() override;

    void setPointIndex(int index);
    void setOldPoint(const Model::Dom::PointOnObject& point) { m_oldPoint = point; }
    void setNewPoint(const Model::Dom::PointOnObject& point) { m_newPoint = point; }

protected:
    void redoCommand() override;
    void undoCommand() override;

private:
    std::shared_ptr<Model::Dom::DistanceMeasurement3D> m_measurement;
    Model::Dom::PointOnObject m_oldPoint;
    Model::Dom::PointOnObject m_newPoint;
    int m_index = 0;
};

} // namespace Commands
} // namespace Actions

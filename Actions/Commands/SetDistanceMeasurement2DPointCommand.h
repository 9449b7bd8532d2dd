#pragma once

#include "Actions/Commands/ModifyItemCommand.h"
#include "ActionsExport.h"
#include "Model/Dom/PointOnSlice.h"

#include <memory>

namespace Model {
namespace Dom {
class DistanceMeasurement2D;
}
} // namespace Model

namespace Actions {
namespace Commands {

// Moves one end point (index 0 or 1; anything else is fatal) of a 2D distance measurement. The first redo of a
// command flagged ignore-first-redo leaves the point where the caller already put it. Text "move measurement point
// of "<name>"".
class ACTIONS_EXPORT SetDistanceMeasurement2DPointCommand : public ModifyItemCommand
{
public:
    SetDistanceMeasurement2DPointCommand(std::shared_ptr<Model::Dom::DistanceMeasurement2D> measurement,
                                         Command* parent);
    ~SetDistanceMeasurement2DPointCommand() override;

    void setPointIndex(int index);
    void setOldPoint(const Model::Dom::PointOnSlice& point) { m_oldPoint = point; }
    void setNewPoint(const Model::Dom::PointOnSlice& point) { m_newPoint = point; }

protected:
    void redoCommand() override;
    void undoCommand() override;

private:
    std::shared_ptr<Model::Dom::DistanceMeasurement2D> m_measurement;
    Model::Dom::PointOnSlice m_oldPoint;
    Model::Dom::PointOnSlice m_newPoint;
    int m_index = 0;
};

} // namespace Commands
} // namespace Actions

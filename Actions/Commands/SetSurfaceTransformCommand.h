#pragma once

#include "Actions/Commands/ModifyItemCommand.h"
#include "ActionsExport.h"
#include "vek/math3d/Matrix.h"

#include <memory>

namespace Model {
namespace Dom {
class Surface;
}
} // namespace Model

namespace Actions {
namespace Commands {

// Moves a surface from the old to the new transform. Text "transform "<name>"".
class ACTIONS_EXPORT SetSurfaceTransformCommand : public ModifyItemCommand
{
public:
    SetSurfaceTransformCommand(std::shared_ptr<Model::Dom::Surface> surface, Command* parent);
    ~SetSurfaceTransformCommand() override;

    void setOldTransformValue(const vek::Matrix<double>& transform) { m_oldTransform = transform; }
    void setNewTransformValue(const vek::Matrix<double>& transform) { m_newTransform = transform; }

protected:
    void redoCommand() override;
    void undoCommand() override;

private:
    std::shared_ptr<Model::Dom::Surface> m_surface;
    vek::Matrix<double> m_oldTransform;
    vek::Matrix<double> m_newTransform;
};

} // namespace Commands
} // namespace Actions

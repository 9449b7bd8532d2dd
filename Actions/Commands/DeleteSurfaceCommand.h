#pragma once

#include "Actions/Commands/DeleteObjectCommand.h"
#include "ActionsExport.h"

#include <memory>

namespace Model {
namespace Dom {
class Surface;
}
} // namespace Model

namespace Actions {
namespace Commands {

// Deletes a surface together with every 3D distance measurement that has an end point on it (children, found once
// at construction, in no defined order).
class ACTIONS_EXPORT DeleteSurfaceCommand : public DeleteObjectCommand
{
public:
    DeleteSurfaceCommand(std::shared_ptr<Model::Dom::Surface> surface, Command* parent);
    ~DeleteSurfaceCommand() override;
};

} // namespace Commands
} // namespace Actions

/*
 * Collects the dependent measurements from the document index in the constructor and gives each a
 * child deletion command, so one created later is not covered.
 */
#include "Actions/Commands/DeleteSurfaceCommand.h"

#include "Actions/internal/Services.h"
#include "Model/Dom/DistanceMeasurement3D.h"
#include "Model/Dom/Surface.h"

namespace Actions {
namespace Commands {

DeleteSurfaceCommand::DeleteSurfaceCommand(std::shared_ptr<Model::Dom::Surface> surface, Command* parent)
    : DeleteObjectCommand(surface, parent)
{
    CommandFactory& factory = Internal::commandFactory();
    const auto measurements =
        Internal::document().getIndex().findAll([&surface](const std::shared_ptr<Model::Item>& item) {
            // The exact class is compared, which also makes the static cast below valid.
            if (item->metaObject() != &Model::Dom::DistanceMeasurement3D::staticMetaObject)
                return false;
            const auto* measurement = static_cast<const Model::Dom::DistanceMeasurement3D*>(item.get());
            // An expired end point locks to null and cannot match a live surface. With both ends
            // on the surface, the measurement still gets a single child.
            return measurement->getPoint(0).object.lock() == surface ||
                   measurement->getPoint(1).object.lock() == surface;
        });
    for (const std::shared_ptr<Model::Item>& measurement : measurements)
        factory.createCommand<DeleteCommand>(measurement, this, true);
}

DeleteSurfaceCommand::~DeleteSurfaceCommand() = default;

} // namespace Commands
} // namespace Actions

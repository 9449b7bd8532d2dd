/*
 * Restores which surfaces the points of a stored measurement refer to. Initialising reads the
 * stored data and asks the registry for the builder behind a point's object id. The registry's
 * callback then leaves a surface pointer in the slot with the point's index, and build copies both
 * slots into the new model object.
 */
#include "Loading/Builders/DistanceMeasurement3dBuilder.h"

#include "Logger/Log.h"
#include "Model/Dom/Surface.h"
#include "ProjectSchema/DistanceMeasurement3d.h"

namespace Loading {
namespace Builders {

std::shared_ptr<DistanceMeasurement3dBuilder> DistanceMeasurement3dBuilder::create(const vek::xstring& id,
                                                                                   std::shared_ptr<Context> context)
{
    return createInitialized<DistanceMeasurement3dBuilder>(id, std::move(context));
}

DistanceMeasurement3dBuilder::~DistanceMeasurement3dBuilder() = default;

bool DistanceMeasurement3dBuilder::initialize()
{
    if (!ObjectBuilder::initialize())
        return false;
    const vantorel::DistanceMeasurement3d& data = *getDataObject();
    for (std::size_t index = 0; index < data.Points.size(); ++index) {
        const auto& reference = data.Points[index].ObjectReference;
        // A point without a reference is free: its slot stays null, and build passes that null on.
        if (!reference)
            continue;
        if (!reference->Id.IsValid()) {
            LOGGER_WARN("DistanceMeasurement3dBuilder", "object ID is not valid for point " << index);
            return false;
        }
        // The kind is the plain Builder because a point may refer to any kind of object. With no
        // missing callback, an absent or ignored object fails validation. Two points on one object
        // make two dependencies, told apart by the captured index.
        getContext()->registry->requestDependency<Builder>(
            shared_from_this(), reference->Id.GetValue(),
            [this, index](std::shared_ptr<Builder> pointBuilder) {
                // Without a builder of the expected kind there is nothing to point at.
                if (!pointBuilder || pointBuilder->getObjects().empty())
                    return;
                m_pointSurfaces[index] =
                    std::dynamic_pointer_cast<Model::Dom::Surface>(*pointBuilder->getObjects().begin());
            },
            nullptr);
    }
    return true;
}

bool DistanceMeasurement3dBuilder::build()
{
    // Creates the model object that the loop below writes to.
    ObjectBuilder::build();
    if (isCanceled())
        return false;
    for (int index = 0; index < 2; ++index)
        getDomObject()->setPointObject(index, m_pointSurfaces[std::size_t(index)]);
    return true;
}

} // namespace Builders
} // namespace Loading

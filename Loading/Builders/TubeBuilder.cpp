/*
 * Links a tube to its screw in two stages: initialize() asks the registry for the screw's builder
 * and keeps its first object, and build() hands that object to the tube. In both, the base class
 * step runs first and its failure ends the method.
 */
#include "Loading/Builders/TubeBuilder.h"

#include "Logger/Log.h"
#include "Model/Dom/Screw.h"
#include "ProjectSchema/Tube.h"

namespace Loading {
namespace Builders {

std::shared_ptr<TubeBuilder> TubeBuilder::create(const std::string& id, std::shared_ptr<Context> context)
{
    return createInitialized<TubeBuilder>(id, std::move(context));
}

TubeBuilder::~TubeBuilder() = default;

bool TubeBuilder::initialize()
{
    if (!SurfaceBuilder::initialize())
        return false;
    const vantorel::Uuid& screwId = getDataObject()->ScrewId;
    if (!screwId.IsValid()) {
        LOGGER_WARN("TubeBuilder", "screw ID is not valid.");
        return false;
    }
    getContext()->registry->requestDependency<Builder>(
        shared_from_this(), screwId.GetValue(),
        [this](std::shared_ptr<Builder> screwBuilder) {
            // Returning here leaves m_screw null, as does the cast below for another kind of
            // object; build() then passes that null on and still succeeds.
            if (!screwBuilder || screwBuilder->getObjects().empty())
                return;
            m_screw = std::dynamic_pointer_cast<Model::Dom::Screw>(*screwBuilder->getObjects().begin());
        },
        nullptr);
    return true;
}

bool TubeBuilder::build()
{
    if (!SurfaceBuilder::build())
        return false;
    if (isCanceled())
        return false;
    getDomObject()->setScrew(m_screw);
    return true;
}

} // namespace Builders
} // namespace Loading

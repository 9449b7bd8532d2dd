/*
 * Loads a fixation screw and hangs it into its restorative space. Initialising reads the screw's
 * data and registers the space as a dependency by id; when the space has been built, the
 * registry's callback stores its model object here. Build then makes the screw and sets it on that
 * space.
 */
#include "Loading/Builders/FixationBuilder.h"

#include "Logger/Log.h"
#include "Model/Dom/RestorativeSpace.h"
#include "ProjectSchema/Fixation.h"

namespace Loading {
namespace Builders {

namespace {
const char* const kFixationBuilderClassName = "FixationBuilder";
}

std::shared_ptr<FixationBuilder> FixationBuilder::create(const vek::xstring& id, std::shared_ptr<Context> context)
{
    return createInitialized<FixationBuilder>(id, std::move(context));
}

FixationBuilder::~FixationBuilder() = default;

bool FixationBuilder::initialize()
{
    // Has to come first: it reads the data object that supplies the id below.
    if (!SurfaceBuilder::initialize())
        return false;
    const vantorel::Uuid& restorativeSpaceId = getDataObject()->RestorativeSpaceId;
    // The space is mandatory. Checking here also turns an invalid id into a failed load, where the
    // registry aborts the process on an empty one.
    if (!restorativeSpaceId.IsValid()) {
        LOGGER_WARN(kFixationBuilderClassName, "restiorative space ID is not valid.");
        return false;
    }
    // Without a missing callback, a space that is absent or ignored fails the registry's
    // validation. The registry holds this builder as the owner of the dependency, so the captured
    // pointer stays valid until the callback has run.
    getContext()->registry->requestDependency<SurfaceBuilder<Model::Dom::RestorativeSpace>>(
        shared_from_this(), restorativeSpaceId.GetValue(),
        [this](std::shared_ptr<SurfaceBuilder<Model::Dom::RestorativeSpace>> restorativeSpace) {
            if (restorativeSpace)
                m_restorativeSpace = restorativeSpace->getDomObject();
        },
        nullptr);
    return true;
}

bool FixationBuilder::build()
{
    if (!SurfaceBuilder::build())
        return false;
    // Checked before linking, so a cancelled load leaves the space without this screw.
    if (isCanceled())
        return false;
    // The id named no restorative space: a screw attached to nothing would be lost on saving.
    if (!m_restorativeSpace) {
        LOGGER_WARN(kFixationBuilderClassName, "restorative space " << getDataObject()->RestorativeSpaceId.GetValue()
                                                                    << " is not a restorative space.");
        return false;
    }
    m_restorativeSpace->setScrew(getDomObject());
    return true;
}

} // namespace Builders
} // namespace Loading

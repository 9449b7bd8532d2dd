/*
 * Gathers the teeth of a group through registry dependencies and makes each tooth refer to the
 * group. The callbacks requested in initialize() fill m_teeth, or m_notTeeth where the answer is
 * null; build() consumes both lists afterwards. Teeth are linked only after the checks for
 * cancellation and wrong ids have passed.
 */
#include "Loading/Builders/VirtualTeethGroupBuilder.h"

#include "Loading/Builders/SurfaceBuilder.h"
#include "Loading/Builders/internal/WorkSize.h"

#include "Logger/Log.h"
#include "Model/Dom/VirtualTooth.h"
#include "ProjectSchema/VirtualTeethGroup.h"
#include "ProjectSchema/VirtualTooth.h"

namespace Loading {
namespace Builders {

namespace {
const char* const kVirtualTeethGroupBuilderClassName = "VirtualTeethGroupBuilder";
}

std::shared_ptr<VirtualTeethGroupBuilder> VirtualTeethGroupBuilder::create(const std::string& id,
                                                                           std::shared_ptr<Context> context)
{
    return createInitialized<VirtualTeethGroupBuilder>(id, std::move(context));
}

VirtualTeethGroupBuilder::~VirtualTeethGroupBuilder() = default;

bool VirtualTeethGroupBuilder::initialize()
{
    if (!ObjectBuilder::initialize())
        return false;
    const std::vector<vantorel::Uuid>& teethIds = getDataObject()->TeethIds;
    m_teeth.reserve(internal::cappedReservation(teethIds.size()));
    for (const vantorel::Uuid& toothId : teethIds) {
        // One invalid id gives up the whole group, and the ids after it are not requested. An
        // empty list passes: nothing is requested here and build() has no tooth to link.
        if (!toothId.IsValid()) {
            LOGGER_WARN(kVirtualTeethGroupBuilderClassName, "virtual tooth ID is not valid.");
            return false;
        }
        // The template argument narrows the answer to builders of virtual teeth; the id is
        // captured by value for the warning in build(), where the loop variable is long gone.
        getContext()->registry->requestDependency<SurfaceBuilder<Model::Dom::VirtualTooth>>(
            shared_from_this(), toothId.GetValue(),
            [this, id = toothId.GetValue()](std::shared_ptr<SurfaceBuilder<Model::Dom::VirtualTooth>> tooth) {
                if (tooth)
                    m_teeth.push_back(tooth->getDomObject());
                else
                    m_notTeeth.push_back(id);
            },
            nullptr);
    }
    return true;
}

bool VirtualTeethGroupBuilder::build()
{
    ObjectBuilder::build();
    if (isCanceled())
        return false;
    if (!m_notTeeth.empty()) {
        LOGGER_WARN(kVirtualTeethGroupBuilderClassName,
                    "virtual tooth " << m_notTeeth.front() << " is not a virtual tooth.");
        return false;
    }
    // The teeth are complete objects by now, so the link is set from the group's side, once the
    // group's own object can be handed out.
    for (const std::shared_ptr<Model::Dom::VirtualTooth>& tooth : m_teeth)
        tooth->setGroup(getDomObject());
    return true;
}

} // namespace Builders
} // namespace Loading

/*
 * Collects the tubes that a guide lists and points each of them at the guide. initialize()
 * requests one dependency per id, the callbacks sort the answers into m_tubes and m_notTubes, and
 * build() reads both lists, so the callbacks must have run by then.
 */
#include "Loading/Builders/VantorelGuideBuilder.h"

#include "Loading/Builders/internal/WorkSize.h"

#include "Logger/Log.h"
#include "Model/Dom/Tube.h"
#include "ProjectSchema/VantorelGuide.h"

namespace Loading {
namespace Builders {

namespace {
const char* const kVantorelGuideBuilderClassName = "VantorelGuideBuilder";
}

std::shared_ptr<VantorelGuideBuilder> VantorelGuideBuilder::create(const std::string& id,
                                                                   std::shared_ptr<Context> context)
{
    return createInitialized<VantorelGuideBuilder>(id, std::move(context));
}

VantorelGuideBuilder::~VantorelGuideBuilder() = default;

bool VantorelGuideBuilder::initialize()
{
    if (!SurfaceBuilder::initialize())
        return false;
    const std::vector<vantorel::Uuid>& tubeIds = getDataObject()->TubeIds;
    // Only a head start: 10000 ids reserve 4096 places, and push_back grows the vector beyond
    // that.
    m_tubes.reserve(internal::cappedReservation(tubeIds.size()));
    for (const vantorel::Uuid& tubeId : tubeIds) {
        if (!tubeId.IsValid()) {
            LOGGER_WARN(kVantorelGuideBuilderClassName, "tube ID is not valid.");
            return false;
        }
        // The callback keeps its own copy of the id, because a null tube could not tell build()
        // which id to name.
        getContext()->registry->requestDependency<SurfaceBuilder<Model::Dom::Tube>>(
            shared_from_this(), tubeId.GetValue(),
            [this, id = tubeId.GetValue()](std::shared_ptr<SurfaceBuilder<Model::Dom::Tube>> tube) {
                if (tube)
                    m_tubes.push_back(tube->getDomObject());
                else
                    m_notTubes.push_back(id);
            },
            nullptr);
    }
    return true;
}

bool VantorelGuideBuilder::build()
{
    if (!SurfaceBuilder::build())
        return false;
    if (isCanceled())
        return false;
    // Comes before the loop, so that one wrong id fails the guide before this method has changed a
    // tube; only the first such id is logged.
    if (!m_notTubes.empty()) {
        LOGGER_WARN(kVantorelGuideBuilderClassName, "tube " << m_notTubes.front() << " is not a tube.");
        return false;
    }
    for (const std::shared_ptr<Model::Dom::Tube>& tube : m_tubes)
        tube->setVantorelGuide(getDomObject());
    return true;
}

} // namespace Builders
} // namespace Loading

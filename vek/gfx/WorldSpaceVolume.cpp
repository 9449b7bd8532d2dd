/*
 * Pairs a volume node with its transform and rejects a null node.
 */
#include "vek/gfx/WorldSpaceVolume.h"

#include <stdexcept>
#include <utility>

namespace vek {

WorldSpaceVolume::WorldSpaceVolume(std::shared_ptr<scenegraph::Volume const> ip_volume,
                                   Matrix<float> const& i_world_transform)
    : mp_volume(std::move(ip_volume)), m_worldTransform(i_world_transform)
{
    // ip_volume was moved from above, so the member is tested.
    if (!mp_volume)
        throw std::invalid_argument("ip_volume cannot be a null pointer");
}

} // namespace vek

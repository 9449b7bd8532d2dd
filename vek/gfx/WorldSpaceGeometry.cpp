/*
 * Builds the record of a geometry to draw and refuses one without a buffer, so the code that draws
 * it needs no null check.
 */
#include "vek/gfx/WorldSpaceGeometry.h"

#include <stdexcept>
#include <utility>

namespace vek {

WorldSpaceGeometry::WorldSpaceGeometry(std::shared_ptr<IGeometryBuffer> ip_geometry,
                                       Matrix<float> const& i_world_transform,
                                       std::shared_ptr<UserClipPlanes const> ip_user_clip_planes)
    : mp_geometryBuffer(std::move(ip_geometry)), m_worldTransform(i_world_transform),
      mp_userClipPlanes(std::move(ip_user_clip_planes))
{
    // Tests the member, as ip_geometry is empty after the move.
    if (!mp_geometryBuffer)
        throw std::invalid_argument("ip_geometry cannot be a null pointer");
}

} // namespace vek

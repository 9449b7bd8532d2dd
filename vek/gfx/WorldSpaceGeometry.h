#pragma once

#include "VekGfxExport.h"
#include "vek/math3d/Matrix.h"

#include <memory>

namespace vek {

class IGeometryBuffer;
class UserClipPlanes;

// An uploaded geometry with the world transform of the node drawn and the clip planes that apply, in world
// space (null: none). Copies share the buffer and the planes.
class VEKGFX_EXPORT WorldSpaceGeometry
{
public:
    // Throws std::invalid_argument for a null buffer.
    WorldSpaceGeometry(std::shared_ptr<IGeometryBuffer> ip_geometry, Matrix<float> const& i_world_transform,
                       std::shared_ptr<UserClipPlanes const> ip_user_clip_planes);

    std::shared_ptr<IGeometryBuffer> GetGeometryBuffer() const { return mp_geometryBuffer; }
    Matrix<float> const& GetWorldTransform() const { return m_worldTransform; }
    std::shared_ptr<UserClipPlanes const> GetUserClipPlanes() const { return mp_userClipPlanes; }

private:
    std::shared_ptr<IGeometryBuffer> mp_geometryBuffer;
    Matrix<float> m_worldTransform;
    std::shared_ptr<UserClipPlanes const> mp_userClipPlanes;
};

} // namespace vek

#pragma once

#include "VekGfxExport.h"
#include "vek/math3d/Matrix.h"

#include <memory>

namespace vek {

namespace scenegraph {
class Volume;
}

// A volume node with its model to world transform. Copies share the node.
class VEKGFX_EXPORT WorldSpaceVolume
{
public:
    // Throws std::invalid_argument for a null volume.
    WorldSpaceVolume(std::shared_ptr<scenegraph::Volume const> ip_volume, Matrix<float> const& i_world_transform);

    std::shared_ptr<scenegraph::Volume const> GetVolume() const { return mp_volume; }
    Matrix<float> const& GetWorldTransform() const { return m_worldTransform; }

private:
    std::shared_ptr<scenegraph::Volume const> mp_volume;
    Matrix<float> m_worldTransform;
};

} // namespace vek

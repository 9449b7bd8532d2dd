#pragma once

#include "VekGfxExport.h"
#include "vek/gfx/Ray.h"

#include <deque>
#include <memory>

namespace vek {

namespace scenegraph {
class Geometry;
}

// How a picking ray meets a scene geometry node.
class VEKGFX_EXPORT IRayIntersectionStrategy
{
public:
    virtual ~IRayIntersectionStrategy() = default;
    // Appends the hit to o_locations and returns true; on a miss appends nothing.
    virtual bool Intersects(std::deque<IntersectionLocation<float>>& o_locations, Ray<float> const& i_ray,
                            scenegraph::Geometry& i_geometry) const = 0;
};

// Tests the ray against the node's bounding box.
class VEKGFX_EXPORT RayIntersectionStgyBBox : public IRayIntersectionStrategy
{
public:
    static std::shared_ptr<RayIntersectionStgyBBox> Create();
    bool Intersects(std::deque<IntersectionLocation<float>>& o_locations, Ray<float> const& i_ray,
                    scenegraph::Geometry& i_geometry) const override;
};

} // namespace vek

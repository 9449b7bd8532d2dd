/*
 * Reduces picking to one ray-box test against the geometry's bounds, so a call appends at most one
 * location.
 */
#include "vek/gfx/RayIntersectionStgyBBox.h"

#include "vek/gfx/scenegraph/Geometry.h"

namespace vek {

std::shared_ptr<RayIntersectionStgyBBox> RayIntersectionStgyBBox::Create()
{
    return std::make_shared<RayIntersectionStgyBBox>();
}

bool RayIntersectionStgyBBox::Intersects(std::deque<IntersectionLocation<float>>& o_locations, Ray<float> const& i_ray,
                                         scenegraph::Geometry& i_geometry) const
{
    IntersectionLocation<float> location{};
    // Qualified because the member function of the same name hides the free function template.
    if (!vek::Intersects<float>(location, i_ray, i_geometry.GetBounds()))
        return false;
    o_locations.push_back(location);
    return true;
}

} // namespace vek

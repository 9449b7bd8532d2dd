/*
 * Intersects a ray with an axis-aligned box by narrowing the parameter interval common to the
 * three pairs of faces; an interval that becomes empty is a miss.
 */
#include "vek/gfx/Ray.h"

#include <algorithm>
#include <cmath>

namespace vek {

template <>
bool Intersects<float>(IntersectionLocation<float>& o_location, Ray<float> const& i_ray, Rect<float, 3> const& i_box)
{
    float t0[3];
    float t1[3];
    for (int axis = 0; axis < 3; ++axis) {
        float const inverse = 1.0f / i_ray.direction[axis];
        float const low = (i_box.GetOrigin()[axis] - i_ray.origin[axis]) * inverse;
        float const high = (i_box.GetOrigin()[axis] + i_box.GetExtent()[axis] - i_ray.origin[axis]) * inverse;
        // A negative direction enters through the high face: from origin 0 along -1, faces at -4
        // and -2 give low 4 and high 2, swapped to entry 2 and exit 4.
        t0[axis] = inverse >= 0.0f ? low : high;
        t1[axis] = inverse >= 0.0f ? high : low;
    }
    if (t0[0] > t1[1] || t0[1] > t1[0])
        return false;
    float tmin = std::max(t0[0], t0[1]);
    float tmax = std::min(t1[0], t1[1]);
    if (tmin > t1[2] || t0[2] > tmax)
        return false;
    tmin = std::max(tmin, t0[2]);
    tmax = std::min(tmax, t1[2]);
    if (std::isnan(tmin) || std::isnan(tmax))
        return false;
    float t = tmin;
    // A negative entry means the origin is already inside the box or past it.
    if (tmin < 0.0f) {
        if (tmax < 0.0f)
            return false;
        t = tmax;
    }
    o_location.point = i_ray.origin + t * i_ray.direction;
    o_location.t = t;
    return true;
}

} // namespace vek

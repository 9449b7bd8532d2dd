#pragma once

#include "VekGfxExport.h"
#include "vek/math3d/Point.h"
#include "vek/math3d/Rect.h"
#include "vek/math3d/Vector.h"

namespace vek {

template <typename T> struct Ray
{
    Point<T, 3> origin;
    Vector<T, 3> direction;
};

// point = origin + t x direction.
template <typename T> struct IntersectionLocation
{
    Point<T, 3> point;
    T t;
};

template <typename T>
bool Intersects(IntersectionLocation<T>& o_location, Ray<T> const& i_ray, Rect<T, 3> const& i_box);

// The first point of the box along the ray, or the exit point when the ray starts inside; false for a box
// missed or wholly behind the origin, leaving o_location unchanged.
template <>
VEKGFX_EXPORT bool Intersects<float>(IntersectionLocation<float>& o_location, Ray<float> const& i_ray,
                                     Rect<float, 3> const& i_box);

} // namespace vek

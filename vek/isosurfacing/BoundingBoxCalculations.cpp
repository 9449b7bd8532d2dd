/*
 * Forwards the surface's field to the vek/functions3d overload at level 0.0; the ImplicitSurface
 * constructor refuses null fields.
 */
#include "vek/isosurfacing/BoundingBoxCalculations.h"

#include "vek/functions3d/BoundingBoxCalculations.h"
#include "vek/isosurfacing/ImplicitSurface.h"

namespace vek {

Rect<double, 3> CalculateBoundingBox(const ImplicitSurface& i_surface)
{
    return CalculateBoundingBox(*i_surface.GetFunction(), 0.0);
}

} // namespace vek

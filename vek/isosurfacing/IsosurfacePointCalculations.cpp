/*
 * Forwards the surface's field to the vek/functions3d overload, with level 0.0 and tolerance 1e-7.
 */
#include "vek/isosurfacing/IsosurfacePointCalculations.h"

#include "vek/functions3d/IsosurfacePointCalculations.h"
#include "vek/isosurfacing/ImplicitSurface.h"

namespace vek {

IsosurfacePointResult CalculateIsosurfacePoint(const ImplicitSurface& i_surface)
{
    return CalculateIsosurfacePoint(*i_surface.GetFunction(), 0.0, 1e-7);
}

} // namespace vek

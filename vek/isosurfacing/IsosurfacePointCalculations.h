#pragma once

#include "VekIsosurfacingExport.h"
#include "vek/functions3d/IsosurfacePointResult.h"

namespace vek {

class ImplicitSurface;

// A point of the zero level set, within 1e-7 of zero; the field's own errors pass through.
VEKISOSURFACING_EXPORT IsosurfacePointResult CalculateIsosurfacePoint(const ImplicitSurface& i_surface);

} // namespace vek

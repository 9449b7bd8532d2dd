#pragma once

#include "VekIsosurfacingExport.h"
#include "vek/math3d/Rect.h"

namespace vek {

class ImplicitSurface;

// The box around the surface's zero level set; the field's own errors pass through.
VEKISOSURFACING_EXPORT Rect<double, 3> CalculateBoundingBox(const ImplicitSurface& i_surface);

} // namespace vek

#pragma once

#include "VekIsosurfacingExport.h"
#include "vek/math3d/CubeElementIds.h"

namespace vek {
namespace Isosurfacing {
namespace dc_helpers {

// Whether the surface crosses between two samples: one negative and the other zero or positive (-0.0 counts as
// non-negative). A NaN product, from a NaN sample or infinity times zero, is no crossing.
VEKISOSURFACING_EXPORT bool EdgeHasSignFlip(double i_first, double i_second);

// The face of the cell at position i_from of a 2 x 2 x 2 block that looks at the cell at i_to. Throws
// std::invalid_argument when the positions do not differ on exactly one axis.
VEKISOSURFACING_EXPORT CubeElementIds::Face CalculateCommonFace(CubeElementIds::Vertex i_from,
                                                                CubeElementIds::Vertex i_to);

} // namespace dc_helpers
} // namespace Isosurfacing
} // namespace vek

#pragma once

#include "VekMath3DExport.h"
#include "vek/math3d/Point.h"

#include <array>

namespace vek {

// The value at a point of the unit cube from the values at its corners in cube vertex order (corner i at
// x = bit 0, y = bit 1, z = bit 2 of i). Points outside the cube extrapolate.
VEKMATH3D_EXPORT double TrilinearInterpolation(const std::array<double, 8>& i_values, const Point<double, 3>& i_point);

} // namespace vek

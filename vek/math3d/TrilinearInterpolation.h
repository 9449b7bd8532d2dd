#pragma once

#include "vek/math3d/Point.h"

#include <array>

namespace vek {

// The value at a point of the unit cube from the values at its corners in cube vertex order (corner i at
// x = bit 0, y = bit 1, z = bit 2 of i). Points outside the cube extrapolate.
// Inline so that samplers looping over many points keep it in their loop.
inline double TrilinearInterpolation(const std::array<double, 8>& i_values, const Point<double, 3>& i_point)
{
    const double x = i_point[0];
    const double y = i_point[1];
    const double z = i_point[2];
    const double ix = 1.0 - x;
    const double iy = 1.0 - y;
    const double iz = 1.0 - z;
    return i_values[0] * ix * iy * iz + i_values[1] * x * iy * iz + i_values[2] * ix * y * iz +
           i_values[3] * x * y * iz + i_values[4] * ix * iy * z + i_values[5] * x * iy * z + i_values[6] * ix * y * z +
           i_values[7] * x * y * z;
}

} // namespace vek

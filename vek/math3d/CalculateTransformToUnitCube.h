#pragma once

#include "vek/math3d/Matrix.h"
#include "vek/math3d/Point.h"
#include "vek/math3d/Rect.h"
#include "vek/math3d/Vector.h"

#include <algorithm>
#include <stdexcept>

namespace vek {

// Maps a region onto [0, 1]^3 with one uniform scale: the region is centred in a cube whose edge is its
// largest extent times 1.0001. A region without extent has no such map and throws the inverse error.
template <typename T> Matrix<T> CalculateTransformToUnitCube(const Rect<T, 3>& i_region)
{
    const Vector<T, 3>& extent = i_region.GetExtent();
    if (i_region.IsEmpty()) {
        throw std::invalid_argument("[CalculateTransformToUnitCube] the given region of interest may not be empty.");
    }
    const T edge = std::max(std::max(extent[2], extent[1]), extent[0]) * T(1.0001);
    if (!(edge > T(0))) {
        throw std::domain_error("attempt to get inverse of non-invertible matrix");
    }
    const Point<T, 3>& origin = i_region.GetOrigin();
    const T half = T(0.5) * edge;
    const Point<T, 3> cubeOrigin(origin[0] + extent[0] * T(0.5) - half, origin[1] + extent[1] * T(0.5) - half,
                                 origin[2] + extent[2] * T(0.5) - half);
    const T zero = T(0) * edge;
    const Matrix<T> cube(cubeOrigin, Vector<T, 3>(edge, zero, zero), Vector<T, 3>(zero, edge, zero),
                         Vector<T, 3>(zero, zero, edge));
    return cube.GetInverse();
}

} // namespace vek

#pragma once

#include "vek/isosurfacing/MarchingCubesTable.h"
#include "vek/isosurfacing/OperatorMarchingCubes.h"
#include "vek/math3d/Point.h"

#include <array>
#include <vector>

namespace vek {
namespace internal {

// The points of one fragment of a cell, in unit-cube coordinates and in the fragment's vertex order: each on its
// edge where the crossing function puts it, clamped to the edge. False when a crossing is NaN: the fragment is
// dropped, and o_points holds only the points before it.
bool CalculateFragmentPoints(const std::array<double, 8>& i_samples,
                             const MarchingCubesTable::SurfaceFragment& i_fragment,
                             const OperatorMarchingCubes::CrossingFunction& i_crossing_function,
                             std::vector<Point<double, 3>>& o_points);

} // namespace internal
} // namespace vek

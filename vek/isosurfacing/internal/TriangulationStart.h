#pragma once

#include "vek/math3d/Point.h"

#include <array>
#include <cstdint>

namespace vek {
namespace Isosurfacing {

// The start index of a quad's strip from the cube ranks of its four cells: the diagonal through the cells of the
// stronger features (weight rank + 1 for ranks 1 to 3, else 0), then the shorter diagonal.
std::uint32_t TriangulationStartFromRanks(const std::array<std::uint32_t, 4>& i_ranks,
                                          const std::array<Point<double, 3>, 4>& i_points);

} // namespace Isosurfacing
} // namespace vek

#pragma once

#include <array>
#include <utility>
#include <vector>

namespace slice {
namespace internal {

// Fills a simple polygon (its ring given once, not closed) with a constrained Delaunay triangulation, each
// triangle as x0, y0, x1, y1, x2, y2 turning counter-clockwise. Returns false when the polygon cannot be
// filled (a self-crossing ring, for one); never throws the library's errors. Each call has its own library
// context, so calls may run on any threads at once.
bool TriangulatePolygon(const std::vector<std::pair<double, double>>& i_ring,
                        std::vector<std::array<double, 6>>& o_triangles);

} // namespace internal
} // namespace slice

/*
 * Checks counts and indices in the public calls, so that an implementation's hooks can rely on
 * them; coordinates pass through unexamined.
 */
#include "vek/isosurfacing/ITriangleContainer.h"

#include <stdexcept>

namespace vek {

ITriangleContainer::~ITriangleContainer() = default;

void ITriangleContainer::AddTriangle(const std::array<Point<double, 3>, 3>& i_corners)
{
    AddTriangle_(i_corners);
}

void ITriangleContainer::AddTriangles(const std::vector<Point<double, 3>>& i_points,
                                      const std::vector<std::array<std::size_t, 3>>& i_triangles)
{
    // Applies even when the list of triangles is empty.
    if (i_points.size() < 3) {
        throw std::out_of_range("At least 3 vertices should be passed");
    }
    // An index past the points would read outside them; refuse before any point is inserted.
    for (const auto& triangle : i_triangles) {
        for (const std::size_t index : triangle) {
            if (index >= i_points.size()) {
                throw std::out_of_range("Triangle index must be smaller than the number of vertices");
            }
        }
    }
    AddTriangles_(i_points, i_triangles);
}

void ITriangleContainer::AddTriangleFan(const std::vector<Point<double, 3>>& i_points, TriangleFanStatus i_status)
{
    // Centre and two rim points make one triangle. Closing needs a third rim point: with two, the
    // closing triangle would be the first one again with opposite winding.
    const std::size_t needed = i_status == Closed ? 4 : 3;
    if (i_points.size() < needed) {
        throw std::out_of_range("Fan doesn't have enough vertices");
    }
    AddTriangleFan_(i_points, i_status);
}

void ITriangleContainer::AddTriangleStrip(const std::vector<Point<double, 3>>& i_points)
{
    // Three points are the smallest strip, one triangle; each further point adds one.
    if (i_points.size() < 3) {
        throw std::out_of_range("At least 3 vertices should be passed");
    }
    AddTriangleStrip_(i_points);
}

} // namespace vek

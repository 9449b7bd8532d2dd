/*
 * Reduces a stream of surface points to the one with the least quadric error inside one element of
 * a cell. Single triangles and indexed lists are both broken into points for CheckPoint_, which
 * drops repeats, rejects points outside the element's rectangle, updates the best point and then
 * marks the cell edges the point lies on. Fans and strips throw.
 */
#include "vek/isosurfacing/internal/TriangleProcessorFindOptimalQEFPoint.h"

#include "vek/math3d/CubeEdgeIterable.h"
#include "vek/math3d/Segment.h"

#include <cmath>
#include <limits>
#include <stdexcept>

namespace vek {

TriangleProcessorFindOptimalQEFPoint::TriangleProcessorFindOptimalQEFPoint(const Rect<double, 3>& i_cell_box,
                                                                           const CubeElement<3>& i_element,
                                                                           const QEFMatrix& i_qef)
    : m_cell_box(i_cell_box), m_element(i_element), m_element_rect(ElementRect(i_cell_box, i_element.GetValue())),
      m_qef(i_qef), m_best_error(std::numeric_limits<double>::infinity())
{
    m_seen.max_load_factor(1.0f);
}

Rect<double, 3> TriangleProcessorFindOptimalQEFPoint::ElementRect(const Rect<double, 3>& i_cell_box,
                                                                  std::uint32_t i_element)
{
    Point<double, 3> origin = i_cell_box.GetOrigin();
    Vector<double, 3> extent(0.0, 0.0, 0.0);
    for (unsigned axis = 0; axis < 3; ++axis) {
        const double size = i_cell_box.GetExtent()[axis];
        // Bits 0 to 2 choose the upper side of an axis and bits 3 to 5 say that the element spans
        // it. Element 49, binary 110001, gives code 2 on x and 1 on y and z: the face at the high
        // x end. Code 0 stays at the low end.
        const unsigned code = 2 * ((i_element >> axis) & 1u) + ((i_element >> (axis + 3)) & 1u);
        if (code == 1) {
            extent[axis] = size;
        } else {
            origin[axis] += code * size * 0.5;
        }
    }
    return Rect<double, 3>(origin, extent);
}

void TriangleProcessorFindOptimalQEFPoint::CheckPoint_(const Point<double, 3>& i_point)
{
    if (!m_seen.insert(i_point).second) {
        return;
    }
    const Point<double, 3>& origin = m_element_rect.GetOrigin();
    const Vector<double, 3>& extent = m_element_rect.GetExtent();
    for (unsigned axis = 0; axis < 3; ++axis) {
        // On an axis with extent 0 both bounds coincide, so a point passes there only when its
        // coordinate equals the origin exactly.
        if (extent[axis] < 0.0 || i_point[axis] < origin[axis] || i_point[axis] > origin[axis] + extent[axis]) {
            return;
        }
    }
    const double error = m_qef.Evaluate(i_point);
    // The start value is infinity and the comparison strict, so a NaN or infinite error never sets
    // a best point.
    if (m_best_error > error) {
        m_best_point = i_point;
        m_best_error = error;
    }
    // Only a point exactly on an edge marks it: 2^-52 in unit-cube coordinates.
    std::size_t position = 0;
    // A point that passed the element test can mark edges even when it did not become the best.
    // The position must advance for each edge, marked or not, to stay in step with the cube's edge
    // order.
    for (const CubeElementIds::Edge edge : CubeEdgeIterable<CubeElementIds::Cube>()) {
        double t = 0.0;
        if (std::sqrt(DistanceSquared(i_point, m_cell_box.GetEdge(edge), t)) < 2.220446049250313e-16) {
            m_edges_handled.set(position);
        }
        ++position;
    }
}

void TriangleProcessorFindOptimalQEFPoint::AddTriangle_(const std::array<Point<double, 3>, 3>& i_corners)
{
    for (const Point<double, 3>& corner : i_corners) {
        CheckPoint_(corner);
    }
}

// The index triples are ignored because just the positions matter, so a listed point that no
// triangle uses is considered too.
void TriangleProcessorFindOptimalQEFPoint::AddTriangles_(const std::vector<Point<double, 3>>& i_points,
                                                         const std::vector<std::array<std::size_t, 3>>&)
{
    for (const Point<double, 3>& point : i_points) {
        CheckPoint_(point);
    }
}

void TriangleProcessorFindOptimalQEFPoint::AddTriangleFan_(const std::vector<Point<double, 3>>&, TriangleFanStatus)
{
    throw std::invalid_argument("Add triangle fan not implemented for QEF SSMC fallback.");
}

void TriangleProcessorFindOptimalQEFPoint::AddTriangleStrip_(const std::vector<Point<double, 3>>&)
{
    throw std::invalid_argument("Add triangle strip not implemented for QEF SSMC fallback.");
}

} // namespace vek

/*
 * Measures how far a cell lies from a fixed point, as the squared distance to the nearest point of
 * the cell, which is 0 when the point is inside.
 */
#include "vek/octree/IDistanceMetric.h"
#include "vek/octree/IndexStack.h"
#include "vek/octree/SquaredDistanceToPoint.h"

#include "vek/math3d/Rect.h"
#include "vek/math3d/Vector.h"

#include <cstdint>

namespace vek {
namespace octree {

IDistanceMetric::~IDistanceMetric() = default;

SquaredDistanceToPoint::SquaredDistanceToPoint(const Point<double, 3>& i_point) : m_point(i_point) {}

double SquaredDistanceToPoint::Calculate(const IndexStack& i_cell) const
{
    // A cell at level 2 has edge 1 / 4; the 32-bit shift needs a level of at most 31.
    const double edge = 1.0 / static_cast<double>(std::uint32_t(1) << i_cell.GetLevel());
    const Rect<double, 3> cell(Point<double, 3>(i_cell.GetX() * edge, i_cell.GetY() * edge, i_cell.GetZ() * edge),
                               Vector<double, 3>(edge, edge, edge));
    const Vector<double, 3> offset = m_point - cell.Clamp(m_point);
    double sum = 0.0;
    for (const double component : offset) {
        sum += component * component;
    }
    return sum;
}

} // namespace octree
} // namespace vek

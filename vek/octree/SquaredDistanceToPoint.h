#pragma once

#include "VekOctreeExport.h"
#include "vek/math3d/Point.h"
#include "vek/octree/IDistanceMetric.h"

namespace vek {
namespace octree {

// The squared distance from a point of unit-cube coordinates to a cell's closed box, 0 inside it.
// Immutable; may be shared between threads.
class VEKOCTREE_EXPORT SquaredDistanceToPoint : public IDistanceMetric
{
public:
    explicit SquaredDistanceToPoint(const Point<double, 3>& i_point);

    double Calculate(const IndexStack& i_cell) const override;

    const Point<double, 3>& GetPoint() const { return m_point; }

private:
    Point<double, 3> m_point;
};

} // namespace octree
} // namespace vek

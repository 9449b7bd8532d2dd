#pragma once

#include "VekFunctions3DExport.h"
#include "vek/math3d/Point.h"
#include "vek/math3d/Vector.h"

namespace vek {

// The closest point of a triangle as A + s e0 + t e1, and its squared distance.
struct ClosestPointOnTriangleInfo
{
    double s;
    double t;
    double SquaredDistance;
};

// A triangle given by its first corner A and the edges e0, e1 to the other two, with the dot products that every
// query needs computed once. Immutable.
template <typename T> class VEKFUNCTIONS3D_EXPORT ClosestPointOnTriangleQuery
{
public:
    ClosestPointOnTriangleQuery(const Point<T, 3>& i_corner, const Vector<T, 3>& i_edge0, const Vector<T, 3>& i_edge1);

    const Point<T, 3>& GetCorner() const { return m_corner; }
    const Vector<T, 3>& GetEdge0() const { return m_edge0; }
    const Vector<T, 3>& GetEdge1() const { return m_edge1; }

    // Throws std::range_error "The surface point doesn't lie on the triangle" when rounding puts s or t outside
    // [0, 1].
    ClosestPointOnTriangleInfo Query(const Point<T, 3>& i_point) const;
    // For a triangle whose edges are parallel: the distance to its longest side.
    ClosestPointOnTriangleInfo QueryCollinear_(const Point<T, 3>& i_point) const;

private:
    Point<T, 3> m_corner;
    Vector<T, 3> m_edge0;
    Vector<T, 3> m_edge1;
    T m_a;
    T m_b;
    T m_c;
    T m_det;
};

extern template class ClosestPointOnTriangleQuery<double>;

} // namespace vek

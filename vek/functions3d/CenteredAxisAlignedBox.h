#pragma once

#include "VekFunctions3DExport.h"
#include "vek/math3d/CubeElement.h"
#include "vek/math3d/Point.h"
#include "vek/math3d/Vector.h"

#include <cstddef>

namespace vek {

// The box [-h, h] of N = 2 or 3 dimensions, given by its maximum corner h (the half extents).
template <std::size_t N> class VEKFUNCTIONS3D_EXPORT CenteredAxisAlignedBox
{
public:
    struct SurfacePoint
    {
        Point<double, N> ClosestPoint;
        // The face, edge or corner of the box that holds the closest point.
        CubeElement<N> Element;
        // Negative inside the box.
        double SignedDistance;
    };

    explicit CenteredAxisAlignedBox(const Vector<double, N>& i_maximum) : m_maximum(i_maximum) {}

    const Vector<double, N>& GetMaximum() const { return m_maximum; }

    // A point inside goes to its nearest face, the lower axis winning a tie; a point on a face counts as outside.
    SurfacePoint CalculateClosestSurfacePoint(const Point<double, N>& i_point) const;

private:
    Vector<double, N> m_maximum;
};

extern template class CenteredAxisAlignedBox<2>;
extern template class CenteredAxisAlignedBox<3>;

} // namespace vek

#pragma once

#include "VekFunctions3DExport.h"
#include "vek/math3d/CubeElement.h"
#include "vek/math3d/Point.h"

namespace vek {

// The solid cylinder centred on the origin along the z axis.
template <typename T> class VEKFUNCTIONS3D_EXPORT CenteredAxisAlignedCylinder
{
public:
    struct SurfacePoint
    {
        // The closest point in cylindrical coordinates.
        T RadialDistance;
        T Angle;
        T Z;
        // The element of the (radial, z) rectangle: spanning z on the side, spanning the radius on a cap.
        CubeElement<2> Element;
        // Negative inside.
        T SignedDistance;
    };

    CenteredAxisAlignedCylinder(T i_length, T i_radius) : m_length(i_length), m_radius(i_radius) {}

    T GetLength() const { return m_length; }
    T GetRadius() const { return m_radius; }

    // Throws std::out_of_range for a negative length or radius.
    SurfacePoint CalculateClosestSurfacePoint(const Point<T, 3>& i_point) const;

private:
    T m_length;
    T m_radius;
};

extern template class CenteredAxisAlignedCylinder<double>;

} // namespace vek

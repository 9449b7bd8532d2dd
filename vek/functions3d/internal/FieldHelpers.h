#pragma once

#include "vek/functions3d/IFunction3D.h"
#include "vek/functions3d/IsosurfacePointResult.h"
#include "vek/math3d/Rect.h"
#include "vek/math3d/Vector.h"

#include <cmath>

namespace vek {
namespace Internal {

// The unit vector along i_vector, or the zero vector where the direction is undefined.
inline Vector<double, 3> UnitOrZero(const Vector<double, 3>& i_vector)
{
    const double length = GetLength(i_vector);
    return length > 0.0 ? i_vector / length : Vector<double, 3>(0.0, 0.0, 0.0);
}

// Found when the field at the candidate lies within the tolerance of the isovalue.
inline IsosurfacePointResult TestIsosurfaceCandidate(const IFunction3D& i_function, const Point<double, 3>& i_candidate,
                                                     double i_isovalue, double i_tolerance)
{
    if (std::abs(i_function.Evaluate(i_candidate) - i_isovalue) <= i_tolerance) {
        return IsosurfacePointResult(i_candidate);
    }
    return IsosurfacePointResult(IsosurfacePointResult::ToleranceNotMet);
}

// The box with every side moved outward by i_growth (inward for a negative one).
inline Rect<double, 3> Grown(const Rect<double, 3>& i_box, double i_growth)
{
    const Vector<double, 3> growth(i_growth, i_growth, i_growth);
    return Rect<double, 3>(i_box.GetOrigin() - growth, i_box.GetExtent() + growth * 2.0);
}

// The box from -i_half to +i_half on every axis.
inline Rect<double, 3> Centred(const Vector<double, 3>& i_half)
{
    return Rect<double, 3>(Point<double, 3>(-i_half[0], -i_half[1], -i_half[2]), i_half * 2.0);
}

} // namespace Internal
} // namespace vek

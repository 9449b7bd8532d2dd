#pragma once

#include "vek/math3d/Matrix.h"
#include "vek/math3d/Vector.h"

namespace vek {
namespace view3d {
namespace Internal {

// A screen amount in NDC as a view-space direction: inverse(projection) × (x, y, 0). Throws the inverse's
// std::domain_error for a projection without one.
inline Vector<float, 3> ToViewSpace(Matrix<float> const& i_projection, float i_x, float i_y)
{
    return i_projection.GetInverse() * Vector<float, 3>(i_x, i_y, 0.0f);
}

// The translation that moves the projected picture by (x, y) NDC units at any zoom; the identity for no shift.
inline Matrix<float> CalculateShiftTransform(Matrix<float> const& i_projection, float i_x, float i_y)
{
    if (i_x == 0.0f && i_y == 0.0f)
        return Matrix<float>();
    Vector<float, 3> const offset = ToViewSpace(i_projection, i_x, i_y);
    return Matrix<float>::Translate(offset[0], offset[1], 0.0f);
}

} // namespace Internal
} // namespace view3d
} // namespace vek

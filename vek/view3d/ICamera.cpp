/*
 * Holds the centre and the two change events shared by cameras, and converts between linear and
 * exponential zoom. Derived classes supply the orientation, pan and zoom and call the Raise
 * methods after changing them.
 */
#include "vek/view3d/ICamera.h"

#include <cmath>

namespace vek {
namespace view3d {

ICamera::ICamera() : m_center(0.0f, 0.0f, 0.0f) {}

ICamera::~ICamera() = default;

void ICamera::RaiseViewTransformChanged()
{
    m_viewTransformChanged.Raise(*this);
}

void ICamera::RaiseLinearZoomChanged()
{
    m_linearZoomChanged.Raise(*this);
}

Matrix<float> ICamera::GetViewTransform() const
{
    return GetInternalViewTransform() * Matrix<float>::Translate(-m_center[0], -m_center[1], -m_center[2]);
}

void ICamera::SetCenter(Point<float, 3> const& i_center)
{
    if (i_center != m_center)
        m_center = i_center;
}

float ICamera::ZoomExponentialToLinear(float i_exponential)
{
    return std::exp2(i_exponential - 1.0f);
}

float ICamera::ZoomLinearToExponential(float i_linear)
{
    // Divides by ln 2 to get the base-2 logarithm, the inverse of the function above: 8 gives 3 +
    // 1 = 4. The input must be greater than 0.
    return std::log(i_linear) / 0.6931472f + 1.0f;
}

void ICamera::SetProjectionTransform(Matrix<float>) {}

} // namespace view3d
} // namespace vek

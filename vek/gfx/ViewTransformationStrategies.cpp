/*
 * Builds view matrices from a pan plus either three Euler angles or a quaternion, and keeps the
 * last one built. Setters store their value and mark the cache out of date; the next
 * GetViewTransform rebuilds the matrix through the static CalculateViewTransform. The returned
 * reference points at that cache, so its contents change after a setter and another call. The
 * cache is written inside const methods without a lock, so two threads must not call
 * GetViewTransform on one object at once.
 */
#include "vek/gfx/ViewTransformationStrategies.h"

#include <cmath>

namespace vek {

namespace {

constexpr float c_viewTransformationStrategiesPi = 3.14159274f;
constexpr float c_viewTransformationStrategiesTwoPi = 6.28318548f;

// A NaN always counts as a change.
bool Differs(float i_stored, float i_value)
{
    return !(i_stored == i_value);
}

} // namespace

// Starts up to date, so until a setter changes something GetViewTransform returns the
// default-constructed m_view.
EulerViewTransformationStrategy::EulerViewTransformationStrategy()
    : m_rotationX(0.0f), m_rotationY(0.0f), m_rotationZ(0.0f), m_panX(0.0f), m_panY(0.0f), m_outOfDate(false), m_view()
{
}

void EulerViewTransformationStrategy::Store(float& io_value, float i_value)
{
    if (!Differs(io_value, i_value))
        return;
    io_value = i_value;
    m_outOfDate = true;
}

void EulerViewTransformationStrategy::SetRotationX(float i_angle)
{
    Store(m_rotationX, Normalize(i_angle));
}

void EulerViewTransformationStrategy::SetRotationY(float i_angle)
{
    Store(m_rotationY, Normalize(i_angle));
}

void EulerViewTransformationStrategy::SetRotationZ(float i_angle)
{
    Store(m_rotationZ, Normalize(i_angle));
}

void EulerViewTransformationStrategy::SetPanX(float i_pan)
{
    Store(m_panX, i_pan);
}

void EulerViewTransformationStrategy::SetPanY(float i_pan)
{
    Store(m_panY, i_pan);
}

Matrix<float> const& EulerViewTransformationStrategy::GetViewTransform() const
{
    if (m_outOfDate) {
        m_view = CalculateViewTransform(m_rotationX, m_rotationY, m_rotationZ, m_panX, m_panY);
        m_outOfDate = false;
    }
    return m_view;
}

float EulerViewTransformationStrategy::Normalize(float i_angle)
{
    if (-c_viewTransformationStrategiesPi <= i_angle && i_angle < c_viewTransformationStrategiesPi)
        return i_angle;
    float const shifted = i_angle + c_viewTransformationStrategiesPi;
    return shifted - std::floor(shifted / c_viewTransformationStrategiesTwoPi) * c_viewTransformationStrategiesTwoPi -
           c_viewTransformationStrategiesPi;
}

Matrix<float> EulerViewTransformationStrategy::CalculateViewTransform(float i_rx, float i_ry, float i_rz, float i_pan_x,
                                                                      float i_pan_y)
{
    // Each factor is multiplied on the right, so the last one written acts on a point first;
    // reordering these lines changes the view.
    Matrix<float> view = Matrix<float>::Translate(i_pan_x, i_pan_y, 0.0f);
    view *= Matrix<float>::Rotate(Vector<float, 3>(0.0f, 0.0f, 1.0f), i_rz);
    view *= Matrix<float>::Rotate(Vector<float, 3>(1.0f, 0.0f, 0.0f), i_rx);
    view *= Matrix<float>::Rotate(Vector<float, 3>(0.0f, 1.0f, 0.0f), i_ry);
    return view;
}

QuaternionViewTransformationStrategy::QuaternionViewTransformationStrategy()
    : m_orientation(), m_panX(0.0f), m_panY(0.0f), m_outOfDate(true), m_view()
{
}

// Rotate appends its turn on the right, where it acts before the current orientation. The view's X
// axis is therefore carried back through the inverse orientation first, which makes the result
// equal to a turn about the viewer's X applied after the orientation.
void QuaternionViewTransformationStrategy::RotateViewX(float i_angle)
{
    Rotate(m_orientation.InverseTransform(Vector<float, 3>(1.0f, 0.0f, 0.0f)), i_angle);
}

void QuaternionViewTransformationStrategy::RotateViewY(float i_angle)
{
    Rotate(m_orientation.InverseTransform(Vector<float, 3>(0.0f, 1.0f, 0.0f)), i_angle);
}

void QuaternionViewTransformationStrategy::RotateViewZ(float i_angle)
{
    Rotate(m_orientation.Transform(Vector<float, 3>(0.0f, 0.0f, 1.0f)), i_angle);
}

void QuaternionViewTransformationStrategy::Rotate(Vector<float, 3> const& i_axis, float i_angle)
{
    m_orientation = m_orientation * Quaternionf(i_axis, i_angle);
    m_outOfDate = true;
}

void QuaternionViewTransformationStrategy::SetOrientation(Quaternionf const& i_orientation)
{
    m_orientation = i_orientation;
    m_outOfDate = true;
}

void QuaternionViewTransformationStrategy::SetPanX(float i_pan)
{
    if (Differs(m_panX, i_pan)) {
        m_panX = i_pan;
        m_outOfDate = true;
    }
}

void QuaternionViewTransformationStrategy::SetPanY(float i_pan)
{
    if (Differs(m_panY, i_pan)) {
        m_panY = i_pan;
        m_outOfDate = true;
    }
}

Matrix<float> const& QuaternionViewTransformationStrategy::GetViewTransform() const
{
    if (m_outOfDate) {
        m_view = CalculateViewTransform(m_panX, m_panY, m_orientation);
        m_outOfDate = false;
    }
    return m_view;
}

Matrix<float> QuaternionViewTransformationStrategy::CalculateViewTransform(float i_pan_x, float i_pan_y,
                                                                           Quaternionf const& i_orientation)
{
    Matrix<float> view = Matrix<float>::Translate(i_pan_x, i_pan_y, 0.0f);
    view *= i_orientation.GetAsMatrix();
    return view;
}

} // namespace vek

/*
 * Keeps a camera's state and announces its changes. Angles and pans live in the strategy object,
 * which builds the view matrix from them; zoom, projection and screen-space shift live here. Most
 * setters clamp the new value, store it and then raise the matching event. The shift has its own
 * matrix, which depends on the projection, is rebuilt only when read after a change, and is
 * multiplied onto the strategy's matrix for the final view transform.
 */
#include "vek/view3d/EulerCamera.h"

#include "vek/gfx/ViewTransformationStrategies.h"
#include "vek/view3d/internal/CameraSupport.h"

namespace vek {
namespace view3d {

// The shift matrix counts as valid from the start, so its default value is used until something
// invalidates it.
EulerCamera::EulerCamera()
    : mp_strategy(std::make_shared<EulerViewTransformationStrategy>()), m_linearZoom(1.0f), m_shiftX(0.0f),
      m_shiftY(0.0f), m_shiftValid(true)
{
}

EulerCamera::~EulerCamera() = default;

void EulerCamera::RotateX(float i_angle)
{
    // The sum is clamped, not the step, so overshoot is not remembered. With the default limit of
    // about 1.57, turning by 0.2 from 1.5 stops at 1.57, and turning back by 0.2 gives about 1.37.
    mp_strategy->SetRotationX(m_clamper.ClampRotationX(mp_strategy->GetRotationX() + i_angle));
    RaiseViewTransformChanged();
}

void EulerCamera::RotateY(float i_angle)
{
    mp_strategy->SetRotationY(m_clamper.ClampRotationY(mp_strategy->GetRotationY() + i_angle));
    RaiseViewTransformChanged();
}

void EulerCamera::RotateZ(float i_angle)
{
    mp_strategy->SetRotationZ(m_clamper.ClampRotationZ(mp_strategy->GetRotationZ() + i_angle));
    RaiseViewTransformChanged();
}

float EulerCamera::GetRotationX() const
{
    return mp_strategy->GetRotationX();
}

float EulerCamera::GetRotationY() const
{
    return mp_strategy->GetRotationY();
}

float EulerCamera::GetRotationZ() const
{
    return mp_strategy->GetRotationZ();
}

void EulerCamera::SetRotationX(float i_angle)
{
    mp_strategy->SetRotationX(m_clamper.ClampRotationX(i_angle));
    RaiseViewTransformChanged();
}

void EulerCamera::SetRotationY(float i_angle)
{
    mp_strategy->SetRotationY(m_clamper.ClampRotationY(i_angle));
    RaiseViewTransformChanged();
}

void EulerCamera::SetRotationZ(float i_angle)
{
    mp_strategy->SetRotationZ(m_clamper.ClampRotationZ(i_angle));
    RaiseViewTransformChanged();
}

void EulerCamera::Zoom(float i_delta, float i_x, float i_y)
{
    // Clamping the target first means that a zoom already at its limit yields a growth of about 0
    // below, and the pans hardly move.
    float const target = m_clamper.ClampExpZoomLevel(ZoomLinearToExponential(GetLinearZoom()) + i_delta);
    // The anchor's offset from the picture's centre, measured with the old zoom's projection.
    Vector<float, 3> const anchor = Internal::ToViewSpace(m_projection, i_x - m_shiftX, i_y - m_shiftY);
    // Saved before it is overwritten. Going from 1 to 2 gives a growth of 1 - 1/2 = 0.5, so an
    // anchor offset of 0.4 lowers the pan by 0.2.
    float const before = m_linearZoom;
    m_linearZoom = ZoomExponentialToLinear(target);
    // The anchor's view-space offset shrinks by before / after on the screen; the pan makes up the difference,
    // so the point under the anchor stays there.
    float const growth = 1.0f - before / m_linearZoom;
    // Set on the strategy directly: keeping the anchor in place outranks the pan limits.
    mp_strategy->SetPanX(mp_strategy->GetPanX() - anchor[0] * growth);
    mp_strategy->SetPanY(mp_strategy->GetPanY() - anchor[1] * growth);
    // Both events wait until the zoom and the two pans are set, so a handler that reads the camera
    // back finds them matching.
    RaiseViewTransformChanged();
    RaiseLinearZoomChanged();
}

void EulerCamera::ZoomLinear(float i_delta, float i_x, float i_y)
{
    float const target = m_clamper.ClampLinZoomLevel(GetLinearZoom() + i_delta);
    // Zoom adds the current exponential level again, which cancels the subtraction here and leaves
    // the clamped target, up to rounding.
    Zoom(ZoomLinearToExponential(target) - ZoomLinearToExponential(GetLinearZoom()), i_x, i_y);
}

float EulerCamera::GetExponentialZoom() const
{
    return ZoomLinearToExponential(GetLinearZoom());
}

void EulerCamera::SetExponentialZoom(float i_zoom)
{
    // Unlike Zoom, this has no anchor: the pans stay as they are and only the zoom event is
    // raised.
    m_linearZoom = ZoomExponentialToLinear(m_clamper.ClampExpZoomLevel(i_zoom));
    RaiseLinearZoomChanged();
}

float EulerCamera::GetLinearZoom() const
{
    return m_linearZoom;
}

void EulerCamera::SetLinearZoom(float i_zoom)
{
    m_linearZoom = m_clamper.ClampLinZoomLevel(i_zoom);
    RaiseLinearZoomChanged();
}

void EulerCamera::PanX(float i_ndc)
{
    // Measures one NDC unit in view space under the current projection. If unit[0] is 2, PanX(0.5)
    // adds 1 to the pan before clamping.
    Vector<float, 3> const unit = Internal::ToViewSpace(m_projection, 1.0f, 0.0f);
    mp_strategy->SetPanX(m_clamper.ClampPanX(mp_strategy->GetPanX() + unit[0] * i_ndc));
    RaiseViewTransformChanged();
}

void EulerCamera::PanY(float i_ndc)
{
    Vector<float, 3> const unit = Internal::ToViewSpace(m_projection, 0.0f, 1.0f);
    mp_strategy->SetPanY(m_clamper.ClampPanY(mp_strategy->GetPanY() + unit[1] * i_ndc));
    RaiseViewTransformChanged();
}

float EulerCamera::GetPanX() const
{
    return mp_strategy->GetPanX();
}

float EulerCamera::GetPanY() const
{
    return mp_strategy->GetPanY();
}

void EulerCamera::SetPanX(float i_pan)
{
    mp_strategy->SetPanX(m_clamper.ClampPanX(i_pan));
    RaiseViewTransformChanged();
}

void EulerCamera::SetPanY(float i_pan)
{
    mp_strategy->SetPanY(m_clamper.ClampPanY(i_pan));
    RaiseViewTransformChanged();
}

void EulerCamera::SetScreenSpaceShiftX(float i_shift)
{
    if (i_shift == m_shiftX)
        return;
    m_shiftX = i_shift;
    InvalidateShiftTransform();
}

void EulerCamera::SetScreenSpaceShiftY(float i_shift)
{
    if (i_shift == m_shiftY)
        return;
    m_shiftY = i_shift;
    InvalidateShiftTransform();
}

void EulerCamera::InvalidateShiftTransform()
{
    // While the matrix is already invalid, further changes raise no event. Setting shift X and
    // then shift Y with no read in between announces one change, and the next read uses both
    // values.
    if (!m_shiftValid)
        return;
    // Cleared before the event, so a handler that asks for the transform gets a rebuilt one.
    m_shiftValid = false;
    RaiseViewTransformChanged();
}

void EulerCamera::SetProjectionTransform(Matrix<float> i_projection)
{
    m_projection = std::move(i_projection);
    // A cached shift was computed with the old projection and has to go. An identity is kept
    // without an event, and an invalid one will use the new projection anyway.
    if (m_shiftValid && !m_shiftTransform.IsKnownIdentity())
        InvalidateShiftTransform();
}

Matrix<float> EulerCamera::GetInternalViewTransform() const
{
    return GetShiftTransform() * mp_strategy->GetViewTransform();
}

Matrix<float> EulerCamera::GetShiftTransform() const
{
    // Fills the cache from a const method, so reading the transform can write to the camera.
    if (!m_shiftValid) {
        m_shiftTransform = Internal::CalculateShiftTransform(m_projection, m_shiftX, m_shiftY);
        // Set only after the calculation has succeeded; if that throws, the next call tries again.
        m_shiftValid = true;
    }
    return m_shiftTransform;
}

} // namespace view3d
} // namespace vek

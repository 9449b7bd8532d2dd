/*
 * A camera whose orientation and pan live in a quaternion strategy, while the linear zoom, the
 * limits and the screen shift are handled here. The strategy stores the pan in view space; the pan
 * methods speak normalised device coordinates and convert with scales taken from the projection.
 * Changes are announced through the base's events, and the view answers a zoom change by handing
 * back a new projection, which renews the pan scales and, if needed, the shift transform.
 */
#include "vek/view3d/QuaternionCamera.h"

#include "vek/gfx/ViewTransformationStrategies.h"
#include "vek/view3d/internal/CameraSupport.h"

namespace vek {
namespace view3d {

// The pan scales are 1 until the first projection arrives, so pans are taken as view-space values
// until then. The shift transform counts as valid from the start and is used as constructed until
// something invalidates it.
QuaternionCamera::QuaternionCamera()
    : mp_strategy(std::make_shared<QuaternionViewTransformationStrategy>()), m_linearZoom(1.0f), m_shiftX(0.0f),
      m_shiftY(0.0f), m_shiftValid(true), m_panScaleX(1.0f), m_panScaleY(1.0f)
{
}

QuaternionCamera::~QuaternionCamera() = default;

void QuaternionCamera::RotateViewX(float i_angle)
{
    mp_strategy->RotateViewX(i_angle);
    RaiseViewTransformChanged();
}

void QuaternionCamera::RotateViewY(float i_angle)
{
    mp_strategy->RotateViewY(i_angle);
    RaiseViewTransformChanged();
}

void QuaternionCamera::RotateViewZ(float i_angle)
{
    mp_strategy->RotateViewZ(i_angle);
    RaiseViewTransformChanged();
}

void QuaternionCamera::Rotate(Vector<float, 3> const& i_axis, float i_angle)
{
    mp_strategy->Rotate(i_axis, i_angle);
    RaiseViewTransformChanged();
}

void QuaternionCamera::SetOrientation(Quaternionf const& i_orientation)
{
    mp_strategy->SetOrientation(i_orientation);
    RaiseViewTransformChanged();
}

Quaternionf QuaternionCamera::GetOrientation() const
{
    return mp_strategy->GetOrientation();
}

void QuaternionCamera::Zoom(float i_delta, float i_x, float i_y)
{
    float const target = m_clamper.ClampExpZoomLevel(ZoomLinearToExponential(GetLinearZoom()) + i_delta);
    // Has to be computed with the projection of the old zoom, before the events below let the view
    // replace it. The shift is subtracted because it moves the finished picture, not the view
    // space.
    Vector<float, 3> const anchor = Internal::ToViewSpace(m_projection, i_x - m_shiftX, i_y - m_shiftY);
    float const before = m_linearZoom;
    // Going from 1 to 2 makes growth 0.5, so the pan moves by half the anchor's offset. If the
    // limit already holds the zoom at its old value, growth is 0 and the pan stays.
    m_linearZoom = ZoomExponentialToLinear(target);
    // The anchor's view-space offset shrinks by before / after on the screen; the pan makes up the difference,
    // so the point under the anchor stays there.
    float const growth = 1.0f - before / m_linearZoom;
    // View-space pans set directly, as the Euler camera does: the anchor outranks the pan limits.
    mp_strategy->SetPanX(mp_strategy->GetPanX() - anchor[0] * growth);
    mp_strategy->SetPanY(mp_strategy->GetPanY() - anchor[1] * growth);
    RaiseViewTransformChanged();
    RaiseLinearZoomChanged();
}

void QuaternionCamera::ZoomLinear(float i_delta, float i_x, float i_y)
{
    float const target = m_clamper.ClampLinZoomLevel(GetLinearZoom() + i_delta);
    // Zoom expects an exponential step: from linear 1 with a delta of 1 the target is 2, and the
    // step is 2 - 1 = 1.
    Zoom(ZoomLinearToExponential(target) - ZoomLinearToExponential(GetLinearZoom()), i_x, i_y);
}

float QuaternionCamera::GetExponentialZoom() const
{
    return ZoomLinearToExponential(GetLinearZoom());
}

void QuaternionCamera::SetExponentialZoom(float i_zoom)
{
    // Unlike Zoom, the setters leave the pan alone and raise only the zoom event.
    m_linearZoom = ZoomExponentialToLinear(m_clamper.ClampExpZoomLevel(i_zoom));
    RaiseLinearZoomChanged();
}

float QuaternionCamera::GetLinearZoom() const
{
    return m_linearZoom;
}

void QuaternionCamera::SetLinearZoom(float i_zoom)
{
    m_linearZoom = m_clamper.ClampLinZoomLevel(i_zoom);
    RaiseLinearZoomChanged();
}

void QuaternionCamera::PanX(float i_ndc)
{
    // The limits apply in device coordinates, so the stored pan is divided by the scale, moved,
    // clamped and scaled back.
    mp_strategy->SetPanX(m_clamper.ClampPanX(mp_strategy->GetPanX() / m_panScaleX + i_ndc) * m_panScaleX);
    RaiseViewTransformChanged();
}

void QuaternionCamera::PanY(float i_ndc)
{
    mp_strategy->SetPanY(m_clamper.ClampPanY(mp_strategy->GetPanY() / m_panScaleY + i_ndc) * m_panScaleY);
    RaiseViewTransformChanged();
}

float QuaternionCamera::GetPanX() const
{
    return mp_strategy->GetPanX() / m_panScaleX;
}

float QuaternionCamera::GetPanY() const
{
    return mp_strategy->GetPanY() / m_panScaleY;
}

void QuaternionCamera::SetPanX(float i_ndc)
{
    mp_strategy->SetPanX(m_clamper.ClampPanX(i_ndc) * m_panScaleX);
    RaiseViewTransformChanged();
}

void QuaternionCamera::SetPanY(float i_ndc)
{
    mp_strategy->SetPanY(m_clamper.ClampPanY(i_ndc) * m_panScaleY);
    RaiseViewTransformChanged();
}

void QuaternionCamera::SetScreenSpaceShiftX(float i_shift)
{
    if (i_shift == m_shiftX)
        return;
    m_shiftX = i_shift;
    InvalidateShiftTransform();
}

void QuaternionCamera::SetScreenSpaceShiftY(float i_shift)
{
    if (i_shift == m_shiftY)
        return;
    m_shiftY = i_shift;
    InvalidateShiftTransform();
}

void QuaternionCamera::InvalidateShiftTransform()
{
    // Raises the event only on the change from valid to invalid. Further changes before the next
    // read stay silent, since listeners have already been told and the transform is computed from
    // the latest values.
    if (!m_shiftValid)
        return;
    m_shiftValid = false;
    RaiseViewTransformChanged();
}

void QuaternionCamera::SetProjectionTransform(Matrix<float> i_projection)
{
    m_projection = std::move(i_projection);
    // The view-space position of the corner (1, 1) gives the length of one device unit on each
    // axis. The pan getters divide by these, so they must not be 0. A stored pan of 3 reads as 1
    // at scale 3 and as 2 at scale 1.5.
    Vector<float, 3> const scale = Internal::ToViewSpace(m_projection, 1.0f, 1.0f);
    m_panScaleX = scale[0];
    m_panScaleY = scale[1];
    // The shift transform depends on the projection, but an identity needs no renewal, and an
    // invalid one will be computed with the new projection anyway.
    if (m_shiftValid && !m_shiftTransform.IsKnownIdentity())
        InvalidateShiftTransform();
}

Matrix<float> QuaternionCamera::GetInternalViewTransform() const
{
    // The shift stands on the left and so acts last, on the view that is already rotated and
    // panned.
    return GetShiftTransform() * mp_strategy->GetViewTransform();
}

Matrix<float> QuaternionCamera::GetShiftTransform() const
{
    // Computed on first use after an invalidation. Setting the flag again also lets the next
    // change raise its event.
    if (!m_shiftValid) {
        m_shiftTransform = Internal::CalculateShiftTransform(m_projection, m_shiftX, m_shiftY);
        m_shiftValid = true;
    }
    return m_shiftTransform;
}

} // namespace view3d
} // namespace vek

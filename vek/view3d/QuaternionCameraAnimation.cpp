/*
 * Collects camera movements as parts and plays them together on one QuaternionCamera. Each
 * movement call appends to m_parts, mostly through a short-lived CameraParts helper, and nothing
 * moves until UpdateAndApply passes the elapsed time to the parts or Finish completes them. The
 * parts share the duration and interpolation given at construction.
 */
#include "vek/view3d/QuaternionCameraAnimation.h"

#include "vek/view3d/AbsolutePropertyAnimation.h"
#include "vek/view3d/QuaternionCamera.h"
#include "vek/view3d/internal/SubAnimations.h"

namespace vek {
namespace view3d {

namespace {

using QuaternionParts = Internal::CameraParts<QuaternionCamera>;

} // namespace

// Keeps a reference to the camera, not a copy, so the camera must outlive this animation and its
// parts.
QuaternionCameraAnimation::QuaternionCameraAnimation(QuaternionCamera& io_camera, unsigned long i_duration_ms,
                                                     ValueAnimationInterpolation i_interpolation)
    : m_camera(io_camera), m_duration(i_duration_ms), m_interpolation(i_interpolation)
{
}

QuaternionCameraAnimation::~QuaternionCameraAnimation() = default;

void QuaternionCameraAnimation::Rotate(Vector<float, 3> const& i_axis, float i_angle)
{
    // The axis is copied into the lambda because the caller's vector may be gone when the part
    // runs.
    QuaternionParts(m_parts, m_camera, m_duration, m_interpolation)
        .Add(i_angle, [i_axis](QuaternionCamera& io_camera, float i_step) { io_camera.Rotate(i_axis, i_step); });
}

void QuaternionCameraAnimation::RotateTo(Quaternionf const& i_target)
{
    QuaternionCamera& camera = m_camera;
    // The start is fixed here, when the part is added, not at the first update.
    Quaternionf const from = camera.GetOrientation();
    // Animates the fraction t from 0 to 1 and sets the orientation outright: t = 0.25 gives a
    // quarter of the way from the start to the target, replacing any turn made meanwhile.
    m_parts.push_back(std::make_unique<AbsolutePropertyAnimation<float>>(
        [&camera, from, i_target](float const& i_t) { camera.SetOrientation(from.Slerp(i_t, i_target)); }, 0.0f, 1.0f,
        m_duration, m_interpolation));
}

void QuaternionCameraAnimation::PanX(float i_amount)
{
    QuaternionParts(m_parts, m_camera, m_duration, m_interpolation).PanX(i_amount);
}

void QuaternionCameraAnimation::PanY(float i_amount)
{
    QuaternionParts(m_parts, m_camera, m_duration, m_interpolation).PanY(i_amount);
}

void QuaternionCameraAnimation::PanViewSpaceX(float i_amount)
{
    QuaternionParts(m_parts, m_camera, m_duration, m_interpolation).PanViewSpaceX(i_amount);
}

void QuaternionCameraAnimation::PanViewSpaceY(float i_amount)
{
    QuaternionParts(m_parts, m_camera, m_duration, m_interpolation).PanViewSpaceY(i_amount);
}

void QuaternionCameraAnimation::Zoom(float i_amount, float i_x, float i_y)
{
    QuaternionParts(m_parts, m_camera, m_duration, m_interpolation).Zoom(i_amount, i_x, i_y);
}

void QuaternionCameraAnimation::ZoomLinear(float i_amount, float i_x, float i_y)
{
    QuaternionParts(m_parts, m_camera, m_duration, m_interpolation).ZoomLinear(i_amount, i_x, i_y);
}

void QuaternionCameraAnimation::ScreenSpaceShift(float i_dx, float i_dy)
{
    QuaternionParts(m_parts, m_camera, m_duration, m_interpolation).ScreenSpaceShift(i_dx, i_dy);
}

void QuaternionCameraAnimation::UpdateAndApply(unsigned long i_elapsed_ms)
{
    Internal::UpdateAll(m_parts, i_elapsed_ms);
}

void QuaternionCameraAnimation::Finish()
{
    Internal::FinishAll(m_parts);
}

} // namespace view3d
} // namespace vek

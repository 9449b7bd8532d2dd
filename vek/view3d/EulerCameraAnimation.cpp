/*
 * Collects camera motions as separate timed parts in one list and drives them together. Each
 * motion method builds a short-lived helper around that list, the camera and the current duration
 * and easing, and the helper adds the part. Updating and finishing then work on the whole list,
 * and the animation counts as done when the list is empty.
 */
#include "vek/view3d/EulerCameraAnimation.h"

#include "vek/view3d/EulerCamera.h"
#include "vek/view3d/internal/SubAnimations.h"

namespace vek {
namespace view3d {

namespace {

using Parts = Internal::CameraParts<EulerCamera>;

} // namespace

// Starts without parts, so IsDone is true until a motion has been added.
EulerCameraAnimation::EulerCameraAnimation(EulerCamera& io_camera, unsigned long i_duration_ms,
                                           ValueAnimationInterpolation i_interpolation)
    : m_camera(io_camera), m_duration(i_duration_ms), m_interpolation(i_interpolation)
{
}

EulerCameraAnimation::~EulerCameraAnimation() = default;

void EulerCameraAnimation::RotateX(float i_angle)
{
    // The part moves the camera by steps through RotateX, which clamps every time. A step cut off
    // at a rotation limit is therefore lost, not made up later.
    Parts(m_parts, m_camera, m_duration, m_interpolation).Add(i_angle, [](EulerCamera& io_camera, float i_step) {
        io_camera.RotateX(i_step);
    });
}

void EulerCameraAnimation::RotateY(float i_angle)
{
    Parts(m_parts, m_camera, m_duration, m_interpolation).Add(i_angle, [](EulerCamera& io_camera, float i_step) {
        io_camera.RotateY(i_step);
    });
}

void EulerCameraAnimation::RotateZ(float i_angle)
{
    Parts(m_parts, m_camera, m_duration, m_interpolation).Add(i_angle, [](EulerCamera& io_camera, float i_step) {
        io_camera.RotateZ(i_step);
    });
}

void EulerCameraAnimation::PanX(float i_amount)
{
    Parts(m_parts, m_camera, m_duration, m_interpolation).PanX(i_amount);
}

void EulerCameraAnimation::PanY(float i_amount)
{
    Parts(m_parts, m_camera, m_duration, m_interpolation).PanY(i_amount);
}

void EulerCameraAnimation::PanViewSpaceX(float i_amount)
{
    Parts(m_parts, m_camera, m_duration, m_interpolation).PanViewSpaceX(i_amount);
}

void EulerCameraAnimation::PanViewSpaceY(float i_amount)
{
    Parts(m_parts, m_camera, m_duration, m_interpolation).PanViewSpaceY(i_amount);
}

void EulerCameraAnimation::Zoom(float i_amount, float i_x, float i_y)
{
    // The anchor is fixed when the part is added, in the same coordinates that EulerCamera::Zoom
    // takes.
    Parts(m_parts, m_camera, m_duration, m_interpolation).Zoom(i_amount, i_x, i_y);
}

void EulerCameraAnimation::ZoomLinear(float i_amount, float i_x, float i_y)
{
    Parts(m_parts, m_camera, m_duration, m_interpolation).ZoomLinear(i_amount, i_x, i_y);
}

void EulerCameraAnimation::ScreenSpaceShift(float i_dx, float i_dy)
{
    Parts(m_parts, m_camera, m_duration, m_interpolation).ScreenSpaceShift(i_dx, i_dy);
}

void EulerCameraAnimation::UpdateAndApply(unsigned long i_elapsed_ms)
{
    // IsDone looks only at whether the list is empty, so completed parts must leave m_parts for
    // the animation to end.
    Internal::UpdateAll(m_parts, i_elapsed_ms);
}

void EulerCameraAnimation::Finish()
{
    Internal::FinishAll(m_parts);
}

} // namespace view3d
} // namespace vek

#pragma once

#include "VekView3DExport.h"
#include "vek/gfx/Animation.h"

#include <memory>
#include <vector>

namespace vek {
namespace view3d {

class EulerCamera;

// One timed motion of an Euler camera made of relative parts (rotations, pans, zooms, screen-space shifts),
// each added with the animation's duration and easing at that moment; their increments add to whatever else
// moves the camera meanwhile. The camera must outlive the animation.
// Threads: the camera's.
class VEKVIEW3D_EXPORT EulerCameraAnimation : public IAnimation
{
public:
    EulerCameraAnimation(EulerCamera& io_camera, unsigned long i_duration_ms,
                         ValueAnimationInterpolation i_interpolation);
    ~EulerCameraAnimation() override;

    unsigned long GetDuration() const { return m_duration; }
    // For the parts added afterwards.
    void SetDuration(unsigned long i_duration_ms) { m_duration = i_duration_ms; }

    void RotateX(float i_angle);
    void RotateY(float i_angle);
    void RotateZ(float i_angle);
    // NDC units through the camera's projection.
    void PanX(float i_amount);
    void PanY(float i_amount);
    // In the units of the camera's own pan getters.
    void PanViewSpaceX(float i_amount);
    void PanViewSpaceY(float i_amount);
    void Zoom(float i_amount, float i_x, float i_y);
    void ZoomLinear(float i_amount, float i_x, float i_y);
    // Adds a part only for a component that is not 0.
    void ScreenSpaceShift(float i_dx, float i_dy);

    void UpdateAndApply(unsigned long i_elapsed_ms) override;
    void Finish() override;
    bool IsDone() const override { return m_parts.empty(); }

private:
    EulerCamera& m_camera;
    unsigned long m_duration;
    ValueAnimationInterpolation m_interpolation;
    std::vector<std::unique_ptr<IAnimation>> m_parts;
};

} // namespace view3d
} // namespace vek

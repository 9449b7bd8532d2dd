#pragma once

#include "VekView3DExport.h"
#include "vek/gfx/Animation.h"
#include "vek/view3d/PredefinedView.h"

#include <memory>

namespace vek {
namespace view3d {

class EulerCamera;
class EulerCameraAnimation;

// Turns pointer-like input into motion of an Euler camera: rotating, panning and zooming while a gesture lasts,
// a drift after release that dies away, fixed steps, a return to the unzoomed picture and animated jumps to
// predefined orientations. Positions and the view size share one unit, movements are in input units scaled by
// the input unit size, velocities are view units per second. The camera must not be null.
// Threads: the camera's; the animations run from its thread's task queue.
class VEKVIEW3D_EXPORT EulerCameraController
{
public:
    enum ManipulationType
    {
        None = 0,
        Rotation = 1,
        Translation = 2,
        Zoom = 3,
    };

    explicit EulerCameraController(std::shared_ptr<EulerCamera> ip_camera);
    // The animations on the camera's thread take the time from i_time_source (tests); empty is the steady clock.
    EulerCameraController(std::shared_ptr<EulerCamera> ip_camera, AnimationClock::TimeSource i_time_source);
    // Stops the animations, which hold the camera by reference.
    ~EulerCameraController();
    EulerCameraController(EulerCameraController const&) = delete;
    EulerCameraController& operator=(EulerCameraController const&) = delete;

    void SetInputUnitSize(float i_size) { m_inputUnitSize = i_size; }
    float GetInputUnitSize() const { return m_inputUnitSize; }
    void SetViewSize(float i_width, float i_height)
    {
        m_viewWidth = i_width;
        m_viewHeight = i_height;
    }
    float GetViewWidth() const { return m_viewWidth; }
    float GetViewHeight() const { return m_viewHeight; }
    void SetDriftDuration(unsigned long i_duration_ms) { m_driftDuration = i_duration_ms; }
    unsigned long GetDriftDuration() const { return m_driftDuration; }
    void SetStepDuration(unsigned long i_duration_ms) { m_stepDuration = i_duration_ms; }
    unsigned long GetStepDuration() const { return m_stepDuration; }
    ManipulationType GetManipulationType() const { return m_type; }

    // Each stops the running animations where they are.
    void BeginRotation();
    void BeginTranslation();
    // (x, y) from the top-left corner of the view, in the unit of the view size; the zoom keeps it in place.
    void BeginZoom(float i_x, float i_y);
    // Only sets the type: animations run on, and anchor and gesture scale stay.
    void Begin(ManipulationType i_type);
    void ProcessMovement(float i_dx, float i_dy);
    void ProcessMovementRotation(float i_dx, float i_dy);
    void ProcessMovementTranslation(float i_dx, float i_dy);
    void ProcessMovementZoom(float i_dx, float i_dy);
    // The pinch scale reached since the gesture began.
    void ProcessScaleChange(float i_scale);
    void End();
    void EndRotation(float i_vx, float i_vy);
    void EndTranslation(float i_vx, float i_vy);
    void EndZoom(float i_vx, float i_vy);
    void EndZoom(float i_v);
    void StopAnimations();

    void StepRotateLeft();
    void StepRotateRight();
    void StepRotateUp();
    void StepRotateDown();
    void StepZoomIn();
    void StepZoomOut();
    void StepPanLeft();
    void StepPanRight();
    void StepPanUp();
    void StepPanDown();
    // Back to exponential zoom 1 and no pan; the rotation stays.
    void Unzoom();
    void ActivatePredefinedView(PredefinedView i_view, unsigned long i_duration_ms);

private:
    std::unique_ptr<EulerCameraAnimation> CreateStepAnimation() const;
    std::unique_ptr<EulerCameraAnimation> CreateNewAnimation(unsigned long i_duration_ms,
                                                             ValueAnimationInterpolation i_interpolation) const;
    void Start(std::unique_ptr<EulerCameraAnimation> ip_animation);

    std::shared_ptr<EulerCamera> mp_camera;
    unsigned long m_driftDuration;
    unsigned long m_stepDuration;
    float m_inputUnitSize;
    float m_viewWidth;
    float m_viewHeight;
    ManipulationType m_type;
    float m_anchorX;
    float m_anchorY;
    float m_gestureScale;
    std::shared_ptr<Animator> mp_animator;
};

} // namespace view3d
} // namespace vek

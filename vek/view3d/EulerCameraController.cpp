/*
 * Gestures act on the camera at once, while releases, steps and jumps go through animations. A
 * gesture begins by stopping running animations and setting a manipulation type, which
 * ProcessMovement uses to pick the handler; an End method clears that type and, unless the drift
 * duration is 0, starts a drift. The zoom handlers and the zoom drift share the anchor and gesture
 * scale that BeginZoom sets, so BeginZoom has to come first. Drifts, steps and jumps build a
 * EulerCameraAnimation from relative amounts and hand it to the animator through Start.
 */
#include "vek/view3d/EulerCameraController.h"

#include "vek/view3d/EulerCamera.h"
#include "vek/view3d/EulerCameraAnimation.h"
#include "vek/view3d/internal/ControllerMath.h"

namespace vek {
namespace view3d {

namespace {

using namespace Internal;

constexpr float c_oblique = 0.5340708f;

// Rotation Y, then rotation X, of the predefined views 1 to 9.
constexpr float c_targetsY[9] = {c_pi, c_halfPi, -c_halfPi, 0.0f, 0.0f, -c_oblique, c_oblique, -c_oblique, c_oblique};
// Both tables are read at index view - 1: Oblique3 (8) takes entry 7 of each, which is -c_oblique
// about Y and -c_oblique about X.
constexpr float c_targetsX[9] = {0.0f, 0.0f, 0.0f, c_halfPi, -c_halfPi, c_oblique, c_oblique, -c_oblique, -c_oblique};

} // namespace

EulerCameraController::EulerCameraController(std::shared_ptr<EulerCamera> ip_camera)
    : EulerCameraController(std::move(ip_camera), {})
{
}

// The animator is made from mp_camera, not from ip_camera, which is already moved from by then.
// This relies on mp_camera being declared before mp_animator in the class, since members are
// initialised in declaration order.
EulerCameraController::EulerCameraController(std::shared_ptr<EulerCamera> ip_camera,
                                             AnimationClock::TimeSource i_time_source)
    : mp_camera(std::move(ip_camera)), m_driftDuration(500), m_stepDuration(250), m_inputUnitSize(1.0f),
      m_viewWidth(1.0f), m_viewHeight(1.0f), m_type(None), m_anchorX(0.0f), m_anchorY(0.0f), m_gestureScale(1.0f),
      mp_animator(Animator::Create(*mp_camera, std::move(i_time_source)))
{
}

EulerCameraController::~EulerCameraController()
{
    StopAnimations();
}

void EulerCameraController::BeginRotation()
{
    StopAnimations();
    m_type = Rotation;
}

void EulerCameraController::BeginTranslation()
{
    StopAnimations();
    m_type = Translation;
}

void EulerCameraController::BeginZoom(float i_x, float i_y)
{
    StopAnimations();
    m_type = Zoom;
    // Maps view coordinates to -1..1 with y upwards: in a view 800 wide, x = 0 gives -1, 400 gives
    // 0 and 800 gives 1. The view size is a divisor here and in the movement handlers, so it must
    // not be 0.
    m_anchorX = 2.0f * i_x / m_viewWidth - 1.0f;
    m_anchorY = -2.0f * i_y / m_viewHeight + 1.0f;
    // Scale 1 is the reference for the whole gesture; later scales are compared with the last one
    // applied.
    m_gestureScale = 1.0f;
}

void EulerCameraController::Begin(ManipulationType i_type)
{
    m_type = i_type;
}

void EulerCameraController::ProcessMovement(float i_dx, float i_dy)
{
    switch (m_type) {
    case Rotation:
        ProcessMovementRotation(i_dx, i_dy);
        break;
    case Translation:
        ProcessMovementTranslation(i_dx, i_dy);
        break;
    case Zoom:
        ProcessMovementZoom(i_dx, i_dy);
        break;
    case None:
    default:
        break;
    }
}

void EulerCameraController::ProcessMovementRotation(float i_dx, float i_dy)
{
    // A drag across the full view turns the camera by pi: with unit size 1 and width 800, dx = 200
    // gives a quarter of pi.
    mp_camera->RotateY(i_dx * m_inputUnitSize / m_viewWidth * c_pi);
    mp_camera->RotateX(i_dy * m_inputUnitSize / m_viewHeight * c_pi);
}

void EulerCameraController::ProcessMovementTranslation(float i_dx, float i_dy)
{
    // The view spans 2 units in each direction, hence the factor 2: 200 of 800 pans by 0.5. The
    // sign flips for y because input grows downwards and the pan upwards.
    mp_camera->PanX(i_dx * m_inputUnitSize / m_viewWidth * 2.0f);
    mp_camera->PanY(i_dy * m_inputUnitSize / m_viewHeight * -2.0f);
}

void EulerCameraController::ProcessMovementZoom(float, float i_dy)
{
    // Dragging up by half the view height adds 1 to the scale. The lower bound keeps the
    // logarithm's argument positive however far the drag goes down.
    float const scale = AtLeastMinimumScale(i_dy * m_inputUnitSize / m_viewHeight * -2.0f + m_gestureScale);
    mp_camera->Zoom(Log2(scale / m_gestureScale), m_anchorX, m_anchorY);
    m_gestureScale = scale;
}

void EulerCameraController::ProcessScaleChange(float i_scale)
{
    // The input is the total scale since the gesture began, so only its ratio to the last applied
    // scale is zoomed. Going 1, 1.5, 3 applies log2(1.5) and then log2(2), together log2(3).
    float const scale = AtLeastMinimumScale(i_scale);
    mp_camera->Zoom(Log2(scale / m_gestureScale), m_anchorX, m_anchorY);
    m_gestureScale = scale;
}

void EulerCameraController::End()
{
    m_type = None;
}

void EulerCameraController::EndRotation(float i_vx, float i_vy)
{
    m_type = None;
    if (m_driftDuration == 0)
        return;
    // The velocity is per second; share turns it into the distance covered during the drift. The
    // input unit size is left out because velocities already come in view units. Easing out lets
    // the motion start fast and fade.
    double const share = DriftFactor(m_driftDuration);
    auto animation = CreateNewAnimation(m_driftDuration, ValueAnimationInterpolation::EaseOut);
    animation->RotateX(Rounded(i_vy / m_viewHeight * c_pi * share));
    animation->RotateY(Rounded(i_vx / m_viewWidth * c_pi * share));
    Start(std::move(animation));
}

void EulerCameraController::EndTranslation(float i_vx, float i_vy)
{
    m_type = None;
    if (m_driftDuration == 0)
        return;
    double const share = DriftFactor(m_driftDuration);
    auto animation = CreateNewAnimation(m_driftDuration, ValueAnimationInterpolation::EaseOut);
    animation->PanX(Rounded(i_vx / m_viewWidth * 2.0f * share));
    animation->PanY(Rounded(i_vy / m_viewHeight * -2.0f * share));
    Start(std::move(animation));
}

void EulerCameraController::EndZoom(float i_vx, float i_vy)
{
    (void)i_vx;
    // Only the vertical velocity counts, converted to gesture scale per second just as
    // ProcessMovementZoom converts a movement.
    EndZoom(i_vy / m_viewHeight * -2.0f);
}

void EulerCameraController::EndZoom(float i_v)
{
    m_type = None;
    if (m_driftDuration == 0)
        return;
    double const share = DriftFactor(m_driftDuration);
    // The scale the gesture would reach after one second at this velocity. Its exponential
    // distance from the current scale is then reduced by share, around the anchor of the gesture
    // that just ended.
    float const scale = AtLeastMinimumScale(i_v + m_gestureScale);
    auto animation = CreateNewAnimation(m_driftDuration, ValueAnimationInterpolation::EaseOut);
    animation->Zoom(Rounded(Log2(scale / m_gestureScale) * share), m_anchorX, m_anchorY);
    Start(std::move(animation));
}

void EulerCameraController::StopAnimations()
{
    mp_animator->Stop();
}

void EulerCameraController::StepRotateLeft()
{
    auto animation = CreateStepAnimation();
    animation->RotateY(-c_quarterPi);
    Start(std::move(animation));
}

void EulerCameraController::StepRotateRight()
{
    auto animation = CreateStepAnimation();
    animation->RotateY(c_quarterPi);
    Start(std::move(animation));
}

void EulerCameraController::StepRotateUp()
{
    auto animation = CreateStepAnimation();
    animation->RotateX(-c_quarterPi);
    Start(std::move(animation));
}

void EulerCameraController::StepRotateDown()
{
    auto animation = CreateStepAnimation();
    animation->RotateX(c_quarterPi);
    Start(std::move(animation));
}

void EulerCameraController::StepZoomIn()
{
    auto animation = CreateStepAnimation();
    // The amount is in exponential zoom, so four steps in double the linear zoom. The anchor (0,
    // 0) is the middle of the view.
    animation->Zoom(0.25f, 0.0f, 0.0f);
    Start(std::move(animation));
}

void EulerCameraController::StepZoomOut()
{
    auto animation = CreateStepAnimation();
    animation->Zoom(-0.25f, 0.0f, 0.0f);
    Start(std::move(animation));
}

void EulerCameraController::StepPanLeft()
{
    auto animation = CreateStepAnimation();
    animation->PanX(-10.0f);
    Start(std::move(animation));
}

void EulerCameraController::StepPanRight()
{
    auto animation = CreateStepAnimation();
    animation->PanX(10.0f);
    Start(std::move(animation));
}

void EulerCameraController::StepPanUp()
{
    auto animation = CreateStepAnimation();
    animation->PanY(10.0f);
    Start(std::move(animation));
}

void EulerCameraController::StepPanDown()
{
    auto animation = CreateStepAnimation();
    animation->PanY(-10.0f);
    Start(std::move(animation));
}

void EulerCameraController::Unzoom()
{
    auto animation = CreateStepAnimation();
    // Animations take differences, not targets: at exponential zoom 3 this passes -2, which ends
    // at 1.
    animation->Zoom(1.0f - mp_camera->GetExponentialZoom(), 0.0f, 0.0f);
    animation->PanViewSpaceX(-mp_camera->GetPanX());
    animation->PanViewSpaceY(-mp_camera->GetPanY());
    Start(std::move(animation));
}

void EulerCameraController::ActivatePredefinedView(PredefinedView i_view, unsigned long i_duration_ms)
{
    int const index = static_cast<int>(i_view);
    // Values outside the tables, including Initial, fall back to rotation 0 about both axes.
    bool const known = index >= 1 && index <= 9;
    float const targetY = known ? c_targetsY[index - 1] : 0.0f;
    float const targetX = known ? c_targetsX[index - 1] : 0.0f;
    // One correction: the turn about Y takes the shorter way.
    float turnY = targetY - mp_camera->GetRotationY();
    // From -pi/2 to the target pi the difference is 3/2 pi, which becomes -pi/2. Only the turn
    // about Y is wrapped; the one about X is used as it is.
    if (turnY > c_pi)
        turnY -= 2.0f * c_pi;
    else if (turnY < -c_pi)
        turnY += 2.0f * c_pi;
    // Rotation, pan and zoom go into one animation, so they run together over the same duration.
    auto animation = CreateNewAnimation(i_duration_ms, ValueAnimationInterpolation::EaseInOut);
    animation->RotateX(targetX - mp_camera->GetRotationX());
    animation->RotateY(turnY);
    animation->PanViewSpaceX(-mp_camera->GetPanX());
    animation->PanViewSpaceY(-mp_camera->GetPanY());
    animation->Zoom(1.0f - mp_camera->GetExponentialZoom(), 0.0f, 0.0f);
    Start(std::move(animation));
}

std::unique_ptr<EulerCameraAnimation> EulerCameraController::CreateStepAnimation() const
{
    return CreateNewAnimation(m_stepDuration, ValueAnimationInterpolation::EaseInOut);
}

std::unique_ptr<EulerCameraAnimation>
EulerCameraController::CreateNewAnimation(unsigned long i_duration_ms,
                                          ValueAnimationInterpolation i_interpolation) const
{
    return std::make_unique<EulerCameraAnimation>(*mp_camera, i_duration_ms, i_interpolation);
}

void EulerCameraController::Start(std::unique_ptr<EulerCameraAnimation> ip_animation)
{
    mp_animator->Start(std::move(ip_animation), 0);
}

} // namespace view3d
} // namespace vek

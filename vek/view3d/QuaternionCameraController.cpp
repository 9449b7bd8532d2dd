/*
 * Turns pointer gestures and step commands into changes of one QuaternionCamera. A gesture runs
 * from a Begin call through ProcessMovement, which picks rotation, pan or zoom by m_type, to an
 * End call. Moves act on the camera at once, while ending a rotation, pan or zoom can hand a drift
 * animation to mp_animator; steps and predefined views go through that animator too. BeginZoom
 * sets the anchor and gesture scale that the later zoom calls build on, so it has to come before
 * them.
 */
#include "vek/view3d/QuaternionCameraController.h"

#include "vek/math3d/GetNormalized.h"
#include "vek/math3d/Quaternionf.h"
#include "vek/view3d/QuaternionCamera.h"
#include "vek/view3d/QuaternionCameraAnimation.h"
#include "vek/view3d/internal/ControllerMath.h"

namespace vek {
namespace view3d {

namespace {

using namespace Internal;

Vector<float, 3> const c_unitX(1.0f, 0.0f, 0.0f);
Vector<float, 3> const c_unitY(0.0f, 1.0f, 0.0f);
Vector<float, 3> const c_unitZ(0.0f, 0.0f, 1.0f);

// The orientation of a predefined view; the identity outside 1..9.
Quaternionf TargetOrientation(int i_view)
{
    float const halfPi = 1.5707964f;
    switch (i_view) {
    case TurnY180:
        return Quaternionf(c_unitY, c_pi);
    case TurnY90:
        return Quaternionf(c_unitY, halfPi);
    case TurnYMinus90:
        return Quaternionf(c_unitY, -halfPi);
    case TurnX90:
        return Quaternionf(c_unitX, halfPi);
    case TurnXMinus90:
        return Quaternionf(c_unitX, -halfPi);
    case Oblique1:
        // The four oblique views tilt by an eighth of a turn about a diagonal in the XY plane.
        // Oblique1 and Oblique4 share one diagonal with opposite angles, Oblique2 and Oblique3 the
        // other. The axis is normalized first, as (1, 1, 0) has length 1.414.
        return Quaternionf(GetNormalized(Vector<float, 3>(-1.0f, 1.0f, 0.0f)), -c_quarterPi);
    case Oblique2:
        return Quaternionf(GetNormalized(Vector<float, 3>(1.0f, 1.0f, 0.0f)), c_quarterPi);
    case Oblique3:
        return Quaternionf(GetNormalized(Vector<float, 3>(1.0f, 1.0f, 0.0f)), -c_quarterPi);
    case Oblique4:
        return Quaternionf(GetNormalized(Vector<float, 3>(-1.0f, 1.0f, 0.0f)), c_quarterPi);
    default:
        return Quaternionf();
    }
}

} // namespace

QuaternionCameraController::QuaternionCameraController(std::shared_ptr<QuaternionCamera> ip_camera)
    : QuaternionCameraController(std::move(ip_camera), {})
{
}

// The camera must not be null, since the animator is created from the dereferenced pointer. The
// view sizes start at 1, so the divisions by them are defined before real sizes are known.
QuaternionCameraController::QuaternionCameraController(std::shared_ptr<QuaternionCamera> ip_camera,
                                                       AnimationClock::TimeSource i_time_source)
    : mp_camera(std::move(ip_camera)), m_driftDuration(500), m_stepDuration(250), m_inputUnitSize(1.0f),
      m_viewWidth(1.0f), m_viewHeight(1.0f), m_type(None), m_anchorX(0.0f), m_anchorY(0.0f), m_gestureScale(1.0f),
      mp_animator(Animator::Create(*mp_camera, std::move(i_time_source)))
{
}

QuaternionCameraController::~QuaternionCameraController()
{
    // Stops the animator while mp_camera still keeps the camera alive, because animations hold
    // only a reference to it.
    StopAnimations();
}

void QuaternionCameraController::BeginRotation()
{
    // A drift or step still running would go on turning the camera against the user's drag.
    StopAnimations();
    m_type = Rotation;
}

void QuaternionCameraController::BeginTranslation()
{
    StopAnimations();
    m_type = Translation;
}

void QuaternionCameraController::BeginZoom(float i_x, float i_y)
{
    StopAnimations();
    m_type = Zoom;
    // Window coordinates become NDC with y flipped, as window y grows downwards. In an 800 by 600
    // view the point (200, 150) gives 2 * 200 / 800 - 1 = -0.5 and -2 * 150 / 600 + 1 = 0.5.
    m_anchorX = 2.0f * i_x / m_viewWidth - 1.0f;
    m_anchorY = -2.0f * i_y / m_viewHeight + 1.0f;
    // Scales are counted from the start of the gesture, so each new one begins at 1.
    m_gestureScale = 1.0f;
}

void QuaternionCameraController::Begin(ManipulationType i_type)
{
    m_type = i_type;
}

void QuaternionCameraController::ProcessMovement(float i_dx, float i_dy)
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

void QuaternionCameraController::ProcessMovementRotation(float i_dx, float i_dy)
{
    // Horizontal movement turns about the view's Y axis and vertical about its X axis. A drag
    // across the whole view is half a turn: 200 units in a width of 800, with an input unit size
    // of 1, give pi / 4.
    mp_camera->RotateViewY(i_dx * m_inputUnitSize / m_viewWidth * c_pi);
    mp_camera->RotateViewX(i_dy * m_inputUnitSize / m_viewHeight * c_pi);
}

void QuaternionCameraController::ProcessMovementTranslation(float i_dx, float i_dy)
{
    // NDC spans 2 units across the view, hence the factor 2; the minus sign flips y. With an input
    // unit size of 1, 200 of 800 pans by 0.5 and 150 of 600 by -0.5.
    mp_camera->PanX(i_dx * m_inputUnitSize / m_viewWidth * 2.0f);
    mp_camera->PanY(i_dy * m_inputUnitSize / m_viewHeight * -2.0f);
}

void QuaternionCameraController::ProcessMovementZoom(float, float i_dy)
{
    // Moving up enlarges the scale, and the lower bound keeps the logarithm and the next division
    // defined. With height 600 and unit size 1, a dy of -150 takes the scale from 1 to 1.5 and
    // zooms by log2(1.5) = 0.585; a second one reaches 2 and adds log2(2 / 1.5) = 0.415, together
    // 1, one doubling.
    float const scale = AtLeastMinimumScale(i_dy * m_inputUnitSize / m_viewHeight * -2.0f + m_gestureScale);
    mp_camera->Zoom(Log2(scale / m_gestureScale), m_anchorX, m_anchorY);
    m_gestureScale = scale;
}

void QuaternionCameraController::ProcessScaleChange(float i_scale)
{
    // The scale is the total since the gesture began, not a step. Going from 1 to 2 zooms by 1,
    // and repeating 2 zooms by log2(2 / 2) = 0.
    float const scale = AtLeastMinimumScale(i_scale);
    mp_camera->Zoom(Log2(scale / m_gestureScale), m_anchorX, m_anchorY);
    m_gestureScale = scale;
}

void QuaternionCameraController::End()
{
    m_type = None;
}

void QuaternionCameraController::EndRotation(float i_vx, float i_vy)
{
    // Cleared before the drift test, so the gesture ends even when a duration of 0 turns drifting
    // off.
    m_type = None;
    if (m_driftDuration == 0)
        return;
    double const share = DriftFactor(m_driftDuration);
    auto animation = CreateNewAnimation(m_driftDuration, ValueAnimationInterpolation::EaseOut);
    // Both axes are taken from the orientation at release and stay fixed in world space, so the
    // turn about one does not move the other while they run together.
    Vector<float, 3> const axisX = GetWorldAxis(c_unitX);
    Vector<float, 3> const axisY = GetWorldAxis(c_unitY);
    animation->Rotate(axisX, Rounded(i_vy / m_viewHeight * c_pi * share));
    animation->Rotate(axisY, Rounded(i_vx / m_viewWidth * c_pi * share));
    Start(std::move(animation));
}

void QuaternionCameraController::EndTranslation(float i_vx, float i_vy)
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

void QuaternionCameraController::EndZoom(float i_vx, float i_vy)
{
    (void)i_vx;
    // Converts the vertical speed to a change of scale, with the same factor and sign as
    // ProcessMovementZoom, and passes it to the one-argument overload.
    EndZoom(i_vy / m_viewHeight * -2.0f);
}

void QuaternionCameraController::EndZoom(float i_v)
{
    m_type = None;
    if (m_driftDuration == 0)
        return;
    double const share = DriftFactor(m_driftDuration);
    // The speed is added to the scale the gesture has reached, and the logarithm of the ratio is
    // the zoom. A speed of 1 at scale 1 gives log2(2) = 1, which share then weights.
    float const scale = AtLeastMinimumScale(i_v + m_gestureScale);
    auto animation = CreateNewAnimation(m_driftDuration, ValueAnimationInterpolation::EaseOut);
    animation->Zoom(Rounded(Log2(scale / m_gestureScale) * share), m_anchorX, m_anchorY);
    Start(std::move(animation));
}

void QuaternionCameraController::StopAnimations()
{
    mp_animator->Stop();
}

void QuaternionCameraController::StepRotateLeft()
{
    // The view axis is converted to world space once, when the step starts. The Left, Right, Up,
    // Down and Roll steps all work this way and differ in axis and sign.
    StepRotate(GetWorldAxis(c_unitY), -c_quarterPi);
}

void QuaternionCameraController::StepRotateRight()
{
    StepRotate(GetWorldAxis(c_unitY), c_quarterPi);
}

void QuaternionCameraController::StepRotateUp()
{
    StepRotate(GetWorldAxis(c_unitX), -c_quarterPi);
}

void QuaternionCameraController::StepRotateDown()
{
    StepRotate(GetWorldAxis(c_unitX), c_quarterPi);
}

void QuaternionCameraController::StepRotateRollLeft()
{
    StepRotate(GetWorldAxis(c_unitZ), -c_quarterPi);
}

void QuaternionCameraController::StepRotateRollRight()
{
    StepRotate(GetWorldAxis(c_unitZ), c_quarterPi);
}

void QuaternionCameraController::StepRotateWorldXLeft()
{
    // The World steps pass the unit axis unconverted, so the turn does not depend on where the
    // camera looks.
    StepRotate(c_unitX, -c_quarterPi);
}

void QuaternionCameraController::StepRotateWorldXRight()
{
    StepRotate(c_unitX, c_quarterPi);
}

void QuaternionCameraController::StepRotateWorldYLeft()
{
    StepRotate(c_unitY, -c_quarterPi);
}

void QuaternionCameraController::StepRotateWorldYRight()
{
    StepRotate(c_unitY, c_quarterPi);
}

void QuaternionCameraController::StepRotateWorldZLeft()
{
    StepRotate(c_unitZ, -c_quarterPi);
}

void QuaternionCameraController::StepRotateWorldZRight()
{
    StepRotate(c_unitZ, c_quarterPi);
}

void QuaternionCameraController::StepZoomIn()
{
    auto animation = CreateStepAnimation();
    animation->Zoom(0.25f, 0.0f, 0.0f);
    Start(std::move(animation));
}

void QuaternionCameraController::StepZoomOut()
{
    auto animation = CreateStepAnimation();
    animation->Zoom(-0.25f, 0.0f, 0.0f);
    Start(std::move(animation));
}

void QuaternionCameraController::StepPanLeft()
{
    auto animation = CreateStepAnimation();
    animation->PanX(-10.0f);
    Start(std::move(animation));
}

void QuaternionCameraController::StepPanRight()
{
    auto animation = CreateStepAnimation();
    animation->PanX(10.0f);
    Start(std::move(animation));
}

void QuaternionCameraController::StepPanUp()
{
    auto animation = CreateStepAnimation();
    animation->PanY(10.0f);
    Start(std::move(animation));
}

void QuaternionCameraController::StepPanDown()
{
    auto animation = CreateStepAnimation();
    animation->PanY(-10.0f);
    Start(std::move(animation));
}

void QuaternionCameraController::Unzoom()
{
    auto animation = CreateStepAnimation();
    // Zoom takes a relative amount, so this is the distance from the current exponential zoom to
    // 1: at 3 it is -2. The pans are likewise the negated current values.
    animation->Zoom(1.0f - mp_camera->GetExponentialZoom(), 0.0f, 0.0f);
    animation->PanViewSpaceX(-mp_camera->GetPanX());
    animation->PanViewSpaceY(-mp_camera->GetPanY());
    Start(std::move(animation));
}

void QuaternionCameraController::ActivatePredefinedView(PredefinedView i_view, unsigned long i_duration_ms)
{
    auto animation = CreateNewAnimation(i_duration_ms, ValueAnimationInterpolation::EaseInOut);
    // The target orientation is absolute, while the pan and zoom amounts below are differences
    // from the camera's state at this moment.
    animation->RotateTo(TargetOrientation(static_cast<int>(i_view)));
    animation->PanViewSpaceX(-mp_camera->GetPanX());
    animation->PanViewSpaceY(-mp_camera->GetPanY());
    animation->Zoom(1.0f - mp_camera->GetExponentialZoom(), 0.0f, 0.0f);
    Start(std::move(animation));
}

std::unique_ptr<QuaternionCameraAnimation> QuaternionCameraController::CreateStepAnimation() const
{
    return CreateNewAnimation(m_stepDuration, ValueAnimationInterpolation::EaseInOut);
}

std::unique_ptr<QuaternionCameraAnimation>
QuaternionCameraController::CreateNewAnimation(unsigned long i_duration_ms,
                                               ValueAnimationInterpolation i_interpolation) const
{
    return std::make_unique<QuaternionCameraAnimation>(*mp_camera, i_duration_ms, i_interpolation);
}

void QuaternionCameraController::Start(std::unique_ptr<QuaternionCameraAnimation> ip_animation)
{
    mp_animator->Start(std::move(ip_animation), 0);
}

Vector<float, 3> QuaternionCameraController::GetWorldAxis(Vector<float, 3> const& i_view_axis) const
{
    // The orientation takes world directions to view directions, so its inverse takes a view axis
    // back to the world axis that Rotate is given.
    return mp_camera->GetOrientation().InverseTransform(i_view_axis);
}

void QuaternionCameraController::StepRotate(Vector<float, 3> const& i_axis, float i_angle)
{
    auto animation = CreateStepAnimation();
    animation->Rotate(i_axis, i_angle);
    Start(std::move(animation));
}

} // namespace view3d
} // namespace vek

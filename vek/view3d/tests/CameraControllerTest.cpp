/*
 * Tests the two camera controllers through gestures, drifts after a release, single steps and
 * predefined views. A gesture changes the camera directly, while drifts, steps and views start
 * animations that advance only when Run moves the test clock and runs the camera's task queue.
 * Most checks compare the camera's pan, zoom or rotation with values worked out for a view of 200
 * × 100 input units and a projection scale of 0.1. The two cameras differ in their pan units, so
 * the same gesture can give different pan values.
 */
#include "vek/gfx/SerialTaskQueue.h"
#include "vek/view3d/EulerCamera.h"
#include "vek/view3d/EulerCameraController.h"
#include "vek/view3d/QuaternionCamera.h"
#include "vek/view3d/QuaternionCameraController.h"

#include "vek/view3d/internal/ControllerMath.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <memory>

namespace {

using namespace vek;
using namespace vek::view3d;

using vek::view3d::Internal::c_pi;

// Projections as a view of 20 × 20 units would hand them over.
Matrix<float> const c_projection = Matrix<float>::Scale(0.1f, 0.1f, -0.01f);

// A controller over a camera with a view's projection, 200 × 100 input units, and a test clock for its
// animations, advanced with explicit passes of the thread's queue.
template <class Camera, class Controller> class ControllerFixture : public ::testing::Test
{
public:
    // Members are initialised in the order of their declaration, so mp_now already exists when the
    // clock function copies it. The copy shares ownership of the time value, which Run then
    // changes for the controller as well.
    ControllerFixture()
        : mp_camera(std::make_shared<Camera>()),
          mp_controller(std::make_unique<Controller>(mp_camera, [now = mp_now] { return *now; }))
    {
        mp_camera->SetProjectionTransform(c_projection);
        mp_controller->SetViewSize(200.0f, 100.0f);
    }

    // Moves the clock before each pass, so an update sees the new time. The tests usually call
    // Run(1, 0) first: that pass lets a new animation take its start time, and the following
    // passes then count from there.
    void Run(int i_passes, int i_step_ms)
    {
        for (int pass = 0; pass < i_passes; ++pass) {
            *mp_now += std::chrono::milliseconds(i_step_ms);
            mp_camera->GetTaskQueue()->RunQueuedTasks();
        }
    }

    // Where a world point lands in NDC.
    Point<float, 3> Project(Point<float, 3> const& i_point) const
    {
        // Uses the view transform and the fixed projection; a zoom that the camera holds outside
        // its view transform has to be multiplied on by the caller.
        return c_projection * (mp_camera->GetViewTransform() * i_point);
    }

    // Shared with the animations, which may outlive the test on the thread's queue.
    std::shared_ptr<std::chrono::nanoseconds> mp_now = std::make_shared<std::chrono::nanoseconds>(0);
    std::shared_ptr<Camera> mp_camera;
    // Declared after the camera and therefore destroyed before it.
    std::unique_ptr<Controller> mp_controller;
};

using EulerControllerTest = ControllerFixture<EulerCamera, EulerCameraController>;
using QuaternionControllerTest = ControllerFixture<QuaternionCamera, QuaternionCameraController>;

// The zoom gestures are shared: the same cases for both controllers.
template <class Fixture> void CheckZoomGestures(Fixture& io_fixture)
{
    auto& controller = *io_fixture.mp_controller;
    auto& camera = *io_fixture.mp_camera;
    EXPECT_EQ(1.0f, controller.GetInputUnitSize());
    EXPECT_EQ(500u, controller.GetDriftDuration());
    EXPECT_EQ(250u, controller.GetStepDuration());

    // Without BeginZoom: anchor (0, 0) and scale 1 from the start; a drag up by the view's height adds 2.
    controller.Begin(std::decay_t<decltype(controller)>::Zoom);
    // The scale is 1 - 2 × dy / height, so dy = -100 at a height of 100 gives 1 + 2 = 3. The
    // horizontal 40 has no influence on the zoom.
    controller.ProcessMovement(40.0f, -100.0f);
    EXPECT_NEAR(3.0f, camera.GetLinearZoom(), 1e-4f);
    EXPECT_EQ(0.0f, camera.GetPanX());
    Point<float, 3> const origin = io_fixture.Project(Point<float, 3>(0, 0, 0));
    EXPECT_NEAR(0.0f, origin[0], 1e-6f);
    controller.End();

    // From the middle the centre stays; from the top-right corner that corner stays.
    controller.BeginZoom(100.0f, 50.0f);
    // A new gesture starts at scale 1 again and multiplies the zoom it finds: 3 × (1 + 2 × 25 /
    // 100) = 4.5.
    controller.ProcessMovementZoom(0.0f, -25.0f);
    EXPECT_NEAR(4.5f, camera.GetLinearZoom(), 1e-3f) << "scale 1 to 1.5";
    controller.End();
    camera.SetLinearZoom(1.0f);
    controller.BeginZoom(200.0f, 0.0f);
    // The projection is set again after the anchor was taken; the corner must stay in place all
    // the same.
    camera.SetProjectionTransform(c_projection);
    controller.ProcessMovementZoom(0.0f, -50.0f);
    EXPECT_NEAR(2.0f, camera.GetLinearZoom(), 1e-4f);
    // At zoom 1 the world point (10, 10, 0) lies in the top-right corner, as 10 × 0.1 = 1. After
    // zooming by 2 about that corner, the pan must bring it to 0.5 under c_projection, which the
    // zoom of 2 turns back into 1.
    Point<float, 3> const corner =
        Matrix<float>::Scale(2.0f, 2.0f, 1.0f) * io_fixture.Project(Point<float, 3>(10, 10, 0));
    EXPECT_NEAR(1.0f, corner[0], 1e-4f);
    EXPECT_NEAR(1.0f, corner[1], 1e-4f);

    // Far down the scale stops at 0.01 and the camera at its minimum; back up it zooms in at once.
    controller.BeginZoom(100.0f, 50.0f);
    // The raw scale would be 1 - 2 × 1000 / 100 = -19. Without the floor of 0.01 its logarithm
    // would not exist, and the way back up would first have to make up for the distance dragged
    // too far.
    controller.ProcessMovement(0.0f, 1000.0f);
    EXPECT_EQ(1.0f, camera.GetLinearZoom());
    // Adds 2 × 0.5 / 100 = 0.01 to the scale held at the floor, and the camera zooms by the ratio
    // 0.02 / 0.01.
    controller.ProcessMovement(0.0f, -0.5f);
    EXPECT_NEAR(2.0f, camera.GetLinearZoom(), 1e-3f) << "0.01 to 0.02 doubles";
    // Takes the new total scale and not a factor: 0.08 / 0.02 = 4, so the zoom goes from 2 to 8.
    controller.ProcessScaleChange(0.08f);
    EXPECT_NEAR(8.0f, camera.GetLinearZoom(), 1e-2f);
}

TEST_F(EulerControllerTest, ZoomGestures)
{
    CheckZoomGestures(*this);
}

TEST_F(QuaternionControllerTest, ZoomGestures)
{
    CheckZoomGestures(*this);
}

TEST_F(EulerControllerTest, RotationAndTranslationGestures)
{
    mp_controller->BeginRotation();
    // The full width or height stands for a turn of pi. 100 of 200 across gives pi / 2 about Y,
    // and 25 of 100 down gives pi / 4 about X.
    mp_controller->ProcessMovement(100.0f, 25.0f);
    EXPECT_NEAR(c_pi / 2, mp_camera->GetRotationY(), 1e-6f) << "half the width turns by pi / 2";
    EXPECT_NEAR(c_pi / 4, mp_camera->GetRotationX(), 1e-6f);
    mp_controller->SetInputUnitSize(2.0f);
    mp_controller->ProcessMovementRotation(100.0f, 0.0f);
    // With units of size 2 the same 100 counts as the full width and adds pi; pi / 2 + pi = 3 pi /
    // 2 wraps to -pi / 2.
    EXPECT_NEAR(-c_pi / 2, mp_camera->GetRotationY(), 1e-6f) << "twice pi / 2 more, wrapped";
    mp_controller->SetInputUnitSize(1.0f);
    mp_controller->End();
    EXPECT_EQ(EulerCameraController::None, mp_controller->GetManipulationType());

    // Clears the rotation left by the first gesture, so that the translation is checked without
    // it.
    mp_camera->SetRotationX(0.0f);
    mp_camera->SetRotationY(0.0f);
    Point<float, 3> const before = Project(Point<float, 3>(0, 0, 0));
    mp_controller->BeginTranslation();
    mp_controller->ProcessMovement(200.0f, 50.0f);
    Point<float, 3> const after = Project(Point<float, 3>(0, 0, 0));
    // NDC spans 2 units across the view, so 200 of 200 moves the point by 2. Input y grows
    // downwards while NDC y grows upwards, hence the minus sign for 50 of 100.
    EXPECT_NEAR(before[0] + 2.0f, after[0], 1e-5f) << "the whole width";
    EXPECT_NEAR(before[1] - 1.0f, after[1], 1e-5f) << "down by half the height";
}

TEST_F(QuaternionControllerTest, RotationAndTranslationGestures)
{
    mp_controller->BeginRotation();
    mp_controller->ProcessMovement(200.0f, 0.0f);
    EXPECT_TRUE(mp_camera->GetOrientation().IsApproximately(Quaternionf(Vector<float, 3>(0, 1, 0), c_pi), 1e-5f));
    mp_controller->BeginTranslation();
    mp_controller->ProcessMovement(200.0f, 50.0f);
    // This camera's pan holds the NDC amount itself; it is not divided by the projection's 0.1.
    EXPECT_NEAR(2.0f, mp_camera->GetPanX(), 1e-5f);
    EXPECT_NEAR(-1.0f, mp_camera->GetPanY(), 1e-5f);
}

// BeginRotation, BeginTranslation and BeginZoom each stop a running step where it is, whereas
// Begin with a type only chooses the manipulation. Each round starts a pan step, interrupts it at
// 125 of 250 ms and then runs past its end.
TEST_F(EulerControllerTest, BeginningsStopAnimationsWhereTheyAre)
{
    for (int beginning = 0; beginning < 4; ++beginning) {
        mp_camera->SetPanX(0.0f);
        mp_controller->StepPanRight();
        Run(1, 0);
        Run(1, 125);
        float const halfway = mp_camera->GetPanX();
        EXPECT_NEAR(50.0f, halfway, 1e-3f) << "half of 10 NDC units at 0.1 per unit";
        switch (beginning) {
        case 0:
            mp_controller->BeginRotation();
            break;
        case 1:
            mp_controller->BeginTranslation();
            break;
        case 2:
            mp_controller->BeginZoom(1.0f, 1.0f);
            break;
        default:
            mp_controller->Begin(EulerCameraController::Rotation);
            break;
        }
        // 375 ms more would complete the step if it were still running, so an unchanged pan proves
        // that it was stopped.
        Run(3, 125);
        if (beginning < 3)
            EXPECT_EQ(halfway, mp_camera->GetPanX()) << beginning;
        else
            EXPECT_NEAR(100.0f, mp_camera->GetPanX(), 1e-3f) << "Begin(type) lets it run";
    }
}

TEST_F(EulerControllerTest, DriftsCarryAThirdOfVelocityTimesDuration)
{
    // With a drift of 0 ms the release adds nothing to the camera, but it still ends the
    // manipulation.
    mp_controller->SetDriftDuration(0);
    mp_controller->BeginRotation();
    mp_controller->EndRotation(200.0f, 100.0f);
    mp_controller->EndTranslation(200.0f, 100.0f);
    mp_controller->EndZoom(5.0f);
    mp_controller->EndZoom(0.0f, -100.0f);
    Run(5, 100);
    EXPECT_EQ(0.0f, mp_camera->GetRotationY());
    EXPECT_EQ(0.0f, mp_camera->GetPanX());
    EXPECT_EQ(1.0f, mp_camera->GetLinearZoom());
    EXPECT_EQ(EulerCameraController::None, mp_controller->GetManipulationType());

    // D = 300: f = 0.1, EaseOut, X before Y.
    mp_controller->SetDriftDuration(300);
    mp_controller->BeginRotation();
    // The velocity is in input units per second: 200 across is pi per second, and f = 300 / 3000 =
    // 0.1 leaves 0.1 pi. Down, 50 of 100 is pi / 2 per second, which leaves 0.05 pi.
    mp_controller->EndRotation(200.0f, 50.0f);
    EXPECT_EQ(EulerCameraController::None, mp_controller->GetManipulationType());
    Run(1, 0);
    Run(1, 150);
    // EaseOut at half time is 1 - 0.5³ = 0.875.
    EXPECT_NEAR(0.875f * 0.1f * c_pi, mp_camera->GetRotationY(), 1e-5f);
    EXPECT_NEAR(0.875f * 0.05f * c_pi, mp_camera->GetRotationX(), 1e-5f);
    Run(2, 150);
    EXPECT_NEAR(0.1f * c_pi, mp_camera->GetRotationY(), 1e-5f);
    EXPECT_NEAR(0.05f * c_pi, mp_camera->GetRotationX(), 1e-5f);

    mp_controller->EndTranslation(200.0f, 100.0f);
    Run(4, 150);
    // 200 across is 2 NDC units per second, times 0.1 is 0.2, and dividing by the projection's 0.1
    // gives 2 view units.
    EXPECT_NEAR(2.0f, mp_camera->GetPanX(), 1e-4f) << "0.2 NDC units at 10 per unit";
    EXPECT_NEAR(-2.0f, mp_camera->GetPanY(), 1e-4f);

    // A fast release below the scale floor drifts towards 0.01, limited by the clamper.
    mp_camera->SetLinearZoom(16.0f);
    // A linear zoom of 16 is an exponential zoom of 1 + log2(16) = 5. The rate of -5 would lead to
    // a scale of 1 - 5 = -4, which is raised to 0.01; log2(0.01) × 0.1 is about -0.664, so the
    // zoom drifts to about 4.336.
    mp_controller->EndZoom(-5.0f);
    Run(4, 150);
    EXPECT_NEAR(5.0f + std::log(0.01f) / 0.6931472f * 0.1f, mp_camera->GetExponentialZoom(), 1e-4f);
    mp_camera->SetLinearZoom(1.0f);
    // Here the rate comes from a movement: up by the full height per second means a scale of 3, so
    // log2(3) × 0.1, about 0.158, is added to the exponential zoom of 1.
    mp_controller->EndZoom(0.0f, -100.0f);
    Run(4, 150);
    EXPECT_NEAR(1.0f + std::log(3.0f) / 0.6931472f * 0.1f, mp_camera->GetExponentialZoom(), 1e-4f);
}

// Steps started while others are running do not replace them. Two turns to the left add up to 2 ×
// -pi / 4, and the turn, zoom and pans that follow run side by side.
TEST_F(EulerControllerTest, StepsAddUpAndUnzoomReturns)
{
    mp_controller->StepRotateLeft();
    mp_controller->StepRotateLeft();
    Run(1, 0);
    Run(1, 250);
    EXPECT_NEAR(-c_pi / 2, mp_camera->GetRotationY(), 1e-5f);
    mp_controller->StepRotateDown();
    mp_controller->StepZoomIn();
    mp_controller->StepPanLeft();
    mp_controller->StepPanUp();
    Run(1, 0);
    Run(1, 300);
    EXPECT_NEAR(c_pi / 4, mp_camera->GetRotationX(), 1e-5f);
    // A zoom step adds 0.25 to the exponential zoom, which is 1 at a linear zoom of 1.
    EXPECT_NEAR(1.25f, mp_camera->GetExponentialZoom(), 1e-5f);
    EXPECT_NEAR(-100.0f, mp_camera->GetPanX(), 1e-3f) << "10 NDC units at 10 view units each";

    mp_controller->Unzoom();
    Run(1, 0);
    Run(1, 300);
    EXPECT_NEAR(1.0f, mp_camera->GetExponentialZoom(), 1e-5f);
    EXPECT_NEAR(0.0f, mp_camera->GetPanX(), 1e-3f);
    EXPECT_NEAR(0.0f, mp_camera->GetPanY(), 1e-3f);
    EXPECT_NEAR(c_pi / 4, mp_camera->GetRotationX(), 1e-5f) << "the rotation stays";
}

// Counts the camera's view transform events.
struct EventCounter
{
    explicit EventCounter(ICamera& io_camera) : listener(this)
    {
        // The listener calls On of this very object, so the counter has to live as long as the
        // events it is meant to count.
        listener.StartListening(io_camera.ViewTransformChangedEvent(), &EventCounter::On);
    }
    void On(ICamera const&) { ++count; }
    int count = 0;
    EventListener<EventCounter> listener;
};

// Zoom and pan are already at their resting values, so the amounts to animate are zero. The
// animation must run even so and raise view transform events, while the values stay exactly as
// they were.
TEST_F(QuaternionControllerTest, UnzoomAtRestStillAnimates)
{
    EventCounter events(*mp_camera);
    mp_controller->Unzoom();
    Run(1, 0);
    Run(1, 300);
    EXPECT_GT(events.count, 0);
    EXPECT_EQ(1.0f, mp_camera->GetLinearZoom());
    EXPECT_EQ(0.0f, mp_camera->GetPanX());
}

TEST_F(QuaternionControllerTest, StepsTurnAboutAxesTakenWhenTheyStart)
{
    struct Case
    {
        void (QuaternionCameraController::*step)();
        Vector<float, 3> axis;
        float angle;
    };
    // A quarter turn about Z makes the view's X and Y axes differ from the world's. From the
    // identity they would coincide, and a step about the wrong kind of axis would pass unnoticed.
    Quaternionf const start(Vector<float, 3>(0, 0, 1), c_pi / 2);
    for (Case const& item : {
             Case{&QuaternionCameraController::StepRotateLeft, start.InverseTransform(Vector<float, 3>(0, 1, 0)),
                  -c_pi / 4},
             Case{&QuaternionCameraController::StepRotateUp, start.InverseTransform(Vector<float, 3>(1, 0, 0)),
                  -c_pi / 4},
             Case{&QuaternionCameraController::StepRotateRollRight, start.InverseTransform(Vector<float, 3>(0, 0, 1)),
                  c_pi / 4},
             Case{&QuaternionCameraController::StepRotateWorldXLeft, Vector<float, 3>(1, 0, 0), -c_pi / 4},
             Case{&QuaternionCameraController::StepRotateWorldYRight, Vector<float, 3>(0, 1, 0), c_pi / 4},
             Case{&QuaternionCameraController::StepRotateWorldZLeft, Vector<float, 3>(0, 0, 1), -c_pi / 4},
         }) {
        // Every case starts from the same orientation, so the axes computed from start above hold
        // for it.
        mp_camera->SetOrientation(start);
        (mp_controller.get()->*item.step)();
        // Turned after the step began: the step keeps its axis.
        mp_camera->RotateViewX(0.3f);
        Quaternionf const turned = mp_camera->GetOrientation();
        Run(1, 0);
        Run(1, 300);
        // The step's turn is multiplied on the right of the orientation found while it runs. The
        // extra turn about X is therefore kept, and the axis is still the one from before it.
        EXPECT_TRUE(mp_camera->GetOrientation().IsApproximately(turned * Quaternionf(item.axis, item.angle), 1e-5f));
    }

    mp_camera->SetOrientation(Quaternionf());
    mp_controller->StepPanLeft();
    Run(1, 0);
    Run(1, 300);
    // A pan step is 10 NDC units, which this camera stores as they are; the Euler camera turns the
    // same step into 100 view units.
    EXPECT_NEAR(-10.0f, mp_camera->GetPanX(), 1e-4f);
}

TEST_F(EulerControllerTest, PredefinedViewsTakeTheShorterTurnAboutY)
{
    // The values 0 and 10 both lead to the resting pose: no rotation, linear zoom 1 and no pan.
    // The camera is moved away from it first, so that each value has something to undo.
    for (int view : {0, 10}) {
        mp_camera->SetRotationY(1.0f);
        mp_camera->SetRotationX(0.5f);
        mp_camera->SetLinearZoom(4.0f);
        mp_camera->SetPanX(3.0f);
        mp_controller->ActivatePredefinedView(static_cast<PredefinedView>(view), 200);
        Run(1, 0);
        Run(1, 300);
        EXPECT_NEAR(0.0f, mp_camera->GetRotationY(), 1e-5f) << view;
        EXPECT_NEAR(0.0f, mp_camera->GetRotationX(), 1e-5f) << view;
        EXPECT_NEAR(1.0f, mp_camera->GetLinearZoom(), 1e-4f) << view;
        EXPECT_NEAR(0.0f, mp_camera->GetPanX(), 1e-4f) << view;
    }

    // From 3.0 to -pi/2 the turn is +1.712389: halfway lies at 3.856, wrapped to 3.856 - 2 pi.
    mp_camera->SetRotationY(3.0f);
    // The direct turn from 3 to -pi / 2 is about -4.571, more than half a circle, so 2 pi is added
    // and the camera turns the other way by 1.712389.
    mp_controller->ActivatePredefinedView(TurnYMinus90, 200);
    Run(1, 0);
    Run(1, 100);
    EXPECT_NEAR(3.0f + 1.712389f / 2 - 2 * c_pi, mp_camera->GetRotationY(), 1e-4f);
    Run(1, 100);
    EXPECT_NEAR(-c_pi / 2, mp_camera->GetRotationY(), 1e-4f);

    mp_controller->ActivatePredefinedView(Oblique2, 100);
    Run(1, 0);
    Run(1, 100);
    // Both rotations end at the same angle. The way from -pi / 2 is about 2.105 about Y, less than
    // pi, so it is taken directly.
    EXPECT_NEAR(0.5340708f, mp_camera->GetRotationY(), 1e-5f);
    EXPECT_NEAR(0.5340708f, mp_camera->GetRotationX(), 1e-5f);
}

TEST_F(QuaternionControllerTest, PredefinedViewsReachTheTableOrientation)
{
    struct Case
    {
        int view;
        Quaternionf target;
    };
    // Two components of this size make a unit axis, as 0.5 + 0.5 = 1.
    float const root = std::sqrt(0.5f);
    for (Case const& item : {Case{0, Quaternionf()}, Case{10, Quaternionf()},
                             Case{TurnY90, Quaternionf(Vector<float, 3>(0, 1, 0), c_pi / 2)},
                             Case{Oblique1, Quaternionf(Vector<float, 3>(-root, root, 0), -c_pi / 4)}}) {
        // Starts each case away from its target, also in zoom and pan, so that reaching the view
        // takes a real change.
        mp_camera->SetOrientation(Quaternionf(Vector<float, 3>(1, 0, 0), 1.0f));
        mp_camera->SetLinearZoom(2.0f);
        mp_camera->SetPanY(0.5f);
        mp_controller->ActivatePredefinedView(static_cast<PredefinedView>(item.view), 100);
        Run(1, 0);
        Run(1, 100);
        EXPECT_TRUE(mp_camera->GetOrientation().IsApproximately(item.target, 1e-5f)) << item.view;
        EXPECT_NEAR(1.0f, mp_camera->GetLinearZoom(), 1e-4f);
        EXPECT_NEAR(0.0f, mp_camera->GetPanY(), 1e-5f);
    }
}

// The controller goes away before the queue has run its step even once. The camera and the clock
// live on outside the block, so leftover tasks can still run, but they must not turn the camera.
TEST(CameraController, DestructionStopsItsAnimations)
{
    auto const camera = std::make_shared<EulerCamera>();
    auto const now = std::make_shared<std::chrono::nanoseconds>(0);
    {
        EulerCameraController controller(camera, [now] { return *now; });
        controller.StepRotateRight();
    }
    *now += std::chrono::milliseconds(300);
    // The clock is already past the 250 ms of a step, so an animation that had survived would show
    // in these two passes.
    camera->GetTaskQueue()->RunQueuedTasks();
    camera->GetTaskQueue()->RunQueuedTasks();
    EXPECT_EQ(0.0f, camera->GetRotationY());
}

} // namespace

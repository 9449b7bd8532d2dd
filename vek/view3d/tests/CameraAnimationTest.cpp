/*
 * Tests the two camera animations and AbsolutePropertyAnimation by feeding them elapsed times by
 * hand and reading the camera or the recorded values after each update. Relative parts add
 * increments to whatever the camera holds, while RotateTo and AbsolutePropertyAnimation write
 * values on a fixed path from start to end. One test goes through an Animator instead, with a
 * clock it sets itself and explicit passes of the camera's task queue.
 */
#include "vek/gfx/SerialTaskQueue.h"
#include "vek/view3d/AbsolutePropertyAnimation.h"
#include "vek/view3d/EulerCamera.h"
#include "vek/view3d/EulerCameraAnimation.h"
#include "vek/view3d/QuaternionCamera.h"
#include "vek/view3d/QuaternionCameraAnimation.h"

#include "testsupport/MessageOf.h"
#include "vek/view3d/internal/ControllerMath.h"

#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <vector>

namespace {

using namespace vek;
using namespace vek::view3d;
using TestSupport::MessageOf;

using vek::view3d::Internal::c_pi;

// The fractions are the curves at t = 0.25, 0.5, 0.75 and 1. EaseOut is 1 - (1 - t)³, so a quarter
// gives 1 - 0.421875 = 0.578125; EaseInOut is 3t² - 2t³, which gives 0.1875 - 0.03125 = 0.15625.
TEST(CameraAnimation, FourQuarterUpdatesFollowTheEasing)
{
    struct Case
    {
        ValueAnimationInterpolation interpolation;
        std::vector<float> fractions;
    };
    for (Case const& item : {Case{ValueAnimationInterpolation::EaseOut, {0.578125f, 0.875f, 0.984375f, 1.0f}},
                             Case{ValueAnimationInterpolation::EaseInOut, {0.15625f, 0.5f, 0.84375f, 1.0f}},
                             Case{ValueAnimationInterpolation::Linear, {0.25f, 0.5f, 0.75f, 1.0f}}}) {
        EulerCamera camera;
        EulerCameraAnimation animation(camera, 400, item.interpolation);
        animation.PanViewSpaceX(8.0f);
        animation.RotateY(1.0f);
        for (float const fraction : item.fractions) {
            // Checked before each update, so the animation must still be running at 300 of 400 ms
            // and be done only after the fourth step.
            EXPECT_FALSE(animation.IsDone());
            animation.UpdateAndApply(100);
            EXPECT_NEAR(8.0f * fraction, camera.GetPanX(), 1e-5f) << static_cast<int>(item.interpolation);
            EXPECT_NEAR(fraction, camera.GetRotationY(), 1e-6f);
        }
        EXPECT_TRUE(animation.IsDone());
    }
}

TEST(CameraAnimation, LongUpdateEndsExactlyOnTheAmount)
{
    QuaternionCamera camera;
    QuaternionCameraAnimation animation(camera, 100, ValueAnimationInterpolation::EaseInOut);
    animation.PanViewSpaceY(0.75f);
    animation.ScreenSpaceShift(0.5f, 0.0f);
    animation.UpdateAndApply(30);
    // The elapsed time now stands at 1030 of 100 ms. The last increment must be what is still
    // missing from the amount, not a step computed past the end of the curve.
    animation.UpdateAndApply(1000);
    EXPECT_TRUE(animation.IsDone());
    EXPECT_FLOAT_EQ(0.75f, camera.GetPanY());
    EXPECT_EQ(0.5f, camera.GetScreenSpaceShiftX());
    EXPECT_EQ(0.0f, camera.GetScreenSpaceShiftY());
}

TEST(CameraAnimation, NothingAddedIsDoneAtOnce)
{
    EulerCamera euler;
    EulerCameraAnimation empty(euler, 100, ValueAnimationInterpolation::Linear);
    // Zero shifts add no parts, so this animation is as empty as one that was never given
    // anything.
    empty.ScreenSpaceShift(0.0f, 0.0f);
    EXPECT_TRUE(empty.IsDone());
    QuaternionCamera quaternion;
    EXPECT_TRUE(QuaternionCameraAnimation(quaternion, 100, ValueAnimationInterpolation::Linear).IsDone());
}

// Finishes both an animation that is 50 ms under way and one that was never updated; relative
// parts must deliver their full amount in either case.
TEST(CameraAnimation, FinishBringsEveryPartToItsEnd)
{
    QuaternionCamera camera;
    QuaternionCameraAnimation animation(camera, 300, ValueAnimationInterpolation::EaseOut);
    Quaternionf const target(Vector<float, 3>(0.0f, 1.0f, 0.0f), c_pi / 2);
    animation.RotateTo(target);
    animation.PanViewSpaceX(0.5f);
    animation.ZoomLinear(3.0f, 0.0f, 0.0f);
    animation.UpdateAndApply(50);
    animation.Finish();
    EXPECT_TRUE(animation.IsDone());
    EXPECT_TRUE(camera.GetOrientation().IsApproximately(target, 1e-6f));
    EXPECT_FLOAT_EQ(0.5f, camera.GetPanX());
    // ZoomLinear adds to the linear zoom, which starts at 1: 1 + 3 = 4.
    EXPECT_NEAR(4.0f, camera.GetLinearZoom(), 1e-4f);

    QuaternionCameraAnimation shift(camera, 300, ValueAnimationInterpolation::EaseOut);
    shift.ScreenSpaceShift(0.25f, -0.25f);
    shift.Finish();
    EXPECT_TRUE(shift.IsDone());
    EXPECT_FLOAT_EQ(0.25f, camera.GetScreenSpaceShiftX());
    EXPECT_FLOAT_EQ(-0.25f, camera.GetScreenSpaceShiftY());
}

TEST(CameraAnimation, ZeroDurationPartsApplyAtTheFirstUpdate)
{
    QuaternionCamera camera;
    QuaternionCameraAnimation animation(camera, 0, ValueAnimationInterpolation::EaseInOut);
    animation.Rotate(Vector<float, 3>(0.0f, 0.0f, 1.0f), c_pi / 2);
    animation.PanViewSpaceX(2.0f);
    EXPECT_FALSE(animation.IsDone()) << "a relative part has not run yet";
    // No time passes, yet a part of duration 0 is at its end, so this one update applies the whole
    // turn and the whole pan.
    animation.UpdateAndApply(0);
    EXPECT_TRUE(animation.IsDone());
    EXPECT_FLOAT_EQ(2.0f, camera.GetPanX());
    EXPECT_TRUE(
        camera.GetOrientation().IsApproximately(Quaternionf(Vector<float, 3>(0.0f, 0.0f, 1.0f), c_pi / 2), 1e-6f));

    // A finished RotateTo of duration 0 sets its target also without an update.
    QuaternionCamera other;
    QuaternionCameraAnimation jump(other, 0, ValueAnimationInterpolation::Linear);
    Quaternionf const target(Vector<float, 3>(1.0f, 0.0f, 0.0f), 1.0f);
    jump.RotateTo(target);
    jump.Finish();
    EXPECT_TRUE(other.GetOrientation().IsApproximately(target, 1e-6f));
}

// A part keeps the duration that was set when it was added: RotateX runs for 100 ms and RotateZ
// for 300 ms. The animation is done when the longer of the two ends.
TEST(CameraAnimation, DurationChangesOnlyLaterPartsAndTheLongestEndsIt)
{
    EulerCamera camera;
    EulerCameraAnimation animation(camera, 100, ValueAnimationInterpolation::Linear);
    animation.RotateX(1.0f);
    animation.SetDuration(300);
    EXPECT_EQ(300u, animation.GetDuration());
    animation.RotateZ(0.6f);
    animation.UpdateAndApply(100);
    EXPECT_FLOAT_EQ(1.0f, camera.GetRotationX());
    // A third of the way through its 300 ms: 0.6 × 100 / 300 = 0.2.
    EXPECT_NEAR(0.2f, camera.GetRotationZ(), 1e-6f);
    EXPECT_FALSE(animation.IsDone());
    animation.UpdateAndApply(200);
    EXPECT_TRUE(animation.IsDone());
    EXPECT_NEAR(0.6f, camera.GetRotationZ(), 1e-6f);
}

// Both animations add increments to the pan they find, so neither overwrites the other and the sum
// is 10 + 10 = 20. The projection's scale of 0.5 does not enter this camera's pan.
TEST(CameraAnimation, TwoAnimationsOnOneCameraAddUp)
{
    QuaternionCamera camera;
    camera.SetProjectionTransform(Matrix<float>::Scale(0.5f, 0.5f, 1.0f));
    auto const now = std::make_shared<std::chrono::nanoseconds>(0);
    auto const animator = Animator::Create(camera, [now] { return *now; });
    for (int i = 0; i < 2; ++i) {
        auto animation =
            std::make_unique<QuaternionCameraAnimation>(camera, 250, ValueAnimationInterpolation::EaseInOut);
        animation->PanX(10.0f);
        animator->Start(std::move(animation), 0);
    }
    // Four passes of 100 ms go beyond the 250 ms duration even when the first pass only marks the
    // start.
    for (int pass = 0; pass < 4; ++pass) {
        *now += std::chrono::milliseconds(100);
        camera.GetTaskQueue()->RunQueuedTasks();
    }
    EXPECT_TRUE(animator->IsDone());
    EXPECT_NEAR(20.0f, camera.GetPanX(), 1e-4f);
}

// RotateTo takes its start when it is added, here the identity, and writes absolute orientations.
// The turn of 1 made afterwards is therefore overwritten by the first update and not added to the
// result.
TEST(CameraAnimation, RotateToStartsFromTheOrientationReadWhenAdded)
{
    QuaternionCamera camera;
    QuaternionCameraAnimation animation(camera, 100, ValueAnimationInterpolation::Linear);
    Quaternionf const target(Vector<float, 3>(0.0f, 0.0f, 1.0f), c_pi / 2);
    animation.RotateTo(target);
    camera.RotateViewZ(1.0f);
    animation.UpdateAndApply(0);
    EXPECT_TRUE(camera.GetOrientation().IsApproximately(Quaternionf(), 1e-6f)) << "back on the path at its start";
    // Half of the 100 ms on a linear curve gives half of pi / 2, which is pi / 4.
    animation.UpdateAndApply(50);
    EXPECT_TRUE(
        camera.GetOrientation().IsApproximately(Quaternionf(Vector<float, 3>(0.0f, 0.0f, 1.0f), c_pi / 4), 1e-5f));
}

// An absolute animation hands its setter the value itself and not an increment, so updates after
// the end repeat the end value and do no harm to the sum of anything.
TEST(AbsolutePropertyAnimation, RunsFromStartToEndAndRepeatsTheEnd)
{
    std::vector<Vector<float, 3>> values;
    AbsolutePropertyAnimation<Vector<float, 3>> animation(
        [&values](Vector<float, 3> const& i_value) { values.push_back(i_value); }, Vector<float, 3>(0.0f, 2.0f, -4.0f),
        Vector<float, 3>(4.0f, 2.0f, 4.0f), 100, ValueAnimationInterpolation::EaseInOut);
    animation.UpdateAndApply(25);
    animation.UpdateAndApply(75);
    EXPECT_TRUE(animation.IsDone());
    animation.UpdateAndApply(10);
    animation.UpdateAndApply(10);
    ASSERT_EQ(4u, values.size());
    // EaseInOut at 25 of 100 ms is 0.15625: 0 + 4 × 0.15625 = 0.625, and in the third component -4
    // + 8 × 0.15625 = -2.75. The second component has equal ends and stays at 2.
    EXPECT_FLOAT_EQ(0.625f, values[0][0]);
    EXPECT_FLOAT_EQ(2.0f, values[0][1]);
    EXPECT_FLOAT_EQ(-2.75f, values[0][2]);
    for (std::size_t i = 1; i < values.size(); ++i)
        EXPECT_EQ((Vector<float, 3>(4.0f, 2.0f, 4.0f)), values[i]) << i;

    std::vector<Point<float, 3>> points;
    AbsolutePropertyAnimation<Point<float, 3>> instant(
        [&points](Point<float, 3> const& i_value) { points.push_back(i_value); }, Point<float, 3>(1.0f, 1.0f, 1.0f),
        Point<float, 3>(2.0f, 3.0f, 4.0f), 0, ValueAnimationInterpolation::Linear);
    // With duration 0 it counts as done from the start, but an update and a Finish each still
    // deliver the end value, which makes two recorded points.
    EXPECT_TRUE(instant.IsDone());
    instant.UpdateAndApply(0);
    instant.Finish();
    EXPECT_EQ((std::vector<Point<float, 3>>{Point<float, 3>(2.0f, 3.0f, 4.0f), Point<float, 3>(2.0f, 3.0f, 4.0f)}),
              points);

    // An empty setter is refused at construction, before any update could call it.
    EXPECT_EQ("i_setter must be a callable function", MessageOf<std::invalid_argument>([] {
                  AbsolutePropertyAnimation<float>(nullptr, 0.0f, 1.0f, 10, ValueAnimationInterpolation::Linear);
              }));
}

} // namespace

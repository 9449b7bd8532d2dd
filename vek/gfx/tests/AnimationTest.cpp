/*
 * Steps property and camera animations by hand with fixed durations, then runs them through an
 * animator whose clock and task queue the tests control. A test moves time by changing m_now and
 * runs the queued updates with Pass, so the expected values follow from plain arithmetic without
 * any waiting. Recorded collects the steps that an animation hands out, which shows both the size
 * of each step and their sum.
 */
#include "vek/gfx/Animation.h"
#include "vek/gfx/SerialTaskQueue.h"
#include "vek/gfx/ThreadAffineObject.h"
#include "vek/gfx/ViewTransformationStrategies.h"

#include "MessageOf.h"

#include <gtest/gtest.h>

#include <chrono>
#include <future>
#include <memory>
#include <stdexcept>
#include <vector>

namespace {

using namespace vek;
using VekGfxTests::MessageOf;

class Affine : public ThreadAffineObject
{
};

// A change animation that records what it was given.
struct Recorded
{
    std::vector<float> increments;
    float total = 0.0f;

    std::unique_ptr<PropertyAnimation<float>> Make(float i_change, unsigned long i_duration,
                                                   ValueAnimationInterpolation i_interpolation)
    {
        // The callback keeps a pointer to this record, so the record must neither move nor die
        // before the animation. The tests declare it ahead of the animation or animator for that
        // reason.
        return std::make_unique<PropertyAnimation<float>>(i_change, i_duration, i_interpolation,
                                                          [this](float const& i_step) {
                                                              increments.push_back(i_step);
                                                              total += i_step;
                                                          });
    }
};

// Runs the owner's queue once; returns whether anything was left queued afterwards by the tasks.
void Pass(Affine& io_owner)
{
    io_owner.GetTaskQueue()->RunQueuedTasks();
}

class AnimatorTest : public ::testing::Test
{
protected:
    std::shared_ptr<Animator> MakeAnimator()
    {
        // The clock reads m_now through the fixture at each call, so a later change of m_now is
        // seen by an animator that already exists.
        return Animator::Create(m_owner, [this] { return std::chrono::milliseconds(m_now); });
    }

    Affine m_owner;
    long m_now = 1000;
};

TEST(PropertyAnimation, EaseInOutStepsAddUpToTheChange)
{
    Recorded record;
    auto const animation = record.Make(10.0f, 250, ValueAnimationInterpolation::EaseInOut);
    for (unsigned long step : {100ul, 100ul, 100ul})
        animation->UpdateAndApply(step);
    ASSERT_EQ(3u, record.increments.size());
    // The curve is 3t^2 - 2t^3. At t = 100/250 = 0.4 it gives 0.352, at 0.8 it gives 0.896, and
    // the third step is cut off at 1. Times 10, the differences are 3.52, 5.44 and 1.04.
    EXPECT_NEAR(3.52f, record.increments[0], 1e-5f);
    EXPECT_NEAR(5.44f, record.increments[1], 1e-5f);
    EXPECT_NEAR(1.04f, record.increments[2], 1e-5f);
    EXPECT_NEAR(10.0f, record.total, 1e-5f);
    EXPECT_TRUE(animation->IsDone());
    // An update after the end must not call the incrementer again, not even with a zero step.
    animation->UpdateAndApply(100);
    EXPECT_EQ(3u, record.increments.size());
}

TEST(PropertyAnimation, EachCurveAtHalfTimeAndDoneOnlyOnceFinished)
{
    struct Case
    {
        ValueAnimationInterpolation interpolation;
        float atHalf;
    };
    // Linear and EaseInOut meet at half time, while EaseOut is already at 1 - 0.5^3 = 0.875. The
    // cast 9 lies outside the three named curves and is expected at 0.5 as well.
    for (Case const& item : std::vector<Case>{{ValueAnimationInterpolation::Linear, 0.5f},
                                              {ValueAnimationInterpolation::EaseInOut, 0.5f},
                                              {ValueAnimationInterpolation::EaseOut, 0.875f},
                                              {static_cast<ValueAnimationInterpolation>(9), 0.5f}}) {
        Recorded record;
        auto const animation = record.Make(2.0f, 100, item.interpolation);
        animation->UpdateAndApply(50);
        EXPECT_NEAR(2.0f * item.atHalf, record.total, 1e-6f) << static_cast<int>(item.interpolation);
        EXPECT_FALSE(animation->IsDone());
        // Finish hands out only what is left, so the total ends at the full change and not beyond
        // it.
        animation->Finish();
        EXPECT_NEAR(2.0f, record.total, 1e-6f);
        EXPECT_TRUE(animation->IsDone());
    }

    Recorded instant;
    auto const zero = instant.Make(4.0f, 0, ValueAnimationInterpolation::Linear);
    // A zero duration does not count as done by itself: the first update, even one of 0 ms, has to
    // deliver the whole change.
    EXPECT_FALSE(zero->IsDone());
    zero->UpdateAndApply(0);
    EXPECT_EQ(4.0f, instant.total);
    EXPECT_TRUE(zero->IsDone());

    EXPECT_EQ("i_incrementer cannot be empty", MessageOf<std::invalid_argument>([] {
                  PropertyAnimation<float>(1.0f, 10, ValueAnimationInterpolation::Linear, nullptr);
              }));
}

TEST(OrthogonalCameraAnimation, YAndZTakeTheShortWayAndXThePlainDifference)
{
    EulerViewTransformationStrategy strategy;
    strategy.SetRotationX(3.0f);
    strategy.SetRotationY(3.0f);
    strategy.SetPanX(1.0f);
    OrthogonalCameraAnimation animation(strategy, 100, ValueAnimationInterpolation::Linear);
    animation.SetTargetRotationX(-3.0f);
    animation.SetTargetRotationY(-3.0f);
    animation.SetTargetPanX(5.0f);
    EXPECT_FALSE(animation.IsDone());
    animation.UpdateAndApply(25);
    // Y: +0.283 over the whole run, towards pi; X: -6 through 0.
    EXPECT_NEAR(3.0f + 0.0707963f, strategy.GetRotationY(), 1e-4f);
    EXPECT_NEAR(1.5f, strategy.GetRotationX(), 1e-4f);
    EXPECT_NEAR(2.0f, strategy.GetPanX(), 1e-5f);
    animation.UpdateAndApply(50);
    // At 75 ms the angle is 3 + 0.2124 = 3.2124, past pi, and reads back wrapped as 3.2124 - 2 pi
    // = -3.0708.
    EXPECT_NEAR(-3.0f - 0.0707963f, strategy.GetRotationY(), 1e-4f);
    animation.Finish();
    EXPECT_TRUE(animation.IsDone());
    EXPECT_NEAR(-3.0f, strategy.GetRotationY(), 1e-4f);
    EXPECT_NEAR(-3.0f, strategy.GetRotationX(), 1e-4f);
    EXPECT_NEAR(5.0f, strategy.GetPanX(), 1e-5f);
}

TEST_F(AnimatorTest, UpdatesRunFromTheQueueUntilDone)
{
    Recorded record;
    auto const animator = MakeAnimator();
    animator->Start(record.Make(10.0f, 250, ValueAnimationInterpolation::EaseInOut), 0);
    // Start only queues the first update; nothing is applied before the queue runs.
    EXPECT_TRUE(record.increments.empty());
    for (int step = 0; step < 3; ++step) {
        m_now += 100;
        Pass(m_owner);
    }
    EXPECT_NEAR(10.0f, record.total, 1e-5f);
    EXPECT_NEAR(3.52f, record.increments[0], 1e-5f);
    EXPECT_TRUE(animator->IsDone());
    // Done: no update was posted again.
    Pass(m_owner);
    EXPECT_EQ(3u, record.increments.size());
}

TEST_F(AnimatorTest, SecondStartKeepsTheClockAndAnIdleStartRestartsIt)
{
    Recorded first;
    Recorded second;
    auto const animator = MakeAnimator();
    animator->Start(first.Make(100.0f, 100, ValueAnimationInterpolation::Linear), 0);
    m_now += 30;
    // The animator is still busy, so this start must not reset the clock. It adds a second chain
    // of updates, and an update advances both animations.
    animator->Start(second.Make(100.0f, 100, ValueAnimationInterpolation::Linear), 0);
    Pass(m_owner);
    // Both chains share the clock: 30 ms reached the first update, none the second.
    EXPECT_NEAR(30.0f, first.total, 1e-4f);
    EXPECT_NEAR(30.0f, second.total, 1e-4f);
    // Stop drops the animations where they are, at 30, without applying the rest; the last check
    // of this test relies on that.
    animator->Stop();
    Pass(m_owner);
    EXPECT_TRUE(animator->IsDone());

    m_now += 500;
    Recorded third;
    animator->Start(third.Make(100.0f, 100, ValueAnimationInterpolation::Linear), 0);
    // The animator was idle during the 500 ms jump. Had the clock not restarted, this update would
    // see 520 ms or more and complete the animation instead of giving 20.
    m_now += 20;
    Pass(m_owner);
    EXPECT_NEAR(20.0f, third.total, 1e-4f);
    animator->Finish();
    EXPECT_NEAR(100.0f, third.total, 1e-4f);
    EXPECT_NEAR(30.0f, first.total, 1e-4f);
}

TEST_F(AnimatorTest, DelayedStartsGoToAnAnimatorOfTheirOwn)
{
    Recorded record;
    auto const animator = MakeAnimator();
    animator->Start(record.Make(1.0f, 0, ValueAnimationInterpolation::Linear), 2);
    // The waiting animation does not belong to this animator, so it counts as done, and neither
    // Stop here nor Finish below reaches the delayed start.
    EXPECT_TRUE(animator->IsDone());
    animator->Stop();
    Pass(m_owner);
    Pass(m_owner);
    EXPECT_TRUE(record.increments.empty());
    animator->Finish();
    Pass(m_owner);
    EXPECT_TRUE(record.increments.empty());
    // The third pass starts it on a new animator, whose first update comes with the next pass.
    Pass(m_owner);
    EXPECT_EQ(1.0f, record.total);
    EXPECT_TRUE(animator->IsDone());
}

TEST_F(AnimatorTest, BadDelayNullAnimationUnownedAnimatorAndForeignThreadAreRefused)
{
    Recorded record;
    auto const animator = MakeAnimator();
    EXPECT_EQ("i_delay must be positive", MessageOf<std::out_of_range>([&] {
                  animator->Start(record.Make(1.0f, 10, ValueAnimationInterpolation::Linear), -1);
              }));
    EXPECT_EQ("ip_animation cannot be a null pointer",
              MessageOf<std::invalid_argument>([&] { animator->Start(nullptr, 0); }));
    EXPECT_TRUE(animator->IsDone());

    // Built on the stack, so no shared_ptr owns it, and Start fails when it asks for a shared
    // reference to the animator.
    Animator unowned(m_owner, {});
    EXPECT_THROW(unowned.Start(record.Make(1.0f, 10, ValueAnimationInterpolation::Linear), 0), std::bad_weak_ptr);

    animator->Start(record.Make(1.0f, 10, ValueAnimationInterpolation::Linear), 0);
    auto const elsewhere = std::async(std::launch::async, [&] { animator->Finish(); });
    // std::async stores the exception of the other thread in the future, and get rethrows it here.
    EXPECT_THROW(const_cast<std::future<void>&>(elsewhere).get(), std::runtime_error);
    // The refused Finish must have changed nothing: the animation is still running.
    EXPECT_FALSE(animator->IsDone());
    animator->Stop();
    Pass(m_owner);
}

} // namespace

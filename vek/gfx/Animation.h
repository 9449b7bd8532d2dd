#pragma once

#include "VekGfxExport.h"

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

namespace vek {

class EulerViewTransformationStrategy;
class ThreadAffineObject;

// Whole milliseconds since Start, read from a monotonic time source (steady_clock unless one is given).
class VEKGFX_EXPORT AnimationClock
{
public:
    using TimeSource = std::function<std::chrono::nanoseconds()>;

    explicit AnimationClock(TimeSource i_now = {});

    void Start();
    std::int64_t GetTimeSinceStart() const;
    // Milliseconds since the previous Update, or since Start.
    std::int64_t Update();
    TimeSource const& GetTimeSource() const { return m_now; }

private:
    TimeSource m_now;
    std::chrono::nanoseconds m_start;
    std::int64_t m_lastElapsed;
};

class IAnimation
{
public:
    virtual ~IAnimation() = default;
    virtual void UpdateAndApply(unsigned long i_elapsed_ms) = 0;
    virtual void Finish() = 0;
    virtual bool IsDone() const = 0;
};

// Runs animations on the serial task queue of a thread-affine object, re-posting itself after each step
// until none is left. Owner's thread only; always owned by a shared pointer, and kept alive by its queued
// updates.
class VEKGFX_EXPORT Animator : public std::enable_shared_from_this<Animator>
{
public:
    static std::shared_ptr<Animator> Create(ThreadAffineObject& io_owner);
    // With the clock's time source, for tests.
    static std::shared_ptr<Animator> Create(ThreadAffineObject& io_owner, AnimationClock::TimeSource i_now);
    static std::shared_ptr<Animator> StartAnimation(ThreadAffineObject& io_owner,
                                                    std::unique_ptr<IAnimation>&& ip_animation, int i_delay);

    Animator(ThreadAffineObject& io_owner, AnimationClock::TimeSource i_now);

    // Starts now (delay 0) or after i_delay queue passes on a new animator of the same owner, which this one
    // does not see. Throws std::out_of_range for a negative delay, std::invalid_argument for a null animation
    // and std::bad_weak_ptr when no shared pointer owns this animator.
    void Start(std::unique_ptr<IAnimation>&& ip_animation, int i_delay);
    // Drops the running animations where they are.
    void Stop();
    // Moves every running animation to its end. Throws std::runtime_error off the owner's thread.
    void Finish();
    bool IsDone() const { return m_animations.empty(); }

private:
    void Update();
    void PostUpdate();
    static void DestroyLastFirst(std::vector<std::unique_ptr<IAnimation>>& io_animations);

    ThreadAffineObject& m_owner;
    AnimationClock m_clock;
    std::vector<std::unique_ptr<IAnimation>> m_animations;
};

enum class ValueAnimationInterpolation : std::uint32_t
{
    Linear = 0,
    EaseInOut = 1,
    EaseOut = 2,
};

template <typename T> class PropertyAnimation;

// Runs a value from 0 to the change and hands the incrementer only each step's difference, so that other
// changes of the property meanwhile survive.
template <> class VEKGFX_EXPORT PropertyAnimation<float> : public IAnimation
{
public:
    // Throws std::invalid_argument for an empty incrementer.
    PropertyAnimation(float const& i_change, unsigned long i_duration_ms, ValueAnimationInterpolation i_interpolation,
                      std::function<void(float const&)>&& i_incrementer);

    void UpdateAndApply(unsigned long i_elapsed_ms) override;
    void Finish() override;
    // A never-updated animation is not done, even of duration 0.
    bool IsDone() const override { return m_started && m_elapsed >= m_duration; }

private:
    float m_start;
    float m_end;
    std::size_t m_duration;
    ValueAnimationInterpolation m_interpolation;
    float m_current;
    std::size_t m_elapsed;
    float m_applied;
    std::function<void(float const&)> m_incrementer;
    bool m_started;
};

// Moves an Euler view strategy to target angles and pans; rotations about Y and Z take the shorter way round.
class VEKGFX_EXPORT OrthogonalCameraAnimation : public IAnimation
{
public:
    OrthogonalCameraAnimation(EulerViewTransformationStrategy& io_strategy, unsigned long i_duration_ms,
                              ValueAnimationInterpolation i_interpolation);
    ~OrthogonalCameraAnimation() override;

    void SetTargetRotationX(float i_target);
    void SetTargetRotationY(float i_target);
    void SetTargetRotationZ(float i_target);
    void SetTargetPanX(float i_target);
    void SetTargetPanY(float i_target);

    void UpdateAndApply(unsigned long i_elapsed_ms) override;
    void Finish() override;
    bool IsDone() const override;

private:
    using Part = std::unique_ptr<PropertyAnimation<float>>;
    Part Make(float i_change, std::function<void(float const&)>&& i_incrementer) const;
    void Advance(unsigned long i_elapsed_ms);

    EulerViewTransformationStrategy& m_strategy;
    std::size_t m_duration;
    ValueAnimationInterpolation m_interpolation;
    Part mp_rotationX;
    Part mp_rotationY;
    Part mp_rotationZ;
    Part mp_panX;
    Part mp_panY;
};

} // namespace vek

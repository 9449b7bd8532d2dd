/*
 * Advances timed animations on the task queue of an owner object and applies them to a camera
 * view. Each queued update reads the milliseconds passed from the animator's clock, steps its
 * animations by them, destroys the finished ones and queues the next update while some remain. A
 * float animation turns elapsed time into an eased value and passes on just the increment; the
 * camera animation bundles up to five of these, one per rotation or pan that has a target.
 * Animations are owned by the animator, but the owner object and view strategy are held by
 * reference and must outlive their users.
 */
#include "vek/gfx/Animation.h"

#include "vek/gfx/DelayedTask.h"
#include "vek/gfx/ThreadAffineObject.h"
#include "vek/gfx/ViewTransformationStrategies.h"

#include <stdexcept>
#include <utility>

namespace vek {

namespace {

constexpr float c_pi = 3.14159274f;
constexpr float c_twoPi = 6.28318548f;

std::chrono::nanoseconds SteadyNow()
{
    return std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now().time_since_epoch());
}

float Interpolate(ValueAnimationInterpolation i_interpolation, float i_f)
{
    switch (i_interpolation) {
    case ValueAnimationInterpolation::EaseInOut:
        return (3.0f - 2.0f * i_f) * i_f * i_f;
    case ValueAnimationInterpolation::EaseOut:
        return (i_f - 1.0f) * (i_f - 1.0f) * (i_f - 1.0f) + 1.0f;
    case ValueAnimationInterpolation::Linear:
    default:
        return i_f;
    }
}

// The target moved into the same turn as the current angle.
float SameTurn(float i_target, float i_current)
{
    // With target 3.0 and current -3.0 the difference 6.0 exceeds pi, so the target becomes about
    // -3.283 and the turn is -0.283 instead of 6.0. One turn at most is added or taken away, so
    // angles more than three pi apart still leave over half a turn.
    if (i_target - i_current > c_pi)
        return i_target - c_twoPi;
    if (i_target - i_current < -c_pi)
        return i_target + c_twoPi;
    return i_target;
}

} // namespace

AnimationClock::AnimationClock(TimeSource i_now)
    : m_now(i_now ? std::move(i_now) : TimeSource(&SteadyNow)), m_start(), m_lastElapsed(0)
{
}

// Must run before the first Update, as m_start is zero until then and the step would count from
// the time source's own origin.
void AnimationClock::Start()
{
    m_start = m_now();
    m_lastElapsed = 0;
}

std::int64_t AnimationClock::GetTimeSinceStart() const
{
    return static_cast<std::int64_t>((m_now() - m_start).count() / 1000000);
}

std::int64_t AnimationClock::Update()
{
    // Steps are differences of truncated totals, so fractions of a millisecond are not lost:
    // readings at 1.6 and 3.2 ms give steps of 1 and 2, together 3.
    std::int64_t const elapsed = GetTimeSinceStart();
    std::int64_t const step = elapsed - m_lastElapsed;
    m_lastElapsed = elapsed;
    return step;
}

std::shared_ptr<Animator> Animator::Create(ThreadAffineObject& io_owner)
{
    return Create(io_owner, {});
}

std::shared_ptr<Animator> Animator::Create(ThreadAffineObject& io_owner, AnimationClock::TimeSource i_now)
{
    return std::make_shared<Animator>(io_owner, std::move(i_now));
}

std::shared_ptr<Animator> Animator::StartAnimation(ThreadAffineObject& io_owner,
                                                   std::unique_ptr<IAnimation>&& ip_animation, int i_delay)
{
    std::shared_ptr<Animator> const animator = Create(io_owner);
    animator->Start(std::move(ip_animation), i_delay);
    return animator;
}

Animator::Animator(ThreadAffineObject& io_owner, AnimationClock::TimeSource i_now)
    : m_owner(io_owner), m_clock(std::move(i_now))
{
}

void Animator::Start(std::unique_ptr<IAnimation>&& ip_animation, int i_delay)
{
    if (i_delay < 0)
        throw std::out_of_range("i_delay must be positive");
    if (!ip_animation)
        throw std::invalid_argument("ip_animation cannot be a null pointer");
    // Throws before the animation is moved from or the clock touched, so a failed call leaves both
    // as they were.
    std::shared_ptr<Animator> const self = shared_from_this();
    if (i_delay == 0) {
        // An animation joining others must not restart the clock, or the running ones would lose
        // the time since their last update.
        if (m_animations.empty())
            m_clock.Start();
        m_animations.push_back(std::move(ip_animation));
        PostUpdate();
        return;
    }
    // The shared holder keeps the lambda copyable, which a captured unique_ptr would prevent. The
    // lambda empties it, so it can start the animation only once.
    auto const holder = std::make_shared<std::unique_ptr<IAnimation>>(std::move(ip_animation));
    ThreadAffineObject& owner = m_owner;
    AnimationClock::TimeSource const now = m_clock.GetTimeSource();
    m_owner.Postpone(DelayedTask(
        m_owner, [self, holder, &owner, now] { Create(owner, now)->Start(std::move(*holder), 0); }, i_delay));
}

void Animator::PostUpdate()
{
    // The captured pointer keeps the animator alive between updates; once no update is queued,
    // only outside references hold it.
    std::shared_ptr<Animator> const self = shared_from_this();
    m_owner.Postpone([self] { self->Update(); });
}

void Animator::Update()
{
    std::int64_t const elapsed = m_clock.Update();
    // A supplied time source may run backwards; a negative step cast to unsigned would become huge
    // and end every animation at once.
    unsigned long const step = elapsed > 0 ? static_cast<unsigned long>(elapsed) : 0ul;
    for (std::unique_ptr<IAnimation> const& animation : m_animations)
        animation->UpdateAndApply(step);
    std::vector<std::unique_ptr<IAnimation>> done;
    std::vector<std::unique_ptr<IAnimation>> running;
    for (std::unique_ptr<IAnimation>& animation : m_animations)
        (animation->IsDone() ? done : running).push_back(std::move(animation));
    // The list holds only running animations again before the finished ones are destroyed, so
    // their destructors don't run while it contains moved-out null entries.
    m_animations = std::move(running);
    DestroyLastFirst(done);
    if (!m_animations.empty())
        PostUpdate();
}

// A queued update is not cancelled; if it finds the list still empty, it does nothing and queues
// no other.
void Animator::Stop()
{
    DestroyLastFirst(m_animations);
}

void Animator::Finish()
{
    m_owner.CheckAccess();
    for (std::unique_ptr<IAnimation> const& animation : m_animations)
        animation->Finish();
    DestroyLastFirst(m_animations);
}

// Popping from the back fixes the order of destruction, which the standard leaves open for the
// vector's own clear.
void Animator::DestroyLastFirst(std::vector<std::unique_ptr<IAnimation>>& io_animations)
{
    while (!io_animations.empty())
        io_animations.pop_back();
}

PropertyAnimation<float>::PropertyAnimation(float const& i_change, unsigned long i_duration_ms,
                                            ValueAnimationInterpolation i_interpolation,
                                            std::function<void(float const&)>&& i_incrementer)
    : m_start(0.0f), m_end(i_change), m_duration(i_duration_ms), m_interpolation(i_interpolation), m_current(0.0f),
      m_elapsed(0), m_applied(0.0f), m_incrementer(std::move(i_incrementer)), m_started(false)
{
    if (!m_incrementer)
        throw std::invalid_argument("i_incrementer cannot be empty");
}

// Applies the difference between the new value and what was already applied. For a linear change
// of 10 over 100 ms, steps of 30, 50 and 40 ms hand out 3, 5 and 2.
void PropertyAnimation<float>::UpdateAndApply(unsigned long i_elapsed_ms)
{
    if (IsDone())
        return;
    float f = 1.0f;
    // m_elapsed never exceeds m_duration, so the unsigned subtraction can't wrap, and comparing
    // the remainder avoids overflow in a sum. Duration 0 takes the other branch, which avoids
    // dividing by zero and jumps to the end.
    if (m_duration - m_elapsed > i_elapsed_ms) {
        m_elapsed += i_elapsed_ms;
        f = static_cast<float>(m_elapsed) / static_cast<float>(m_duration);
    } else {
        m_elapsed = m_duration;
    }
    f = Interpolate(m_interpolation, f);
    m_current =
        static_cast<float>(static_cast<double>(m_start) +
                           (static_cast<double>(m_end) - static_cast<double>(m_start)) * static_cast<double>(f));
    float const increment = m_current - m_applied;
    // State is settled before the callback, so an increment isn't handed out twice if the
    // incrementer throws.
    m_applied = m_current;
    m_started = true;
    m_incrementer(increment);
}

void PropertyAnimation<float>::Finish()
{
    // The second condition lets a zero-length animation that was never updated still apply its
    // change.
    if (m_elapsed < m_duration || !m_started)
        UpdateAndApply(static_cast<unsigned long>(m_duration - m_elapsed));
}

OrthogonalCameraAnimation::OrthogonalCameraAnimation(EulerViewTransformationStrategy& io_strategy,
                                                     unsigned long i_duration_ms,
                                                     ValueAnimationInterpolation i_interpolation)
    : m_strategy(io_strategy), m_duration(i_duration_ms), m_interpolation(i_interpolation)
{
}

OrthogonalCameraAnimation::~OrthogonalCameraAnimation() = default;

OrthogonalCameraAnimation::Part OrthogonalCameraAnimation::Make(float i_change,
                                                                std::function<void(float const&)>&& i_incrementer) const
{
    return std::make_unique<PropertyAnimation<float>>(i_change, static_cast<unsigned long>(m_duration), m_interpolation,
                                                      std::move(i_incrementer));
}

// Setting a target again replaces the part in progress: the change is measured from the current
// angle and gets the full duration. The lambda captures the strategy, not this object.
void OrthogonalCameraAnimation::SetTargetRotationX(float i_target)
{
    EulerViewTransformationStrategy& strategy = m_strategy;
    mp_rotationX = Make(i_target - strategy.GetRotationX(),
                        [&strategy](float const& i_step) { strategy.SetRotationX(strategy.GetRotationX() + i_step); });
}

void OrthogonalCameraAnimation::SetTargetRotationY(float i_target)
{
    EulerViewTransformationStrategy& strategy = m_strategy;
    float const current = strategy.GetRotationY();
    mp_rotationY = Make(SameTurn(i_target, current) - current,
                        [&strategy](float const& i_step) { strategy.SetRotationY(strategy.GetRotationY() + i_step); });
}

void OrthogonalCameraAnimation::SetTargetRotationZ(float i_target)
{
    EulerViewTransformationStrategy& strategy = m_strategy;
    float const current = strategy.GetRotationZ();
    mp_rotationZ = Make(SameTurn(i_target, current) - current,
                        [&strategy](float const& i_step) { strategy.SetRotationZ(strategy.GetRotationZ() + i_step); });
}

void OrthogonalCameraAnimation::SetTargetPanX(float i_target)
{
    EulerViewTransformationStrategy& strategy = m_strategy;
    mp_panX = Make(i_target - strategy.GetPanX(),
                   [&strategy](float const& i_step) { strategy.SetPanX(strategy.GetPanX() + i_step); });
}

void OrthogonalCameraAnimation::SetTargetPanY(float i_target)
{
    EulerViewTransformationStrategy& strategy = m_strategy;
    mp_panY = Make(i_target - strategy.GetPanY(),
                   [&strategy](float const& i_step) { strategy.SetPanY(strategy.GetPanY() + i_step); });
}

void OrthogonalCameraAnimation::Advance(unsigned long i_elapsed_ms)
{
    for (Part* part : {&mp_rotationX, &mp_rotationY, &mp_rotationZ, &mp_panX, &mp_panY}) {
        if (!*part)
            continue;
        (*part)->UpdateAndApply(i_elapsed_ms);
        // Finished parts are dropped because IsDone tests only for null parts; with no target set
        // the animation is therefore done from the start.
        if ((*part)->IsDone())
            part->reset();
    }
}

void OrthogonalCameraAnimation::UpdateAndApply(unsigned long i_elapsed_ms)
{
    Advance(i_elapsed_ms);
}

void OrthogonalCameraAnimation::Finish()
{
    // No part has more than the full duration left, so this step takes each one to its end.
    Advance(static_cast<unsigned long>(m_duration));
}

bool OrthogonalCameraAnimation::IsDone() const
{
    return !mp_rotationX && !mp_rotationY && !mp_rotationZ && !mp_panX && !mp_panY;
}

} // namespace vek

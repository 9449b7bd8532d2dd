/*
 * Advances a stored elapsed time with each update, turns it into an eased fraction of the
 * duration, mixes the two ends by that fraction and passes the result to the setter. Completion
 * rests on the elapsed time alone: reaching the duration stops the mixing, while the last value is
 * kept for later updates. Finishing early jumps straight to that state.
 */
#pragma once

#include "vek/gfx/Animation.h"

#include <cstddef>
#include <functional>
#include <stdexcept>
#include <type_traits>
#include <utility>

namespace vek {

// Runs a value from one end to the other and hands each new absolute value to a setter; once complete, every
// further update hands it the end value again. For float and the three-component tuples (Vector<float, 3>,
// Point<float, 3>), mixed component by component in double and rounded to float.
// Threads: the animator's.
template <class T> class AbsolutePropertyAnimation : public IAnimation
{
public:
    // Throws std::invalid_argument for an empty setter.
    AbsolutePropertyAnimation(std::function<void(T const&)> i_setter, T const& i_from, T const& i_to,
                              unsigned long i_duration_ms, ValueAnimationInterpolation i_interpolation)
        : m_setter(std::move(i_setter)), m_from(i_from), m_to(i_to), m_duration(i_duration_ms),
          m_interpolation(i_interpolation), m_current(i_duration_ms > 0 ? i_from : i_to), m_elapsed(0)
    {
        // Tests the member because the parameter was already moved from.
        if (!m_setter)
            throw std::invalid_argument("i_setter must be a callable function");
    }

    void UpdateAndApply(unsigned long i_elapsed_ms) override
    {
        if (m_elapsed < m_duration) {
            float t = 1.0f;
            // Comparing with the time left avoids a sum that could wrap around. With a duration of
            // 200 and 150 elapsed, an update of 80 is not below the remaining 50, so the clock
            // stops at 200 and t keeps its 1.
            if (i_elapsed_ms < m_duration - m_elapsed) {
                m_elapsed += i_elapsed_ms;
                t = static_cast<float>(m_elapsed) / static_cast<float>(m_duration);
            } else {
                m_elapsed = m_duration;
            }
            m_current = Mix(m_from, m_to, Ease(m_interpolation, t));
        }
        m_setter(m_current);
    }

    void Finish() override
    {
        m_elapsed = m_duration;
        m_current = End(m_from, m_to);
        m_setter(m_current);
    }

    // With a duration of 0 this is true before any update, and m_current already holds i_to.
    bool IsDone() const override { return m_elapsed >= m_duration; }

private:
    static float Ease(ValueAnimationInterpolation i_interpolation, float i_t)
    {
        switch (i_interpolation) {
        case ValueAnimationInterpolation::EaseInOut:
            // Starts and ends with zero slope: t = 0.25 gives (3 - 0.5) * 0.0625 = 0.15625, and
            // 0.5 stays 0.5.
            return (i_t * -2.0f + 3.0f) * i_t * i_t;
        case ValueAnimationInterpolation::EaseOut:
            // Fast at first, then flattening: t = 0.5 gives -0.125 + 1 = 0.875.
            return (i_t - 1.0f) * (i_t - 1.0f) * (i_t - 1.0f) + 1.0f;
        case ValueAnimationInterpolation::Linear:
        default:
            return i_t;
        }
    }

    static float Mix(float i_from, float i_to, float i_t)
    {
        return static_cast<float>(static_cast<double>(i_from) +
                                  (static_cast<double>(i_to) - static_cast<double>(i_from)) * static_cast<double>(i_t));
    }
    template <class Tuple> static Tuple Mix(Tuple const& i_from, Tuple const& i_to, float i_t)
    {
        Tuple mixed;
        // The float arguments pick the non-template overload, so this does not recurse.
        for (std::size_t axis = 0; axis < 3; ++axis)
            mixed[axis] = Mix(i_from[axis], i_to[axis], i_t);
        return mixed;
    }

    static float End(float i_from, float i_to) { return (i_to - i_from) + i_from; }
    template <class Tuple> static Tuple End(Tuple const& i_from, Tuple const& i_to)
    {
        Tuple end;
        for (std::size_t axis = 0; axis < 3; ++axis)
            end[axis] = End(i_from[axis], i_to[axis]);
        return end;
    }

    std::function<void(T const&)> m_setter;
    T m_from;
    T m_to;
    unsigned long m_duration;
    ValueAnimationInterpolation m_interpolation;
    T m_current;
    // Never exceeds m_duration, which keeps the subtraction in UpdateAndApply from wrapping.
    unsigned long m_elapsed;
};

} // namespace vek

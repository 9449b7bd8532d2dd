/*
 * Shared tools for the field tests. RecordingField wraps a real field and forwards to it, so a
 * test can place it as an operand and afterwards see whether, and with what range, the composite
 * asked it. The free functions build sphere fields, check exception messages and supply an
 * unbounded range.
 */
#pragma once

#include "vek/functions3d/FunctionSphere.h"
#include "vek/functions3d/FunctionVisitable.h"

#include <gtest/gtest.h>

#include <atomic>
#include <functional>
#include <limits>
#include <memory>
#include <stdexcept>
#include <string>

namespace vek {
namespace Testing {

// Passes evaluations to another field, counting them and keeping the last range it was given.
class RecordingField : public FunctionVisitable<RecordingField>
{
public:
    explicit RecordingField(std::shared_ptr<const IFunction3D> ip_inner) : mp_inner(std::move(ip_inner)) {}

    int GetEvaluations() const { return m_evaluations; }
    Range<double> GetLastRange() const { return Range<double>(m_lower, m_upper); }

private:
    double Evaluate_(const Point<double, 3>& i_point, const Range<double>& i_range) const override
    {
        Record(i_range);
        return mp_inner->Evaluate(i_point, i_range);
    }
    ValueAndGradient EvaluateWithGradient_(const Point<double, 3>& i_point, const Range<double>& i_range) const override
    {
        Record(i_range);
        return mp_inner->EvaluateWithGradient(i_point, i_range);
    }
    void Record(const Range<double>& i_range) const
    {
        // Both evaluation paths pass through here, so the count covers values and gradients
        // together and is not reset between calls.
        ++m_evaluations;
        m_lower = i_range.GetLower();
        m_upper = i_range.GetUpper();
    }

    std::shared_ptr<const IFunction3D> mp_inner;
    // Mutable because the evaluations are const. Each member is atomic on its own, so read the two
    // bounds as a pair only when no evaluation is running.
    mutable std::atomic<int> m_evaluations{0};
    mutable std::atomic<double> m_lower{0.0};
    mutable std::atomic<double> m_upper{0.0};
};

inline std::shared_ptr<const IFunction3D> Sphere(double i_radius, const Vector<double, 3>& i_centre)
{
    return std::make_shared<FunctionSphere>(CenteredSphere<double>(i_radius), i_centre);
}

// Runs the action and expects std::invalid_argument with the message.
inline void ExpectInvalidArgument(const std::function<void()>& i_action, const std::string& i_message)
{
    // Another exception type is not caught here and passes on to the caller.
    try {
        i_action();
        ADD_FAILURE() << "no exception for " << i_message;
    } catch (const std::invalid_argument& error) {
        EXPECT_EQ(i_message, error.what());
    }
}

inline Range<double> FullRange()
{
    return Range<double>(-std::numeric_limits<double>::infinity(), std::numeric_limits<double>::infinity());
}

} // namespace Testing
} // namespace vek

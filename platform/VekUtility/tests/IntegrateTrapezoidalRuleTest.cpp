/*
 * Compares trapezoid sums with integrals known in closed form, then checks reversed and empty
 * intervals and the arguments that are refused.
 */
#include "VekUtility/IntegrateTrapezoidalRule.h"

#include <gtest/gtest.h>

#include <stdexcept>

namespace {

TEST(IntegrateTrapezoidalRule, IsExactForLinearFunctions)
{
    auto const line = [](double x) { return 2.0 * x + 1.0; };
    // The integral is x^2 + x taken from 0 to 3, so 9 + 3 = 12.
    EXPECT_DOUBLE_EQ(12.0, vek::IntegrateTrapezoidalRule(line, 0.0, 3.0, 0.5));
    // A step that does not divide the interval: the last step is shortened.
    EXPECT_DOUBLE_EQ(12.0, vek::IntegrateTrapezoidalRule(line, 0.0, 3.0, 0.7));
}

TEST(IntegrateTrapezoidalRule, ApproachesTheIntegralOfACurve)
{
    // With a step of 0.1 over a length of 3 the excess is 3 * 0.01 / 6 = 0.005, so 9.005 is
    // expected and not 9.
    auto const square = [](double x) { return x * x; };
    // Trapezoids over-estimate x^2 by step^2 / 6 per unit length.
    EXPECT_NEAR(9.0 + 3.0 * 0.01 / 6.0, vek::IntegrateTrapezoidalRule(square, 0.0, 3.0, 0.1), 1e-9);
}

TEST(IntegrateTrapezoidalRule, ReversedAndEmptyIntervals)
{
    auto const one = [](double) { return 1.0; };
    // Going from 3 down to 1 covers a length of two with the sign turned.
    EXPECT_DOUBLE_EQ(-2.0, vek::IntegrateTrapezoidalRule(one, 3.0, 1.0, 0.25));
    EXPECT_DOUBLE_EQ(0.0, vek::IntegrateTrapezoidalRule(one, 1.0, 1.0, 0.25));
}

TEST(IntegrateTrapezoidalRule, RejectsBadArguments)
{
    auto const one = [](double) { return 1.0; };
    // The empty braces make a function object with nothing to call.
    EXPECT_THROW(vek::IntegrateTrapezoidalRule({}, 0.0, 1.0, 0.1), std::invalid_argument);
    EXPECT_THROW(vek::IntegrateTrapezoidalRule(one, 0.0, 1.0, 0.0), std::invalid_argument);
    EXPECT_THROW(vek::IntegrateTrapezoidalRule(one, 0.0, 1.0, -1.0), std::invalid_argument);
}

} // namespace

/*
 * Checks four numeric helpers: the pseudo-inverse of a 3x3 matrix, root finding by regula falsi,
 * trilinear interpolation between eight corner values, and vector normalisation. Several tests run
 * a table of cases through one loop, with a trace that names the failing case. The root finding
 * tests also count function calls to pin down how many steps are taken. They separate two kinds of
 * failure: bad arguments throw, while a search that cannot reach its tolerance returns NaN.
 */
#include "vek/math3d/CalculatePseudoInverse.h"
#include "vek/math3d/GetNormalized.h"
#include "vek/math3d/RootFinding.h"
#include "vek/math3d/TrilinearInterpolation.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <stdexcept>

namespace {

using vek::Range;
using vek::RootFinding::RegulaFalsi;

TEST(Numerics, PseudoInverseUsesAbsoluteToleranceAndRelativeRank)
{
    struct Case
    {
        Eigen::Vector3d diagonal;
        double tolerance;
        Eigen::Vector3d inverse;
        std::uint32_t rank;
    };
    // The third case separates the two rules. For the inverse, 0.1 is compared with the tolerance
    // 0.15 directly and dropped. For the rank it is first divided by the largest value, and 0.1 /
    // 0.5 = 0.2 is above 0.15, so it counts and the rank is 3.
    const Case cases[] = {
        {{2, 1, 0.001}, 0.01, {0.5, 1, 0}, 2},
        {{2, 1, 0.001}, 0.0001, {0.5, 1, 1000}, 3},
        {{0.5, 0.5, 0.1}, 0.15, {2, 2, 0}, 3},
        {{0, 0, 0}, 0.01, {0, 0, 0}, 0},
    };
    for (const Case& testCase : cases) {
        SCOPED_TRACE(testCase.tolerance);
        const vek::PseudoInverse result =
            vek::CalculatePseudoInverse(testCase.diagonal.asDiagonal().toDenseMatrix(), testCase.tolerance);
        // isApprox measures the error relative to the size of the matrices, so with an expected
        // zero matrix it would allow no rounding residue. isZero covers that case with an absolute
        // bound.
        EXPECT_TRUE(result.matrix.isApprox(testCase.inverse.asDiagonal().toDenseMatrix(), 1e-12) ||
                    (testCase.inverse.isZero() && result.matrix.isZero()))
            << result.matrix;
        EXPECT_EQ(testCase.rank, result.rank);
    }
}

TEST(Numerics, PseudoInverseOfAGeneralMatrixSolvesIt)
{
    Eigen::Matrix3d matrix;
    // The determinant is 18, so the matrix is invertible and its pseudo-inverse must be the
    // ordinary inverse.
    matrix << 4, 1, 0, 1, 3, 1, 0, 1, 2;
    const vek::PseudoInverse result = vek::CalculatePseudoInverse(matrix, 1e-9);
    EXPECT_TRUE((result.matrix * matrix).isApprox(Eigen::Matrix3d::Identity(), 1e-12));
    EXPECT_EQ(3u, result.rank);
}

void NumericsExpectInvalidArgument(const std::function<void()>& i_call, const char* i_message)
{
    try {
        i_call();
        ADD_FAILURE() << "no exception, expected: " << i_message;
    } catch (const std::invalid_argument& error) {
        EXPECT_STREQ(i_message, error.what());
    }
}

TEST(Numerics, RegulaFalsiFindsRoots)
{
    int calls = 0;
    const auto linear = [&calls](double x) {
        ++calls;
        return x - 0.25;
    };
    EXPECT_EQ(0.25, RegulaFalsi(linear, Range<double>(0, 1), 1e-9));
    // Two calls evaluate the ends, -0.25 and 0.75. The line between them crosses zero at 0.25
    // exactly, so the third call finds the root.
    EXPECT_EQ(3, calls);

    const double root = RegulaFalsi([](double x) { return x * x - 2; }, Range<double>(0, 2), 1e-9);
    // The tolerance bounds the function value at the result, not the distance to the true root.
    EXPECT_LE(std::abs(root * root - 2), 1e-9);

    // A root on either end of the interval counts as a crossing.
    EXPECT_EQ(0.0, RegulaFalsi([](double x) { return x; }, Range<double>(0, 1), 1e-9));
    EXPECT_EQ(1.0, RegulaFalsi([](double x) { return x - 1; }, Range<double>(0, 1), 1e-9));
}

TEST(Numerics, RegulaFalsiRejectsBadInputInOrder)
{
    const auto square = [](double x) { return x * x - 2; };
    // The function is 2 at one end and 7 at the other, so there is no change of sign.
    NumericsExpectInvalidArgument([&] { RegulaFalsi(square, Range<double>(2, 3), 1e-9); },
                                  "[RootFinding] The function does not cross zero on the starting search interval.");
    // The range is reversed as well, so these calls show that the tolerance is checked before the
    // range.
    for (const double tolerance : {0.0, -1.0}) {
        NumericsExpectInvalidArgument([&] { RegulaFalsi(square, Range<double>(3, 2), tolerance); },
                                      "[RootFinding] Cannot find a root with tolerance <= 0.0.");
    }
    NumericsExpectInvalidArgument([&] { RegulaFalsi(square, Range<double>(3, 2), 1e-9); },
                                  "[RootFinding] Empty range given.");
    // An empty function is not checked for up front; the standard exception from calling it comes
    // through.
    EXPECT_THROW(RegulaFalsi(std::function<double(double)>(), Range<double>(0, 1), 1e-9), std::bad_function_call);
}

TEST(Numerics, RegulaFalsiConvergesSlowlyToWithinTheTolerance)
{
    // One end stays fixed for hundreds of steps here: the plain method still gets there.
    struct Case
    {
        const char* name;
        double (*function)(double);
        double lower;
        double upper;
    };
    const Case cases[] = {
        {"x^3 - 0.001", [](double x) { return x * x * x - 0.001; }, 0, 1},
        {"x^10 - 0.5", [](double x) { return std::pow(x, 10) - 0.5; }, 0, 1.5},
        {"exp(x) - 1000", [](double x) { return std::exp(x) - 1000; }, 0, 10},
    };
    for (const Case& testCase : cases) {
        SCOPED_TRACE(testCase.name);
        const double root = RegulaFalsi(testCase.function, Range<double>(testCase.lower, testCase.upper), 1e-9);
        ASSERT_FALSE(std::isnan(root));
        EXPECT_LE(std::abs(testCase.function(root)), 1e-9);
    }

    // Once cut off after 200 points at 0.09849, where |f| is still 4.5e-5.
    int calls = 0;
    const double cubeRoot = RegulaFalsi(
        [&calls](double x) {
            ++calls;
            return x * x * x - 0.001;
        },
        Range<double>(0, 1), 1e-9);
    // Near 0.1 the slope is about 0.03, so a function value within 1e-9 puts the root within about
    // 3.3e-8, well inside this bound.
    EXPECT_NEAR(0.1, cubeRoot, 1e-6);
    // The two ends cost one call each, and each step costs one more. The count is exact, so even a
    // change in the order of the arithmetic may shift it.
    EXPECT_EQ(2 + 592, calls);
}

TEST(Numerics, RegulaFalsiReturnsNaNWhenTheToleranceIsOutOfReach)
{
    struct Case
    {
        const char* name;
        std::function<double(double)> function;
        double tolerance;
        // True if the search is expected to use up all its steps; otherwise it must notice early
        // that it makes no progress.
        bool reachesStepLimit;
    };
    const Case cases[] = {
        // Bisects down to the jump, where the bracket stops changing.
        {"jump across zero", [](double x) { return x < 0.3 ? -1.0 : 1.0; }, 1e-6, false},
        {"tolerance below the resolution of f", [](double x) { return x * x - 0.5; }, 1e-30, false},
        // Creeps by 1e-12 a step towards a jump half a unit away.
        {"lopsided jump", [](double x) { return x < 0.5 ? -1.0 : 1e12; }, 1e-6, true},
    };
    for (const Case& testCase : cases) {
        SCOPED_TRACE(testCase.name);
        int calls = 0;
        const auto counted = [&](double x) {
            ++calls;
            return testCase.function(x);
        };
        EXPECT_TRUE(std::isnan(RegulaFalsi(counted, Range<double>(0, 1), testCase.tolerance)));
        if (testCase.reachesStepLimit) {
            EXPECT_EQ(2 + vek::RootFinding::MaximumRegulaFalsiSteps, calls);
        } else {
            EXPECT_LT(calls, 200);
        }
    }
}

TEST(Numerics, RegulaFalsiReturnsNaNForNaNValues)
{
    const double nan = std::numeric_limits<double>::quiet_NaN();
    // The upper end already gives NaN. That must lead to a NaN result, not to the exception for a
    // missing change of sign.
    EXPECT_TRUE(std::isnan(RegulaFalsi([nan](double x) { return x < 0.5 ? -1.0 : nan; }, Range<double>(0, 1), 1e-9)));
}

TEST(Numerics, TrilinearInterpolation)
{
    // With powers of two no two sets of corners have the same sum, so a mixed-up corner changes
    // the result.
    const std::array<double, 8> values = {1, 2, 4, 8, 16, 32, 64, 128};
    // The corner (1, 0, 1) has index 1 + 4 = 5, which holds 32. The centre below is the mean of
    // all eight values, 255 / 8.
    EXPECT_EQ(32.0, vek::TrilinearInterpolation(values, vek::Point<double, 3>(1, 0, 1)));
    EXPECT_EQ(255.0 / 8.0, vek::TrilinearInterpolation(values, vek::Point<double, 3>(0.5, 0.5, 0.5)));
    // Coordinates outside the cube are not clamped: x = 2 continues the line from 1 through 2 and
    // gives 3.
    EXPECT_EQ(2 * values[1] - values[0], vek::TrilinearInterpolation(values, vek::Point<double, 3>(2, 0, 0)));
    for (unsigned corner = 0; corner < 8; ++corner) {
        // Bit 0 of the index is x, bit 1 is y and bit 2 is z.
        const vek::Point<double, 3> point(corner & 1, (corner >> 1) & 1, (corner >> 2) & 1);
        EXPECT_EQ(values[corner], vek::TrilinearInterpolation(values, point)) << corner;
    }
}

TEST(Numerics, GetNormalized)
{
    const vek::Vector<double, 2> unit2 = vek::GetNormalized(vek::Vector<double, 2>(3, 4));
    EXPECT_DOUBLE_EQ(0.6, unit2[0]);
    EXPECT_DOUBLE_EQ(0.8, unit2[1]);
    const vek::Vector<float, 3> unit3 = vek::GetNormalized(vek::Vector<float, 3>(0, 0, -2));
    EXPECT_EQ((vek::Vector<float, 3>(0, 0, -1)), unit3);
    // A zero vector is divided by its zero length, so each component becomes NaN and nothing is
    // thrown.
    const vek::Vector<double, 3> zero = vek::GetNormalized(vek::Vector<double, 3>(0, 0, 0));
    EXPECT_TRUE(std::isnan(zero[0]) && std::isnan(zero[1]) && std::isnan(zero[2]));
}

} // namespace

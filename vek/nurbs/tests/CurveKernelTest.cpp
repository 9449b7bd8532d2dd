/*
 * Exercises the low-level NURBS routines layer by layer: error codes, span search, basis
 * functions, whole curve evaluation, then the small helpers. The layers build on each other, since
 * the span found for a parameter selects the basis functions and control points that contribute to
 * it. Expected values come from hand-worked tables, from identities such as basis functions
 * summing to one, or from difference quotients of the evaluator itself. Spans count from 1, and
 * the numeric routines signal failure with 16.
 */
#include "TestCurves.h"

#include "vek/nurbs/internal/MTAccess.h"
#include "vek/nurbs/internal/MatNurbs.h"
#include "vek/nurbs/internal/NURBSERR.h"
#include "vek/nurbs/internal/NURBS_library.h"
#include "vek/nurbs/internal/SpecialFunctions.h"
#include "vek/nurbs/internal/spd_math.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

namespace {

using Point4D = INeedToBeForwardDeclaredPoint4D;
using NurbsTest::ClampedKnots;
using NurbsTest::RationalPoints;

void ExpectNear(const Point3D& i_expected, const Point3D& i_actual, double i_tolerance)
{
    EXPECT_NEAR(i_expected.x, i_actual.x, i_tolerance);
    EXPECT_NEAR(i_expected.y, i_actual.y, i_tolerance);
    EXPECT_NEAR(i_expected.z, i_actual.z, i_tolerance);
}

// Projects a homogeneous point, so w must not be zero. P4DtoP cannot stand in for it, because that
// one drops w without dividing.
Point3D Cartesian(const Point4D& i_point)
{
    return Point3D{i_point.x / i_point.w, i_point.y / i_point.w, i_point.z / i_point.w};
}

TEST(ErrorHandling, CodesMapToTheirTextsAndErrorFlag)
{
    // In this table a code is an error exactly when its part below 64 is nonzero: 65 is 64 + 1 and
    // fails, 2048 + 512 has no low part and does not. The low part is matched as a whole number,
    // so 17 is unknown although 16 has a text. A warning's text replaces that of the error, as 16
    // + 128 shows.
    struct Case
    {
        long code;
        bool error;
        const char* text;
    };
    const Case cases[] = {
        {0, false, "untouched"},
        {64, false, "Curve Parametrisation Warning"},
        {65, true, "Curve Parametrisation Warning"},
        {2048 + 512, false, "Number of Control Points in u-direction Warning"},
        {3, true, "Unknown Error"},
        {17, true, "Unknown Error"},
        {5, true, "Measurement Point Error"},
        {6, true, "Parametrisation Error"},
        {9, true, "u - order Error"},
        {16, true, "Least Square Fit Error"},
        {16 + 128, true, "Close status in u-direction Warning"},
        {1 + 4096 + 64, true, "Number of Control Points in v-direction Warning"},
    };
    for (const Case& c : cases) {
        std::string message = "untouched";
        EXPECT_EQ(c.error, NURBS_ERROR_HANDLING(message, c.code)) << c.code;
        EXPECT_EQ(c.text, message) << c.code;
    }
}

TEST(SpanSearch, FindsSpansAndReportsVectorsWithoutOne)
{
    // Clamped cubic, n = 6: knots 0 0 0 0 1/3 2/3 1 1 1 1.
    const std::vector<double> clamped = ClampedKnots(4, 6);
    // Repeated interior knot 0.5 (positions 4 and 5), n = 7.
    const std::vector<double> repeated = {0, 0, 0, 0, 0.5, 0.5, 0.75, 1, 1, 1, 1};
    const std::vector<double> flat(10, 2.0);
    // For t inside the range, span s satisfies knots[s - 1] <= t < knots[s]; valid spans run from
    // the order 4 to n. The repeated knot 0.5 gives 6, as knots[5] = 0.5 and knots[6] = 0.75,
    // which passes over the empty span 5. Parameters at or beyond the right end get the last span
    // without an error. On the flat vector the result lies just outside the valid spans, 3 or 7.
    struct Case
    {
        const std::vector<double>* knots;
        long n;
        double t;
        long span;
        int err;
    };
    const Case cases[] = {
        {&clamped, 6, 0.0, 4, 0},  {&clamped, 6, 0.2, 4, 0},   {&clamped, 6, 1.0 / 3.0, 5, 0}, {&clamped, 6, 0.5, 5, 0},
        {&clamped, 6, 0.9, 6, 0},  {&clamped, 6, 1.0, 6, 0},   {&clamped, 6, -3.0, 4, 0},      {&clamped, 6, 4.0, 6, 0},
        {&repeated, 7, 0.5, 6, 0}, {&repeated, 7, 0.49, 4, 0}, {&flat, 6, 2.0, 3, 16},         {&flat, 6, 1.0, 7, 16},
    };
    for (const Case& c : cases) {
        int err = 0;
        EXPECT_EQ(c.span, find_left(c.t, c.n, 4, c.knots->data(), err)) << c.t;
        EXPECT_EQ(c.err, err) << c.t;
    }
    // Fewer control points than the order: only span n is looked at.
    int err = 0;
    EXPECT_EQ(2, find_left(0.5, 3, 4, flat.data(), err));
    EXPECT_EQ(16, err);
    // An error already set is never cleared.
    err = 9;
    EXPECT_EQ(4, find_left(0.1, 6, 4, clamped.data(), err));
    EXPECT_EQ(9, err);
}

TEST(BasisFunctions, SumToOneOnEverySpanAndLowerOrdersToo)
{
    for (int k = 1; k <= 6; ++k) {
        const long n = k + 4;
        const std::vector<double> knots = ClampedKnots(k, n);
        // The step is 1/16, exact in binary, so t gathers no rounding error and stops at 0.9375.
        for (double t = 0.0; t < 1.0; t += 0.0625) {
            int err = 0;
            const long span = find_left(t, n, k, knots.data(), err);
            // N takes the k values of order k, N1 the k - 1 values of the next lower order and N2
            // the k - 2 values below that. The fill of -1 is no possible basis value, so it
            // exposes entries that were not written.
            std::vector<double> N(k, -1.0), N1(k, -1.0), N2(k, -1.0);
            ASSERT_EQ(0, bc_eval_b_code_sub(t, k, knots.data(), span, N.data(), N1.data(), N2.data()));
            double sum = 0.0, sum1 = 0.0, sum2 = 0.0;
            for (int i = 0; i < k; ++i) {
                EXPECT_GE(N[i], 0.0);
                sum += N[i];
            }
            for (int i = 0; i + 1 < k; ++i) {
                sum1 += N1[i];
            }
            for (int i = 0; i + 2 < k; ++i) {
                sum2 += N2[i];
            }
            EXPECT_NEAR(1.0, sum, 1e-14) << "k " << k << " t " << t;
            if (k >= 2) {
                EXPECT_NEAR(1.0, sum1, 1e-14);
            } else {
                EXPECT_EQ(-1.0, N1[0]) << "order 1 has no lower row to write";
            }
            if (k >= 3) {
                EXPECT_NEAR(1.0, sum2, 1e-14);
            }
        }
    }
}

TEST(BasisFunctions, DegenerateDenominatorGives16AndGoesOn)
{
    const std::vector<double> flat(8, 0.0);
    std::vector<double> N(4, -1.0);
    // The span is given by hand, since find_left finds none among equal knots. Every knot
    // difference is zero here, yet N must end up without infinities or NaN. The null rows show
    // that the lower orders are optional.
    EXPECT_EQ(16, bc_eval_b_code_sub(0.0, 4, flat.data(), 4, N.data(), nullptr, nullptr));
    for (double value : N) {
        EXPECT_TRUE(std::isfinite(value));
    }
}

TEST(BasisFunctions, RationalBasisReturnsSpanAndWeightSum)
{
    const std::vector<double> knots = ClampedKnots(3, 5);
    const std::vector<Point4D> points = RationalPoints(5);
    double W = -1.0;
    long span = -1;
    std::vector<double> N(3);
    int err = 0;
    bc_eval_b_code(0.6, 5, 3, knots.data(), points.data(), &W, &span, N.data(), err);
    EXPECT_EQ(0, err);
    EXPECT_EQ(4, span);
    // Span 4 at order 3 makes points 4 - 3 = 1 through 3 the contributing ones. Their weights
    // times N add up to W, so N holds plain basis values, not yet divided by W.
    EXPECT_NEAR(N[0] * points[1].w + N[1] * points[2].w + N[2] * points[3].w, W, 1e-15);

    const std::vector<double> flat(8, 1.0);
    W = -1.0;
    N.assign(3, -1.0);
    bc_eval_b_code(0.5, 5, 3, flat.data(), points.data(), &W, &span, N.data(), err);
    EXPECT_EQ(16, err);
    EXPECT_EQ(-1.0, W) << "a failed span search leaves the outputs alone";
    EXPECT_EQ(-1.0, N[0]);
}

TEST(CurveEvaluation, ClampedEndsGiveTheEndControlPoints)
{
    const int k = 4;
    const long n = 7;
    const std::vector<double> knots = ClampedKnots(k, n);
    const std::vector<Point4D> points = RationalPoints(n);
    Point3D out[1];
    // The curve's range runs from knots[k - 1] to knots[n]. At each end one basis function is 1
    // and the others 0, so the weight cancels and the end control point remains.
    ASSERT_EQ(0, nurbs_curv_eval(0, k, n, knots.data(), points.data(), knots[n], out));
    ExpectNear(Cartesian(points.back()), out[0], 1e-14);
    ASSERT_EQ(0, nurbs_curv_eval(0, k, n, knots.data(), points.data(), knots[k - 1], out));
    ExpectNear(Cartesian(points.front()), out[0], 1e-14);
}

TEST(CurveEvaluation, DerivativesMatchDifferenceQuotientsOfARationalCurve)
{
    for (int k = 2; k <= 5; ++k) {
        const long n = k + 3;
        const std::vector<double> knots = ClampedKnots(k, n);
        const std::vector<Point4D> points = RationalPoints(n);
        // Inside spans, away from the knots where the second derivative may jump.
        for (double t : {0.07, 0.31, 0.55, 0.93}) {
            const double h = 1e-5;
            Point3D at[3], before[3], after[3];
            ASSERT_EQ(0, nurbs_curv_eval(2, k, n, knots.data(), points.data(), t, at));
            ASSERT_EQ(0, nurbs_curv_eval(1, k, n, knots.data(), points.data(), t - h, before));
            ASSERT_EQ(0, nurbs_curv_eval(1, k, n, knots.data(), points.data(), t + h, after));
            // SubP returns its second argument minus the first, so this is after - before, divided
            // by the distance 2h. The second quotient differences first derivatives instead of
            // positions, which divides by h only once and keeps rounding error small.
            const Point3D firstQuotient = PScale(SubP(before[0], after[0]), 0.5 / h);
            const Point3D secondQuotient = PScale(SubP(before[1], after[1]), 0.5 / h);
            ExpectNear(firstQuotient, at[1], 1e-5);
            ExpectNear(secondQuotient, at[2], 1e-4);
        }
    }
}

TEST(CurveEvaluation, UnitWeightsGiveTheHomogeneousCoordinates)
{
    const int k = 3;
    const long n = 6;
    const std::vector<double> knots = ClampedKnots(k, n);
    const std::vector<Point4D> points = NurbsTest::PolynomialPoints(n);
    for (double t : {0.0, 0.2, 0.5, 0.77, 1.0}) {
        Point4D homogeneous[3];
        Point3D cartesian[3];
        ASSERT_EQ(0, nurbs_curv_eval_4D(2, k, n, knots.data(), points.data(), t, homogeneous));
        ASSERT_EQ(0, nurbs_curv_eval(2, k, n, knots.data(), points.data(), t, cartesian));
        EXPECT_NEAR(1.0, homogeneous[0].w, 1e-14);
        EXPECT_NEAR(0.0, homogeneous[1].w, 1e-13);
        for (int d = 0; d < 3; ++d) {
            // Dropping w is right here: dividing would fail for the derivatives, whose w is about
            // 0.
            ExpectNear(P4DtoP(homogeneous[d]), cartesian[d], 1e-12);
        }
    }
}

TEST(CurveEvaluation, LowOrdersHaveVanishingDerivatives)
{
    // Order 1: piecewise constant.
    const std::vector<double> knots1 = {0.0, 0.25, 0.5, 1.0};
    const std::vector<Point4D> points1 = {{1, 2, 3, 1}, {4, 5, 6, 1}, {7, 8, 9, 1}};
    Point3D out[3];
    // 0.3 lies in [0.25, 0.5), the second span, so the curve sits on the second point. The
    // derivative slots must be written as exact zeros.
    ASSERT_EQ(0, nurbs_curv_eval(2, 1, 3, knots1.data(), points1.data(), 0.3, out));
    ExpectNear(Point3D{4, 5, 6}, out[0], 0.0);
    ExpectNear(Point3D{0, 0, 0}, out[1], 0.0);
    ExpectNear(Point3D{0, 0, 0}, out[2], 0.0);

    // Order 2: a polyline, whose second derivative is zero.
    const std::vector<double> knots2 = {0.0, 0.0, 0.5, 1.0, 1.0};
    // 0.75 is halfway through [0.5, 1], between (4, 5, 6) and (7, 8, 9), hence 5.5 in x. The slope
    // is 3 / 0.5 = 6 in each coordinate.
    ASSERT_EQ(0, nurbs_curv_eval(2, 2, 3, knots2.data(), points1.data(), 0.75, out));
    ExpectNear(Point3D{5.5, 6.5, 7.5}, out[0], 1e-14);
    ExpectNear(Point3D{6, 6, 6}, out[1], 1e-14);
    ExpectNear(Point3D{0, 0, 0}, out[2], 0.0);
}

TEST(CurveEvaluation, ParametersOutsideTheRangeContinueTheEndSpans)
{
    // Unit weights make each span a quadratic polynomial: three samples inside an end span extrapolate exactly.
    const int k = 3;
    const long n = 5;
    const std::vector<double> knots = ClampedKnots(k, n);
    const std::vector<Point4D> points = NurbsTest::PolynomialPoints(n);
    auto at = [&](double t) {
        Point3D out[1];
        EXPECT_EQ(0, nurbs_curv_eval(0, k, n, knots.data(), points.data(), t, out)) << t;
        return out[0];
    };
    // Lagrange interpolation through three samples. For t = -0.4 and samples at 0, 0.1 and 0.2 the
    // weights are 15, -24 and 10, which sum to 1 but magnify rounding in the samples, hence the
    // wider tolerance.
    auto extrapolate = [&](double t0, double t1, double t2, double t) {
        const Point3D p0 = at(t0), p1 = at(t1), p2 = at(t2);
        const double l0 = (t - t1) * (t - t2) / ((t0 - t1) * (t0 - t2));
        const double l1 = (t - t0) * (t - t2) / ((t1 - t0) * (t1 - t2));
        const double l2 = (t - t0) * (t - t1) / ((t2 - t0) * (t2 - t1));
        return AddP(AddP(PScale(p0, l0), PScale(p1, l1)), PScale(p2, l2));
    };
    // The evaluator uses the nearest end span but keeps t as given, so the end polynomial
    // continues. Clamping t would return the end points instead.
    ExpectNear(extrapolate(0.0, 0.1, 0.2, -0.4), at(-0.4), 1e-11);
    ExpectNear(extrapolate(0.7, 0.8, 0.9, 1.5), at(1.5), 1e-11);
}

TEST(CurveEvaluation, RejectedRequestsWriteNothing)
{
    const std::vector<double> knots = ClampedKnots(3, 4);
    std::vector<Point4D> points = RationalPoints(4);
    const Point3D untouched{-7, -7, -7};
    // Has room for a third derivative, so even a wrongly accepted request would stay within the
    // array.
    Point3D out[4] = {untouched, untouched, untouched, untouched};
    EXPECT_EQ(16, nurbs_curv_eval(3, 3, 4, knots.data(), points.data(), 0.5, out));
    EXPECT_EQ(16, nurbs_curv_eval(-1, 3, 4, knots.data(), points.data(), 0.5, out));
    // Zero weights make the weight sum zero at any parameter, which leaves nothing to divide by.
    // The evaluator must notice this before it writes the position.
    for (Point4D& point : points) {
        point.w = 0.0;
    }
    EXPECT_EQ(16, nurbs_curv_eval(1, 3, 4, knots.data(), points.data(), 0.5, out));
    for (const Point3D& point : out) {
        ExpectNear(untouched, point, 0.0);
    }
}

TEST(CurveEvaluation, RecordOverloadReadsTheRecord)
{
    std::vector<double> knots = ClampedKnots(4, 6);
    std::vector<Point4D> points = RationalPoints(6);
    const NURBSCurv curve{4, 6, knots.data(), 0.0, 1.0, points.data()};
    Point3D fromRecord[2], fromArrays[2];
    ASSERT_EQ(0, nurbs_curv_eval(1, curve, 0.4, fromRecord));
    ASSERT_EQ(0, nurbs_curv_eval(1, 4, 6, knots.data(), points.data(), 0.4, fromArrays));
    // Tolerance 0 demands identical results from both overloads.
    ExpectNear(fromArrays[0], fromRecord[0], 0.0);
    ExpectNear(fromArrays[1], fromRecord[1], 0.0);
}

TEST(SpecialFunctions, BinomialCoefficients)
{
    EXPECT_EQ(1, BINOMIAL(7, 0));
    EXPECT_EQ(1, BINOMIAL(7, 7));
    EXPECT_EQ(1, BINOMIAL(0, 0));
    EXPECT_EQ(10, BINOMIAL(5, 2));
    EXPECT_EQ(184756, BINOMIAL(20, 10));
}

TEST(PointOperations, SubtractAndHomogeneousHelpers)
{
    // Argument order matters: the result is second minus first, 4 - 1 = 3 in x.
    const Point3D difference = SubP(MakeP(1, 2, 3), MakeP(4, 6, 8));
    ExpectNear(Point3D{3, 4, 5}, difference, 0.0);
    ExpectNear(Point3D{5, 8, 11}, AddP(MakeP(1, 2, 3), MakeP(4, 6, 8)), 0.0);
    const Point4D a = MakeP4D(MakeP(2, 4, 6), 2);
    const Point4D b = MakeP4D(MakeP(3, 3, 3), 1);
    // Cartesian (1, 2, 3) + (3, 3, 3) at summed weight 3.
    const Point4D sum = AddP4DB(a, b);
    EXPECT_DOUBLE_EQ(12, sum.x);
    EXPECT_DOUBLE_EQ(15, sum.y);
    EXPECT_DOUBLE_EQ(18, sum.z);
    EXPECT_DOUBLE_EQ(3, sum.w);
    // Scales the Cartesian point and the weight alike: x / w goes from 1 to 3 and w from 2 to 6,
    // so the stored x becomes 3 * 6 = 18.
    const Point4D scaled = P4DScaleB(a, 3);
    EXPECT_DOUBLE_EQ(18, scaled.x);
    EXPECT_DOUBLE_EQ(6, scaled.w);
    ExpectNear(Point3D{2, 4, 6}, P4DtoP(a), 0.0);
}

TEST(ParallelMode, FlagIsWrittenAndRead)
{
    EXPECT_FALSE(IParallel::GetGlobalParallelMode());
    IParallel::SetGlobalParallelMode(true);
    EXPECT_TRUE(IParallel::GetGlobalParallelMode());
    // The flag is global, so it is put back for tests that run later in the same process.
    IParallel::SetGlobalParallelMode(false);
}

} // namespace

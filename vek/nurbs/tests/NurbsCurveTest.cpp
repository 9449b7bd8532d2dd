/*
 * Covers the public curve class from outside: construction fits a curve through points, after
 * which positions, polylines, knots and copies are checked against the input or hand-worked
 * values. Parameters run from 0 to 1 whatever the number of points. Polylines build on the
 * parameters that _CalculateSegments derives from the knots and follow the curve to a given
 * tolerance. A failed fit surfaces as an exception from the constructor, with the reason in the
 * log.
 */
#include "vek/nurbs/NurbsCurve.h"

#include "testsupport/DefaultLogCapture.h"
#include "vek/math3d/Segment.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

using vek::CurveClosed;
using vek::NurbsCurve;
using Point = vek::Point<double, 3>;

void NurbsCurveExpectNear(const Point& i_expected, const Point& i_actual, double i_tolerance)
{
    EXPECT_NEAR(i_expected.x(), i_actual.x(), i_tolerance);
    EXPECT_NEAR(i_expected.y(), i_actual.y(), i_tolerance);
    EXPECT_NEAR(i_expected.z(), i_actual.z(), i_tolerance);
}

std::vector<Point> Ring(int count)
{
    std::vector<Point> points;
    for (int i = 0; i < count; ++i) {
        // Stops one step short of a full turn, so the first point is not repeated; a closed curve
        // has to join last to first itself.
        const double angle = 2.0 * M_PI * i / count;
        points.emplace_back(20.0 * std::cos(angle), 15.0 * std::sin(angle), 2.0 * std::sin(2.0 * angle));
    }
    return points;
}

const std::vector<Point> g_four = {Point(0, 0, 0), Point(1, 2, 0), Point(3, 1, 1), Point(4, 4, 2)};

TEST(NurbsCurve, OpenCurveInterpolatesItsPoints)
{
    const NurbsCurve curve(4, g_four, CurveClosed::Open);
    for (int i = 0; i < 4; ++i) {
        // Four points at order 4 leave a single cubic, which passes through point i at i / 3. The
        // points are unequally spaced, so the parameter goes by index, not by distance.
        NurbsCurveExpectNear(g_four[static_cast<std::size_t>(i)], curve.EvaluatePosition(i / 3.0), 1e-12);
    }
    EXPECT_EQ(4u, curve.GetOrder());
    EXPECT_FALSE(curve.IsClosed());
    EXPECT_EQ(CurveClosed::Open, curve.GetCurveClosed());
}

TEST(NurbsCurve, ParametersAreClampedToTheRange)
{
    const NurbsCurve curve(4, g_four, CurveClosed::Open);
    const Point start = curve.EvaluatePosition(0.0);
    const Point end = curve.EvaluatePosition(1.0);
    EXPECT_EQ(start, curve.EvaluatePosition(-5.0));
    EXPECT_EQ(end, curve.EvaluatePosition(7.0));
    // Ordered comparisons with NaN are false, so the outcome depends on how the clamp is written;
    // the end point is the expected result.
    EXPECT_EQ(end, curve.EvaluatePosition(std::numeric_limits<double>::quiet_NaN()));
    EXPECT_EQ(start, curve.EvaluatePosition(-std::numeric_limits<double>::infinity()));
}

TEST(NurbsCurve, CollinearPolylineHasThreePointsPerSpan)
{
    const NurbsCurve curve(2, {Point(0, 0, 0), Point(2, 0, 0), Point(6, 0, 0)}, CurveClosed::Open);
    // Two spans of three segments make seven points. The inner ones stay although they add nothing
    // to a straight line.
    const std::vector<Point> polyline = curve.CalculateApproximatingPolyline(0.001).GetPointSequence();
    // Uniform parameters on a polyline: x runs 0 … 2 on [0, ½] and 2 … 6 on [½, 1].
    const std::vector<double> expectedX = {0.0, 2.0 / 3.0, 4.0 / 3.0, 2.0, 10.0 / 3.0, 14.0 / 3.0, 6.0};
    ASSERT_EQ(expectedX.size(), polyline.size());
    for (std::size_t i = 0; i < polyline.size(); ++i) {
        NurbsCurveExpectNear(Point(expectedX[i], 0, 0), polyline[i], 1e-12);
    }
    // The marker -1 shows that segments are appended to what the vector holds. Knot 0.5 ends one
    // span and begins the next but is listed once.
    std::vector<double> parameters = {-1.0};
    curve._CalculateSegments(parameters);
    const std::vector<double> expected = {-1.0, 0.0, 1.0 / 6.0, 1.0 / 3.0, 0.5, 2.0 / 3.0, 5.0 / 6.0, 1.0};
    ASSERT_EQ(expected.size(), parameters.size());
    for (std::size_t i = 0; i < parameters.size(); ++i) {
        EXPECT_NEAR(expected[i], parameters[i], 1e-15);
    }
}

TEST(NurbsCurve, PolylineFollowsTheCurveWithinTolerance)
{
    const NurbsCurve curve(4, Ring(12), CurveClosed::Open);
    for (double tolerance : {0.5, 0.01}) {
        const vek::PolylineCurveLength<double> polyline = curve.CalculateApproximatingPolyline(tolerance);
        const std::vector<Point> points = polyline.GetPointSequence();
        // 12 points at order 4 give 12 - 3 = 9 spans, each cut into 3, plus the starting point: at
        // least 28 points at either tolerance.
        EXPECT_GE(points.size(), 3u * 9u + 1u);
        // Every chord's middle lies within tolerance of the curve: sample the curve densely and measure the
        // largest distance of a curve point to the polyline.
        double largest = 0.0;
        for (int i = 0; i <= 2000; ++i) {
            const Point onCurve = curve.EvaluatePosition(i / 2000.0);
            double nearest = std::numeric_limits<double>::max();
            for (std::size_t j = 1; j < points.size(); ++j) {
                double along = 0.0;
                const vek::Segment<double, 3> chord(points[j - 1], points[j]);
                // The call requires along as an output, but only the distance matters here. It
                // stays squared until the nearest chord is known, which saves a root per chord.
                nearest = std::min(nearest, vek::DistanceSquared(onCurve, chord, along));
            }
            largest = std::max(largest, std::sqrt(nearest));
        }
        // Twice the tolerance is allowed because the bound applies at chord middles, while the
        // samples also hit places where the curve may stray further.
        EXPECT_LT(largest, 2.0 * tolerance) << tolerance;
    }
}

TEST(NurbsCurve, ClosedCurveMeetsItself)
{
    const NurbsCurve curve(4, Ring(16), CurveClosed::Closed);
    EXPECT_TRUE(curve.IsClosed());
    EXPECT_EQ(CurveClosed::Closed, curve.GetCurveClosed());
    // The two ends lie in different spans, so they are compared up to rounding rather than
    // exactly.
    NurbsCurveExpectNear(curve.EvaluatePosition(0.0), curve.EvaluatePosition(1.0), 1e-9);
    const std::vector<Point> points = curve.CalculateApproximatingPolyline(0.05).GetPointSequence();
    NurbsCurveExpectNear(points.front(), points.back(), 1e-9);
}

// A closed curve's knot vector runs past 1 on both sides: the segments stay inside the range, so the polyline
// ends once, at the curve's end, instead of repeating the end point for every knot beyond it.
TEST(NurbsCurve, SegmentsStayInTheRangeAndThePolylineEndsOnce)
{
    for (const CurveClosed closed : {CurveClosed::Closed, CurveClosed::Open}) {
        for (const int count : {10, 16, 30}) {
            SCOPED_TRACE(testing::Message() << count << (closed == CurveClosed::Closed ? " closed" : " open"));
            const NurbsCurve curve(4, Ring(count), closed);
            std::vector<double> parameters;
            curve._CalculateSegments(parameters);
            ASSERT_FALSE(parameters.empty());
            EXPECT_EQ(0.0, parameters.front());
            EXPECT_EQ(1.0, parameters.back());
            // Strict growth from 0 to 1 rules out both repeated parameters and ones outside the
            // range.
            for (std::size_t i = 1; i < parameters.size(); ++i)
                EXPECT_LT(parameters[i - 1], parameters[i]) << i;
            const std::vector<Point> points = curve.CalculateApproximatingPolyline(0.05).GetPointSequence();
            for (std::size_t i = 1; i < points.size(); ++i)
                EXPECT_GT(vek::GetLength(points[i] - points[i - 1]), 0.0) << i << " of " << points.size();
        }
    }
}

TEST(NurbsCurve, KnotAccess)
{
    const NurbsCurve curve(4, Ring(10), CurveClosed::Open);
    // Order 4 plus 10 points gives 14 knots, so 13 is the last valid index and 14 the first to
    // throw.
    EXPECT_EQ(0.0, curve._GetKnot(0));
    EXPECT_EQ(1.0, curve._GetKnot(13));
    try {
        curve._GetKnot(14);
        FAIL() << "no exception";
    } catch (const std::out_of_range& error) {
        EXPECT_STREQ("i_index is out of knots array range", error.what());
    }
    EXPECT_EQ(14u, NurbsCurve::_GetKnotCount(4, 10));
    EXPECT_EQ(3, NurbsCurve::SEGMENTS_PER_KNOT);
    EXPECT_EQ(0.0, NurbsCurve::mg_min_parameter);
    EXPECT_EQ(1.0, NurbsCurve::mg_max_parameter);
}

TEST(NurbsCurve, CopiesShareTheCurveAndOutliveTheOriginal)
{
    auto original = std::make_unique<NurbsCurve>(4, Ring(10), CurveClosed::Closed);
    const Point expected = original->EvaluatePosition(0.37);
    NurbsCurve copy(*original);
    // Begins as an open curve of order 2, so the checks below show that order and closed state are
    // replaced too.
    NurbsCurve assigned(2, g_four, CurveClosed::Open);
    assigned = *original;
    original.reset();
    EXPECT_EQ(expected, copy.EvaluatePosition(0.37));
    EXPECT_EQ(expected, assigned.EvaluatePosition(0.37));
    EXPECT_EQ(4u, assigned.GetOrder());
    EXPECT_TRUE(assigned.IsClosed());
    const NurbsCurve moved(std::move(copy));
    EXPECT_EQ(expected, moved.EvaluatePosition(0.37));
}

TEST(NurbsCurve, FailedFitsAreLoggedAndThrown)
{
    struct Case
    {
        const char* name;
        unsigned int order;
        std::vector<Point> points;
        const char* logged;
    };
    // The exception text is the same for each case, so the log line tells the causes apart. The
    // order limits are tried with 30 points so that the count cannot be the reason. With no
    // points, that message wins over order 4 being above 0.
    const Case cases[] = {
        {"all points equal", 4, std::vector<Point>(5, Point(1, 1, 1)),
         "ERROR: spd_create_curve failed: Parametrisation Error"},
        {"two equal consecutive points",
         4,
         {Point(0, 0, 0), Point(1, 0, 0), Point(1, 0, 0), Point(2, 1, 0)},
         "ERROR: spd_create_curve failed: Least Square Fit Error"},
        {"single point",
         2,
         {Point(1, 2, 3)},
         "ERROR: spd_create_curve failed: order 2 is above the number of points 1"},
        {"no points", 4, {}, "ERROR: spd_create_curve failed: no points given"},
        {"order too high", 21, Ring(30), "ERROR: spd_create_curve failed: order 21 is outside 2 ... 20"},
        {"order too low", 1, Ring(30), "ERROR: spd_create_curve failed: order 1 is outside 2 ... 20"},
        {"order above count", 5, g_four, "ERROR: spd_create_curve failed: order 5 is above the number of points 4"},
    };
    for (const Case& c : cases) {
        // Made before the constructor runs and anew for each case, so it holds that case's lines
        // only.
        TestSupport::DefaultLogCapture capture;
        try {
            const NurbsCurve curve(c.order, c.points, CurveClosed::Open);
            ADD_FAILURE() << c.name << ": no exception";
        } catch (const std::runtime_error& error) {
            EXPECT_STREQ("spd_create_curve failed and I haven't got a clue why", error.what()) << c.name;
        }
        EXPECT_EQ(std::vector<std::string>{c.logged}, capture.GetLines()) << c.name;
    }
}

TEST(NurbsCurve, ToleranceMustBePositive)
{
    const NurbsCurve curve(4, g_four, CurveClosed::Open);
    // NaN slips through a test such as tolerance <= 0, so the check has to demand a positive value
    // and reject everything else.
    for (double tolerance : {0.0, -1.0, std::numeric_limits<double>::quiet_NaN()}) {
        EXPECT_THROW(curve.CalculateApproximatingPolyline(tolerance), std::invalid_argument) << tolerance;
    }
}

} // namespace

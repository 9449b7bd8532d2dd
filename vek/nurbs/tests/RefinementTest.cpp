/*
 * Checks knot insertion, curve splitting and degree elevation by running each on a heap-held curve
 * and sampling it against an untouched twin. The routines take the addresses of the count and of
 * both arrays and may replace them, so a test reads the curve again through OwnedCurve after the
 * call. Refusals are checked the other way round: a given result code, with the same pointers and
 * contents as before. The control points mostly carry unequal weights, so the rational case is
 * covered.
 */
#include "TestCurves.h"

#include "vek/nurbs/internal/NURBS_library.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

namespace {

using Point4D = INeedToBeForwardDeclaredPoint4D;

// A curve in the arrays the refinement routines replace; frees whatever they leave.
struct OwnedCurve
{
    int k = 0;
    long n = 0;
    double* knot = nullptr;
    Point4D* cp = nullptr;

    // Both arrays are copies made with new[], so a case's vectors survive the call under test, and
    // a routine that replaces an array must leave one that delete[] can free.
    OwnedCurve(int i_order, const std::vector<double>& i_knots, const std::vector<Point4D>& i_points)
        : k(i_order), n(static_cast<long>(i_points.size())), knot(new double[i_knots.size()]),
          cp(new Point4D[i_points.size()])
    {
        std::copy(i_knots.begin(), i_knots.end(), knot);
        std::copy(i_points.begin(), i_points.end(), cp);
    }
    OwnedCurve() = default;
    // A copy would hold the same two pointers and free them a second time.
    OwnedCurve(const OwnedCurve&) = delete;
    OwnedCurve& operator=(const OwnedCurve&) = delete;
    ~OwnedCurve()
    {
        delete[] knot;
        delete[] cp;
    }

    // The vector has n + k entries, so n and k must match the array at the time of the call.
    std::vector<double> Knots() const { return std::vector<double>(knot, knot + n + k); }
    Point3D At(double t) const
    {
        Point3D out[1] = {};
        // EXPECT rather than ASSERT, because ASSERT can only leave a function that returns void; a
        // failure is recorded and the sampling goes on.
        EXPECT_EQ(0, nurbs_curv_eval(0, k, n, knot, cp, t, out)) << t;
        return out[0];
    }
};

OwnedCurve ClampedCubic(long n = 7)
{
    // OwnedCurve can be neither copied nor moved, so it has to be returned as a temporary that is
    // built directly in the caller's object.
    return OwnedCurve(4, NurbsTest::ClampedKnots(4, n), NurbsTest::RationalPoints(n));
}

double Distance(const Point3D& a, const Point3D& b)
{
    return std::sqrt((a.x - b.x) * (a.x - b.x) + (a.y - b.y) * (a.y - b.y) + (a.z - b.z) * (a.z - b.z));
}

// The largest distance between the two curves at 1,000 parameters of [from, to].
double LargestDeviation(const OwnedCurve& i_reference, const OwnedCurve& i_curve, double from = 0.0, double to = 1.0)
{
    double largest = 0.0;
    for (int i = 0; i < 1000; ++i) {
        // Dividing by 999 rather than 1,000 makes the last sample fall on the far end, so both end
        // parameters are tested too.
        const double t = from + (to - from) * i / 999.0;
        largest = std::max(largest, Distance(i_reference.At(t), i_curve.At(t)));
    }
    return largest;
}

TEST(KnotInsertion, AddsKnotsAndControlPointsWithoutChangingTheCurve)
{
    struct Case
    {
        double t;
        int r;
    };
    // Inside a span, at an existing interior knot of the clamped vector 0 0 0 0 ¼ ½ ¾ 1 1 1 1, at the start.
    const Case cases[] = {{0.3, 1}, {0.6, 3}, {0.5, 2}, {0.0, 1}, {0.7, 0}};
    for (const Case& c : cases) {
        const OwnedCurve reference = ClampedCubic();
        OwnedCurve curve = ClampedCubic();
        // Taken before the call, which may free the array it is read from.
        const std::vector<double> before = curve.Knots();
        ASSERT_EQ(0, nurbs_curv_insert_knot(curve.k, &curve.n, &curve.knot, &curve.cp, c.t, c.r)) << c.t;
        EXPECT_EQ(reference.n + c.r, curve.n);
        const std::vector<double> after = curve.Knots();
        EXPECT_TRUE(std::is_sorted(after.begin(), after.end()));
        // The count compares doubles exactly, so an inserted knot has to be t itself. For 0.5 with
        // r = 2 it rises from 1 to 3; for 0.0 with r = 1 from 4 to 5.
        EXPECT_EQ(std::count(before.begin(), before.end(), c.t) + c.r, std::count(after.begin(), after.end(), c.t));
        EXPECT_LT(LargestDeviation(reference, curve), 1e-12) << c.t;
    }
}

// The expected code is 6 for a parameter outside [0, 1] or NaN, and 9 for a negative count or one
// that reaches the order, 4.
TEST(KnotInsertion, RefusalsLeaveTheCurveUnchanged)
{
    struct Case
    {
        double t;
        int r;
        int result;
    };
    const Case cases[] = {
        {-1e-9, 1, 6}, {1.0 + 1e-9, 1, 6}, {std::nan(""), 1, 6}, {0.5, 4, 9}, {0.5, 7, 9}, {0.5, -1, 9},
    };
    for (const Case& c : cases) {
        OwnedCurve curve = ClampedCubic();
        // Comparing the pointers as well as the values shows that a refusal does not even swap in
        // equal copies.
        const double* knot = curve.knot;
        const Point4D* cp = curve.cp;
        const std::vector<double> knots = curve.Knots();
        EXPECT_EQ(c.result, nurbs_curv_insert_knot(curve.k, &curve.n, &curve.knot, &curve.cp, c.t, c.r)) << c.r;
        EXPECT_EQ(7, curve.n);
        EXPECT_EQ(knot, curve.knot);
        EXPECT_EQ(cp, curve.cp);
        EXPECT_EQ(knots, curve.Knots());
    }

    // A vector without any non-empty span has no usable span to insert into.
    OwnedCurve flat(3, std::vector<double>(8, 0.5), NurbsTest::RationalPoints(5));
    const double* knot = flat.knot;
    // 0.5 is both the first and the last knot, so the parameter is not out of range and the answer
    // is 16 instead of 6.
    EXPECT_EQ(16, nurbs_curv_insert_knot(flat.k, &flat.n, &flat.knot, &flat.cp, 0.5, 1));
    EXPECT_EQ(5, flat.n);
    EXPECT_EQ(knot, flat.knot);
}

TEST(Splitting, GivesTwoClampedCurvesMeetingAtTheCut)
{
    for (double t : {0.1, 0.4, 0.62}) {
        const OwnedCurve reference = ClampedCubic();
        OwnedCurve head = ClampedCubic();
        OwnedCurve tail;
        // The split takes the order once and has no output for the tail's, so it must be set here
        // before Knots or At uses it.
        tail.k = head.k;
        // Old tail arrays are freed by the split.
        tail.knot = new double[3];
        tail.cp = new Point4D[3];
        ASSERT_EQ(0, nurbs_curv_split(t, head.k, &head.n, &head.knot, &head.cp, &tail.n, &tail.knot, &tail.cp));
        // The cut ends up as k knots in each half. At t = 0.4 the head has 9 knots and 5 points,
        // the tail 10 knots and 6 points, together 11 = 7 + 4.
        EXPECT_EQ(reference.n + reference.k, head.n + tail.n) << t;
        const std::vector<double> headKnots = head.Knots();
        const std::vector<double> tailKnots = tail.Knots();
        EXPECT_EQ(std::vector<double>(4, t), std::vector<double>(headKnots.end() - 4, headKnots.end()));
        EXPECT_EQ(std::vector<double>(4, t), std::vector<double>(tailKnots.begin(), tailKnots.begin() + 4));
        EXPECT_EQ(std::vector<double>(4, 1.0), std::vector<double>(tailKnots.end() - 4, tailKnots.end()));
        const Point3D cut = reference.At(t);
        EXPECT_LT(Distance(cut, head.At(t)), 1e-12);
        EXPECT_LT(Distance(cut, tail.At(t)), 1e-12);
        // Each half is compared over its own range only, since the cut is where its clamped knots
        // end or begin.
        EXPECT_LT(LargestDeviation(reference, head, 0.0, t), 1e-12);
        EXPECT_LT(LargestDeviation(reference, tail, t, 1.0), 1e-12);
    }
}

// Without blending, each point holds for one span: 1 up to 0.25, 2 up to 0.5, then 3. The cut at
// 0.4 falls in the second span, so the point 2 must appear in both halves.
TEST(Splitting, OrderOneCutsThePiecewiseConstantCurve)
{
    const std::vector<Point4D> points = {{1, 0, 0, 1}, {2, 0, 0, 1}, {3, 0, 0, 1}};
    OwnedCurve head(1, {0.0, 0.25, 0.5, 1.0}, points);
    OwnedCurve tail;
    tail.k = 1;
    ASSERT_EQ(0, nurbs_curv_split(0.4, 1, &head.n, &head.knot, &head.cp, &tail.n, &tail.knot, &tail.cp));
    // The extra parentheses keep the preprocessor from splitting the braced list at its commas.
    EXPECT_EQ((std::vector<double>{0.0, 0.25, 0.4}), head.Knots());
    EXPECT_EQ((std::vector<double>{0.4, 0.5, 1.0}), tail.Knots());
    EXPECT_EQ(2.0, head.At(0.3).x);
    EXPECT_EQ(2.0, tail.At(0.45).x);
    EXPECT_EQ(3.0, tail.At(0.7).x);
}

// The ends themselves are refused, unlike in knot insertion, which accepts 0.0: one half would
// have no length. The tail starts out null and must stay so.
TEST(Splitting, AtEitherEndGives6)
{
    for (double t : {0.0, 1.0, -0.5, 2.0}) {
        OwnedCurve curve = ClampedCubic();
        OwnedCurve tail;
        const double* knot = curve.knot;
        EXPECT_EQ(6, nurbs_curv_split(t, curve.k, &curve.n, &curve.knot, &curve.cp, &tail.n, &tail.knot, &tail.cp));
        EXPECT_EQ(knot, curve.knot);
        EXPECT_EQ(nullptr, tail.knot);
    }
}

// The number of control points is not stored, because it follows as knots.size() - k.
struct ElevationCase
{
    std::vector<double> knots;
    int k;
    int t;
};

TEST(DegreeElevation, RaisesTheOrderWithoutChangingTheCurve)
{
    const ElevationCase cases[] = {
        {NurbsTest::ClampedKnots(4, 7), 4, 1},
        {NurbsTest::ClampedKnots(4, 7), 4, 3},
        {NurbsTest::ClampedKnots(2, 5), 2, 2},
        {NurbsTest::ClampedKnots(3, 3), 3, 2},
        // Interior knots of multiplicity up to the degree.
        {{0, 0, 0, 0, 0.3, 0.3, 0.6, 0.6, 0.6, 1, 1, 1, 1}, 4, 2},
    };
    for (const ElevationCase& c : cases) {
        const long n = static_cast<long>(c.knots.size()) - c.k;
        const OwnedCurve reference(c.k, c.knots, NurbsTest::RationalPoints(n));
        OwnedCurve curve(c.k, c.knots, NurbsTest::RationalPoints(n));
        ASSERT_EQ(0, nurbs_curv_elevate(&curve.k, &curve.n, &curve.knot, &curve.cp, c.t));
        EXPECT_EQ(c.k + c.t, curve.k);
        const int distinct = number_different_knots(c.k, static_cast<int>(n), c.knots.data());
        // Each non-empty span gains t points, and there is one span fewer than distinct knots. For
        // 7 points on five distinct values, raising by 3 gives 7 + 3 * 4 = 19.
        EXPECT_EQ(n + c.t * (distinct - 1), curve.n);
        EXPECT_LT(LargestDeviation(reference, curve), 1e-12) << c.k << " by " << c.t;
    }
}

// With no interior knots there is a single span, so order and point count both go from 4 to 6.
TEST(DegreeElevation, ABezierSegmentGainsTPoints)
{
    OwnedCurve curve(4, NurbsTest::ClampedKnots(4, 4), NurbsTest::RationalPoints(4));
    ASSERT_EQ(0, nurbs_curv_elevate(&curve.k, &curve.n, &curve.knot, &curve.cp, 2));
    EXPECT_EQ(6, curve.k);
    EXPECT_EQ(6, curve.n);
}

// The multiplicity case is one step past what the previous test accepts: a cubic may have an
// interior knot three times, but not four. Each refusal gives 16 and leaves order, count and
// arrays as they were.
TEST(DegreeElevation, RefusesVectorsItWouldOverrun)
{
    const ElevationCase cases[] = {
        // Unclamped start, unclamped end.
        {{-0.2, 0, 0, 0, 0.5, 1, 1, 1, 1}, 4, 1},
        {{0, 0, 0, 0, 0.5, 1, 1, 1, 1.3}, 4, 1},
        // An interior multiplicity above the degree.
        {{0, 0, 0, 0, 0.5, 0.5, 0.5, 0.5, 1, 1, 1, 1}, 4, 1},
        // A negative elevation, and order 1, which has no degree to raise through Bézier segments.
        {NurbsTest::ClampedKnots(4, 6), 4, -1},
        {{0.0, 1.0}, 1, 1},
    };
    for (const ElevationCase& c : cases) {
        const long n = static_cast<long>(c.knots.size()) - c.k;
        OwnedCurve curve(c.k, c.knots, NurbsTest::RationalPoints(n));
        const double* knot = curve.knot;
        EXPECT_EQ(16, nurbs_curv_elevate(&curve.k, &curve.n, &curve.knot, &curve.cp, c.t));
        EXPECT_EQ(c.k, curve.k);
        EXPECT_EQ(n, curve.n);
        EXPECT_EQ(knot, curve.knot);
        EXPECT_EQ(c.knots, curve.Knots());
    }
}

TEST(KnotQueries, DistinctValuesAndMultiplicity)
{
    const std::vector<double> knots = {0, 0, 0, 0, 0.5, 1, 1, 1, 1};
    EXPECT_EQ(3, number_different_knots(4, 5, knots.data()));
    // An order of 1 with no points describes a vector of one knot, the smallest input, which still
    // counts as one value.
    EXPECT_EQ(1, number_different_knots(1, 0, knots.data()));
    // The single 0.5 gives 0 here, so the result must not be read as a plain count of occurrences.
    EXPECT_EQ(0, get_multiplicity(0.5, 5, 4, knots.data()));
}

} // namespace

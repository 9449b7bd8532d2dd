/*
 * Checks surface evaluation against values obtained another way: a bilinear patch worked out by
 * hand, a curve along a boundary row, and difference quotients. TestSurface owns the arrays and
 * lends them to the record that the evaluator reads, so it must outlive each call. The output
 * order the tests rely on is position, u, v, uu, vv, uv, which takes one, three or six entries for
 * derivative order 0, 1 or 2.
 */
#include "TestCurves.h"

#include "vek/nurbs/internal/NURBS_library.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

using Point4D = INeedToBeForwardDeclaredPoint4D;

// The tolerance applies to each coordinate separately, and 0.0 demands equal values.
void SurfaceEvaluationExpectNear(const Point3D& i_expected, const Point3D& i_actual, double i_tolerance)
{
    EXPECT_NEAR(i_expected.x, i_actual.x, i_tolerance);
    EXPECT_NEAR(i_expected.y, i_actual.y, i_tolerance);
    EXPECT_NEAR(i_expected.z, i_actual.z, i_tolerance);
}

// A surface over caller-owned arrays, u index major.
struct TestSurface
{
    std::vector<double> knotsU;
    std::vector<double> knotsV;
    std::vector<Point4D> points;
    // Holds raw pointers into the three vectors above, so these must not be resized, and a copied
    // TestSurface would still point at the arrays of its source.
    NURBSSurf record{};

    TestSurface(int ku, long nu, int kv, long nv, std::vector<Point4D> i_points)
        : knotsU(NurbsTest::ClampedKnots(ku, nu)), knotsV(NurbsTest::ClampedKnots(kv, nv)), points(std::move(i_points))
    {
        record.order_u = ku;
        record.order_v = kv;
        record.n_cp_u = nu;
        record.n_cp_v = nv;
        record.knot_u = knotsU.data();
        record.knot_v = knotsV.data();
        record.cp = points.data();
    }
};

// A rational biquadratic-by-cubic patch.
TestSurface RationalPatch()
{
    std::vector<Point4D> points;
    for (int i = 0; i < 4; ++i) {
        for (int j = 0; j < 5; ++j) {
            // The weights cycle through 0.6, 0.8 and 1.0, and the coordinates are stored
            // multiplied by them. For i = 2, j = 1 the weight is 0.8 and z is 0.8 * 1.4 = 1.12.
            const double w = 0.6 + 0.2 * ((i + 2 * j) % 3);
            points.push_back({w * i, w * j, w * (0.3 * i * j - 0.2 * j * j + (i == 2 ? 1.0 : 0.0)), w});
        }
    }
    return TestSurface(3, 4, 4, 5, std::move(points));
}

TEST(SurfaceEvaluation, BilinearPatch)
{
    const Point3D p00{0, 0, 0}, p01{0, 1, 1}, p10{1, 0, 2}, p11{1.5, 2, -1};
    TestSurface patch(
        2, 2, 2, 2,
        {{p00.x, p00.y, p00.z, 1}, {p01.x, p01.y, p01.z, 1}, {p10.x, p10.y, p10.z, 1}, {p11.x, p11.y, p11.z, 1}});
    Point3D out[6];
    ASSERT_EQ(0, nurbs_surf_eval(2, &patch.record, Point2D{0.5, 0.5}, out));
    // At the centre all four corners weigh a quarter, which gives (0.625, 0.75, 0.5).
    SurfaceEvaluationExpectNear(PScale(AddP(AddP(p00, p01), AddP(p10, p11)), 0.25), out[0], 1e-15);
    SurfaceEvaluationExpectNear(Point3D{0, 0, 0}, out[3], 1e-15);
    SurfaceEvaluationExpectNear(Point3D{0, 0, 0}, out[4], 1e-15);
    // P(0,0) − P(0,1) − P(1,0) + P(1,1).
    SurfaceEvaluationExpectNear(AddP(SubP(p01, p00), SubP(p10, p11)), out[5], 1e-15);

    // The Cartesian and homogeneous lists order the second derivatives differently.
    Point4D homogeneous[6];
    ASSERT_EQ(0, nurbs_surf_eval_4D(2, &patch.record, Point2D{0.25, 0.75}, homogeneous));
    ASSERT_EQ(0, nurbs_surf_eval(2, &patch.record, Point2D{0.25, 0.75}, out));
    // The homogeneous list has uu before v, so entries 2 and 3 trade places. The direct comparison
    // works because all weights are 1, which makes the homogeneous derivatives equal to the
    // Cartesian ones.
    const int cartesianOf[6] = {0, 1, 3, 2, 4, 5};
    for (int i = 0; i < 6; ++i) {
        SurfaceEvaluationExpectNear(P4DtoP(homogeneous[i]), out[cartesianOf[i]], 1e-15);
    }
}

TEST(SurfaceEvaluation, EndParameterLiesOnTheLastRow)
{
    TestSurface patch = RationalPatch();
    for (double v : {0.0, 0.3, 1.0}) {
        Point3D onSurface[1];
        // Index 4 is the number of u points, hence the first of the closing knots, 1.0.
        ASSERT_EQ(0, nurbs_surf_eval(0, &patch.record, Point2D{patch.knotsU[4], v}, onSurface));
        // The v curve of the last row of control points.
        Point3D onRow[1];
        ASSERT_EQ(0, nurbs_curv_eval(0, 4, 5, patch.knotsV.data(), &patch.points[3 * 5], v, onRow));
        SurfaceEvaluationExpectNear(onRow[0], onSurface[0], 1e-14);
    }
}

TEST(SurfaceEvaluation, DerivativesMatchDifferenceQuotients)
{
    TestSurface patch = RationalPatch();
    // Must stay below the distance from each sample to the interior knots at 0.5, the nearest
    // being u = 0.55, because the second u derivative of a quadratic jumps there.
    const double h = 1e-5;
    auto at = [&](double u, double v, int nder, Point3D* out) {
        // A failed ASSERT leaves only this lambda; the test body carries on.
        ASSERT_EQ(0, nurbs_surf_eval(nder, &patch.record, Point2D{u, v}, out));
    };
    // Inside spans, and outside the range where the end spans continue.
    for (const Point2D uv : {Point2D{0.3, 0.4}, Point2D{0.8, 0.1}, Point2D{0.55, 0.9}, Point2D{-0.1, 1.1}}) {
        Point3D d[6], uMinus[3], uPlus[3], vMinus[3], vPlus[3];
        at(uv.u, uv.v, 2, d);
        at(uv.u - h, uv.v, 1, uMinus);
        at(uv.u + h, uv.v, 1, uPlus);
        at(uv.u, uv.v - h, 1, vMinus);
        at(uv.u, uv.v + h, 1, vPlus);
        const double scale = 0.5 / h;
        SurfaceEvaluationExpectNear(PScale(SubP(uMinus[0], uPlus[0]), scale), d[1], 1e-5);
        SurfaceEvaluationExpectNear(PScale(SubP(vMinus[0], vPlus[0]), scale), d[2], 1e-5);
        // Second derivatives are differenced from first ones, so rounding errors are divided by h
        // just once; the tolerance is still ten times wider.
        SurfaceEvaluationExpectNear(PScale(SubP(uMinus[1], uPlus[1]), scale), d[3], 1e-4);
        SurfaceEvaluationExpectNear(PScale(SubP(vMinus[2], vPlus[2]), scale), d[4], 1e-4);
        SurfaceEvaluationExpectNear(PScale(SubP(uMinus[2], uPlus[2]), scale), d[5], 1e-4);
    }
}

TEST(SurfaceEvaluation, VanishingWeightGives16AndZeroOutputs)
{
    TestSurface patch = RationalPatch();
    for (Point4D& point : patch.points) {
        // What counts is the absolute size of the weight, now at most 1e-13; a common factor would
        // not move the surface itself.
        point = P4DScale(point, 1e-13);
    }
    Point3D out[6];
    for (Point3D& point : out) {
        // A non-zero filling proves that the zeros found afterwards were written by the call.
        point = Point3D{5, 5, 5};
    }
    EXPECT_EQ(16, nurbs_surf_eval(2, &patch.record, Point2D{0.5, 0.5}, out));
    for (const Point3D& point : out) {
        SurfaceEvaluationExpectNear(Point3D{0, 0, 0}, point, 0.0);
    }
    out[0] = Point3D{5, 5, 5};
    // Order 3 is refused before any output is written, so the 5s stay, although these weights
    // would otherwise have led to zeros.
    EXPECT_EQ(16, nurbs_surf_eval(3, &patch.record, Point2D{0.5, 0.5}, out));
    SurfaceEvaluationExpectNear(Point3D{5, 5, 5}, out[0], 0.0);
}

} // namespace

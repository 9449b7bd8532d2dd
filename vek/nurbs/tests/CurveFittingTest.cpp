/*
 * Tests the curve fit from its input check to the evaluated curve, and the least-squares solvers
 * beneath it. Most fit tests sample a helix, let a target record receive the result, then compare
 * return code, corrected values and curve points. Arrays start out filled with a marker value, so
 * a test can tell what a refused or failed fit left untouched. The solver tests work on small
 * dense systems and take Eigen's solution as the reference.
 */
#include "vek/nurbs/internal/Knots.h"
#include "vek/nurbs/internal/LeastSquares.h"
#include "vek/nurbs/internal/MatNurbs.h"
#include "vek/nurbs/internal/bc_input.h"
#include "vek/nurbs/internal/bc_mdpar.h"
#include "vek/nurbs/internal/spd_curve.h"

#include <Eigen/Core>
#include <Eigen/QR>
#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <vector>

namespace {

using Point4D = INeedToBeForwardDeclaredPoint4D;

// Allows 209,715 points (a tenth) and, through the square root, 1,448 control points.
constexpr long g_maxEntries = 2097152;

// The record and the arrays a fit writes into, with room for corrected counts.
struct FitTarget
{
    std::vector<double> knots;
    std::vector<Point4D> points;
    NURBSCurv curve{};

    // The marker −99 shows later which entries a fit has written. The 24 spare knots cover n + k
    // for the highest accepted order, 20, because a positive control point count is only ever
    // lowered.
    FitTarget(int i_order, long i_count)
        : knots(static_cast<std::size_t>(i_count + 24), -99.0),
          points(static_cast<std::size_t>(i_count + 4), Point4D{-99.0, -99.0, -99.0, -99.0})
    {
        curve.order = i_order;
        curve.n_cp = i_count;
        // The record points into the two vectors, so a copied target would still refer to the
        // arrays of the original.
        curve.knot = knots.data();
        curve.cp = points.data();
        curve.u_start = -99.0;
        curve.u_end = -99.0;
    }

    Point3D At(double t) const
    {
        Point3D out[1] = {};
        // ASSERT_EQ needs a function returning void, so a failed evaluation is only recorded here
        // and the test goes on with the zero-initialised point.
        EXPECT_EQ(0, nurbs_curv_eval(0, curve, t, out));
        return out[0];
    }
};

// Points on a helix of radius 10 that climbs 0.5 per point, so no two coincide. Neighbours are all
// equally far apart, which makes the parameters almost evenly spaced for every exponent.
std::vector<double> Helix(long count)
{
    std::vector<double> xyz;
    for (long i = 0; i < count; ++i) {
        const double angle = 0.6 * static_cast<double>(i);
        xyz.insert(xyz.end(), {std::cos(angle) * 10.0, std::sin(angle) * 10.0, 0.5 * static_cast<double>(i)});
    }
    return xyz;
}

std::vector<int> Options(int i_closeStatus, int i_exponent = 0)
{
    std::vector<int> options(spd_fit_options_count, 0);
    // The fit uses only the two named slots, so this value has no influence on it.
    options[0] = 14;
    options[parm_exponent] = i_exponent;
    options[close_status] = i_closeStatus;
    return options;
}

// The options are taken by non-const reference because the fit corrects them in place and tests
// look at them afterwards. The point count follows from three doubles per point.
int Fit(FitTarget& io_target, const std::vector<double>& i_xyz, std::vector<int>& io_options,
        long i_maxEntries = g_maxEntries)
{
    const spd_Comm comm{0, i_maxEntries};
    return spd_create_curve(static_cast<long>(i_xyz.size() / 3), i_xyz.data(), io_options.data(), &io_target.curve,
                            &comm);
}

void ExpectAt(const std::vector<double>& i_xyz, long i_index, const Point3D& i_actual, double i_tolerance)
{
    // The streamed index tells which point failed when this runs inside a loop.
    EXPECT_NEAR(i_xyz[3 * i_index], i_actual.x, i_tolerance) << i_index;
    EXPECT_NEAR(i_xyz[3 * i_index + 1], i_actual.y, i_tolerance) << i_index;
    EXPECT_NEAR(i_xyz[3 * i_index + 2], i_actual.z, i_tolerance) << i_index;
}

// Ten equations for ten unknowns leave no residual, so the curve has to pass through every point
// and not merely near it.
TEST(CurveFitting, TenPointsWithTenControlPointsInterpolate)
{
    const std::vector<double> xyz = Helix(10);
    for (int exponent : {0, 50, 100}) {
        FitTarget target(4, 10);
        std::vector<int> options = Options(0, exponent);
        ASSERT_EQ(0, Fit(target, xyz, options));
        EXPECT_EQ(4, target.curve.order);
        EXPECT_EQ(10, target.curve.n_cp);
        EXPECT_EQ(0.0, target.curve.u_start);
        EXPECT_EQ(1.0, target.curve.u_end);
        std::vector<double> t(10);
        // The fit does not hand out its parameters, so they are computed again with the same
        // exponent, turned from percent into a fraction.
        ASSERT_EQ(0, bc_mdata_parm(exponent / 100.0, 3, 10, xyz.data(), t.data()));
        for (long i = 0; i < 10; ++i) {
            // The fit solves only for x, y and z; the weights keep the 1 they were given
            // beforehand.
            EXPECT_EQ(1.0, target.points[static_cast<std::size_t>(i)].w);
            ExpectAt(xyz, i, target.At(t[static_cast<std::size_t>(i)]), 1e-9);
        }
    }
}

// Breaks one input at a time on both sides of its range, then all three together. The warnings are
// distinct powers of two, 512 for the order, 64 for the exponent and 128 for the close status, so
// their sum tells which corrections were made.
TEST(CurveFitting, InputCorrectionsAddTheirWarnings)
{
    struct Case
    {
        int order;
        int exponent;
        int closeStatus;
        int result;
        int correctedOrder;
        int correctedExponent;
        int correctedCloseStatus;
    };
    const Case cases[] = {
        {25, 0, 0, 512, 4, 0, 0},
        {1, 0, 0, 512, 4, 0, 0},
        {4, 150, 0, 64, 4, 50, 0},
        {4, -1, 0, 64, 4, 50, 0},
        {4, 0, 5, 128, 4, 0, 0},
        {4, 0, -2, 128, 4, 0, 0},
        {25, 150, 5, 512 + 64 + 128, 4, 50, 0},
    };
    const std::vector<double> xyz = Helix(10);
    for (const Case& c : cases) {
        FitTarget target(c.order, 10);
        std::vector<int> options = Options(c.closeStatus, c.exponent);
        EXPECT_EQ(c.result, Fit(target, xyz, options)) << c.order << " " << c.exponent << " " << c.closeStatus;
        EXPECT_EQ(c.correctedOrder, target.curve.order);
        EXPECT_EQ(c.correctedExponent, options[parm_exponent]);
        EXPECT_EQ(c.correctedCloseStatus, options[close_status]);
        // Even order 25 leaves the count alone: the order drops to 4 first, and 10 control points
        // are enough for that.
        EXPECT_EQ(10, target.curve.n_cp);
    }
}

// Two control points are too few for order 4, so the order falls to 2 and the curve becomes a
// line. The count itself stays 2, yet its warning 2048 is still raised.
TEST(CurveFitting, TwoDistinctPointsGiveAStraightSegment)
{
    const std::vector<double> xyz = {1, 2, 3, 5, 2, -1};
    FitTarget target(4, 2);
    std::vector<int> options = Options(0);
    ASSERT_EQ(2048, Fit(target, xyz, options));
    EXPECT_EQ(2, target.curve.order);
    EXPECT_EQ(2, target.curve.n_cp);
    // A quarter of the way from (1, 2, 3) to (5, 2, −1) is (1 + 1, 2, 3 − 1) = (2, 2, 2).
    const Point3D middle = target.At(0.25);
    EXPECT_NEAR(2.0, middle.x, 1e-12);
    EXPECT_NEAR(2.0, middle.y, 1e-12);
    EXPECT_NEAR(2.0, middle.z, 1e-12);
}

TEST(CurveFitting, ControlPointCountsAreBounded)
{
    // Too many points for max_entries / 10.
    {
        // With 1,000 entries at most 100 points are accepted, so 101 is the first count refused.
        const std::vector<double> xyz = Helix(101);
        FitTarget target(4, 10);
        std::vector<int> options = Options(0);
        EXPECT_EQ(5, Fit(target, xyz, options, 1000));
        // The refusal comes before the knots are built, so the marker is still there.
        EXPECT_EQ(-99.0, target.knots[0]);
    }
    // 2,000 points with 2,000 control points: at most max_entries / count = 1,048.
    {
        // All points may be equal here, because the input check looks at the pointer and the
        // counts but not at the coordinates.
        std::vector<double> xyz(6000, 0.0);
        std::vector<int> options = Options(0);
        int order = 4;
        long n = 2000;
        int warnings = 0;
        EXPECT_EQ(0, spd_curv_input_check(g_maxEntries, 2000, xyz.data(), options.data(), &order, &n, &warnings));
        EXPECT_EQ(1048, n);
        EXPECT_EQ(4, order);
        EXPECT_EQ(2048, warnings);
    }
    // The same bound through the whole fit, which then solves the corrected, non-square system.
    {
        const std::vector<double> xyz = Helix(200);
        FitTarget target(4, 200);
        std::vector<int> options = Options(0);
        // 20,000 entries for 200 points leave room for 100 control points, half of what was asked
        // for.
        EXPECT_EQ(2048, Fit(target, xyz, options, 20000));
        EXPECT_EQ(100, target.curve.n_cp);
        EXPECT_EQ(4, target.curve.order);
        // The last of the n + k = 104 knots, which shows that the knot vector was built for the
        // corrected count.
        EXPECT_EQ(1.0, target.knots[103]);
        // With 200 equations for 100 unknowns the curve only approximates the points, hence the
        // wide tolerance.
        ExpectAt(xyz, 0, target.At(0.0), 0.05);
        ExpectAt(xyz, 199, target.At(1.0), 0.05);
    }
    // Not positive: the defaults, count / 2 from eight points on.
    {
        std::vector<double> xyz(60, 0.0);
        std::vector<int> options = Options(0);
        int order = 4;
        // A count that is not positive selects the defaults, which also set the order to 4; 20
        // points then give 10 control points.
        long n = 0;
        int warnings = 0;
        EXPECT_EQ(0, spd_curv_input_check(g_maxEntries, 20, xyz.data(), options.data(), &order, &n, &warnings));
        EXPECT_EQ(10, n);
        EXPECT_EQ(2048, warnings);
    }
}

// A refused input must end the fit before it touches the arrays. Bad counts and a null pointer
// fail in the check with 5, points without any distance between them fail in the parameterisation
// with 6.
TEST(CurveFitting, BadMeasurementsAreRefused)
{
    std::vector<int> options = Options(0);
    int order = 4;
    long n = 4;
    int warnings = 0;
    const double xyz[3] = {0, 0, 0};
    EXPECT_EQ(5, spd_curv_input_check(g_maxEntries, -1, xyz, options.data(), &order, &n, &warnings));
    EXPECT_EQ(5, spd_curv_input_check(g_maxEntries, 0, xyz, options.data(), &order, &n, &warnings));
    EXPECT_EQ(5, spd_curv_input_check(g_maxEntries, 4, nullptr, options.data(), &order, &n, &warnings));

    // All points equal, or a single point: no parameterisation; nothing but the counts is written.
    for (long count : {6L, 1L}) {
        const std::vector<double> same(static_cast<std::size_t>(3 * count), 2.5);
        FitTarget target(4, count);
        // For the single point the check first lowers the order to 1, because only one control
        // point is possible; the parameterisation then fails on a total length of 0.
        EXPECT_EQ(6, Fit(target, same, options)) << count;
        EXPECT_EQ(-99.0, target.knots[0]);
        EXPECT_EQ(-99.0, target.curve.u_start);
        // The weights are untouched too, as the last step returns at once when it is handed an
        // error.
        EXPECT_EQ(-99.0, target.points[0].w);
    }
}

// The x values 0, 1, 1, 3 give steps of 1, 0 and 2. The repeated point gets the parameter of its
// predecessor, which is harmless for the parameterisation but yields two equal rows in the matrix.
TEST(CurveFitting, RepeatedPointsShareAParameterAndMakeASquareSystemSingular)
{
    const std::vector<double> xyz = {0, 0, 0, 1, 0, 0, 1, 0, 0, 3, 0, 0};
    struct Case
    {
        double alpha;
        std::vector<double> t;
    };
    // Chord length, centripetal (steps 1 and √2), uniform.
    const Case cases[] = {{1.0, {0.0, 1.0 / 3.0, 1.0 / 3.0, 1.0}},
                          {0.5, {0.0, 1.0 / (1.0 + std::sqrt(2.0)), 1.0 / (1.0 + std::sqrt(2.0)), 1.0}},
                          {0.0, {0.0, 0.5, 0.5, 1.0}}};
    // For exponent 0 each real step counts 1 and the repeated one nothing, so the total is 2 and
    // both middle parameters are 0.5.
    for (const Case& c : cases) {
        std::vector<double> t(4, -1.0);
        ASSERT_EQ(0, bc_mdata_parm(c.alpha, 3, 4, xyz.data(), t.data()));
        for (std::size_t i = 0; i < 4; ++i) {
            EXPECT_NEAR(c.t[i], t[i], 1e-15) << c.alpha;
        }
    }

    // Four points and four control points make the system square, so the duplicate row leaves it
    // without full rank.
    FitTarget target(4, 4);
    std::vector<int> options = Options(0);
    EXPECT_EQ(16, Fit(target, xyz, options));
    EXPECT_EQ(-99.0, target.points[0].x) << "control points are not written by a failed solve";
    // The weights are set before the solve and therefore remain changed after it has failed.
    EXPECT_EQ(1.0, target.points[0].w);
}

// A closed fit of order 4 with 10 control points has 7 free ones. Its 14 knots are evenly spaced
// and reach beyond the range 0 to 1 on both sides, and the last three control points repeat the
// first three, so the curve joins up.
TEST(CurveFitting, ClosedCurveRepeatsItsFirstControlPoints)
{
    const std::vector<double> xyz = Helix(16);
    FitTarget target(4, 10);
    std::vector<int> options = Options(1);
    ASSERT_EQ(0, Fit(target, xyz, options));
    for (int i = 0; i < 14; ++i) {
        // Knot 3 is 0 and knot 10 is 1, the ends of the usable range; the three knots on either
        // side continue with the same step of 1/7.
        EXPECT_NEAR((i - 3) / 7.0, target.knots[static_cast<std::size_t>(i)], 1e-15) << i;
    }
    EXPECT_EQ(0.0, target.curve.u_start);
    EXPECT_NEAR(1.0, target.curve.u_end, 1e-15);
    for (int j = 0; j < 3; ++j) {
        const Point4D& copy = target.points[static_cast<std::size_t>(7 + j)];
        const Point4D& original = target.points[static_cast<std::size_t>(j)];
        // Exact comparison is right here, because the closed fit assigns whole control points
        // instead of solving for the copies.
        EXPECT_EQ(original.x, copy.x);
        EXPECT_EQ(original.y, copy.y);
        EXPECT_EQ(original.z, copy.z);
        EXPECT_EQ(original.w, copy.w);
    }
    const Point3D start = target.At(0.0);
    const Point3D end = target.At(target.curve.u_end);
    // The end parameter falls into the last span, whose control points are copies 7 to 9 after
    // point 6.
    EXPECT_NEAR(start.x, end.x, 1e-9);
    EXPECT_NEAR(start.y, end.y, 1e-9);
    EXPECT_NEAR(start.z, end.z, 1e-9);

    // Close status 2: the same unclamped knots, but every control point free, so the ends differ.
    FitTarget open(4, 10);
    std::vector<int> unclamped = Options(2);
    ASSERT_EQ(0, Fit(open, xyz, unclamped));
    EXPECT_EQ(std::vector<double>(target.knots.begin(), target.knots.begin() + 14),
              std::vector<double>(open.knots.begin(), open.knots.begin() + 14));
    // The helix climbs from 0 to 7.5, so an open fit must end far from its start in z.
    EXPECT_GT(std::fabs(open.At(0.0).z - open.At(1.0).z), 1.0);
}

// The builder receives the result code of the step before it and must leave the knots and the
// range alone unless that code is 0.
TEST(CurveFitting, KnotBuilderWritesNothingAfterAnError)
{
    std::vector<double> knots(8, -99.0);
    double start = -99.0, end = -99.0;
    const int failed = 6;
    load_knots_unif(knots.data(), 4, 4, &start, &end, 0, &failed);
    EXPECT_EQ(std::vector<double>(8, -99.0), knots);
    EXPECT_EQ(-99.0, start);
    EXPECT_EQ(-99.0, end);

    const int ok = 0;
    // Order 3 with 5 control points has 3 spans: three knots at each end and two interior ones
    // make up the 8.
    load_knots_unif(knots.data(), 3, 5, &start, &end, 0, &ok);
    EXPECT_EQ((std::vector<double>{0, 0, 0, 1.0 / 3.0, 2.0 / 3.0, 1, 1, 1}), knots);
    EXPECT_EQ(0.0, start);
    EXPECT_EQ(1.0, end);
}

// Solves random systems with both solvers and compares them with a pivoted QR from Eigen. The
// shapes cover square and overdetermined systems with one to three right-hand sides.
TEST(LeastSquares, BandedSolverAgreesWithTheDriverAndEigen)
{
    // The fixed seed keeps the systems the same from run to run, so a failure can be repeated.
    std::mt19937 random(41);
    std::uniform_real_distribution<double> value(-1.0, 1.0);
    struct Shape
    {
        long m;
        long n;
        long nrhs;
    };
    for (const Shape shape : {Shape{2, 2, 3}, Shape{7, 3, 3}, Shape{30, 12, 1}, Shape{40, 40, 2}}) {
        std::vector<double> A(static_cast<std::size_t>(shape.m * shape.n));
        std::vector<double> B(static_cast<std::size_t>(shape.m * shape.nrhs));
        for (double& entry : A) {
            entry = value(random);
        }
        for (double& entry : B) {
            entry = value(random);
        }
        // Each solver overwrites its right-hand sides with the solution, so each gets a copy and B
        // stays available for the comparisons.
        std::vector<double> banded = B;
        std::vector<double> driver = B;
        // The matrices are dense, so the full column count is passed as the band width.
        ASSERT_EQ(0, spdSparseLinearLsqEx(shape.m, shape.n, shape.nrhs, shape.n, A.data(), banded.data()));
        ASSERT_EQ(0, spdSparseLinearLsq(shape.m, shape.n, shape.nrhs, shape.n, A.data(), driver.data()));

        // The solvers store their matrices row by row while Eigen defaults to columns, so the map
        // has to name the row-major order.
        const Eigen::MatrixXd matrix =
            Eigen::Map<const Eigen::Matrix<double, Eigen::Dynamic, Eigen::Dynamic, Eigen::RowMajor>>(A.data(), shape.m,
                                                                                                     shape.n);
        const Eigen::MatrixXd rhs =
            Eigen::Map<const Eigen::Matrix<double, Eigen::Dynamic, Eigen::Dynamic, Eigen::RowMajor>>(B.data(), shape.m,
                                                                                                     shape.nrhs);
        const Eigen::MatrixXd solution = matrix.colPivHouseholderQr().solve(rhs);
        for (long i = 0; i < shape.n; ++i) {
            for (long j = 0; j < shape.nrhs; ++j) {
                // The solution fills the first n rows of the right-hand side block, nrhs values to
                // a row.
                const std::size_t index = static_cast<std::size_t>(i * shape.nrhs + j);
                EXPECT_NEAR(solution(i, j), banded[index], 1e-9);
                EXPECT_NEAR(solution(i, j), driver[index], 1e-9);
            }
        }
        // Rows below n keep their values.
        for (std::size_t index = static_cast<std::size_t>(shape.n * shape.nrhs); index < B.size(); ++index) {
            EXPECT_EQ(B[index], banded[index]);
        }
    }
}

// Covers a matrix without full rank, fewer rows than columns, and dimensions far too large.
TEST(LeastSquares, SingularSystemsAndBadShapesAreRefused)
{
    // Two equal rows in a square system.
    const std::vector<double> A = {1, 0, 0, 1, 2, 3, 1, 2, 3};
    std::vector<double> B = {1, 2, 3, 4, 5, 6, 7, 8, 9};
    const std::vector<double> before = B;
    EXPECT_EQ(16, spdSparseLinearLsqEx(3, 3, 3, 3, A.data(), B.data()));
    // A failed solve must leave the right-hand sides as they were, or a caller could take partial
    // results for a solution.
    EXPECT_EQ(before, B);
    EXPECT_NE(0, spdSparseLinearLsqEx(2, 3, 1, 3, A.data(), B.data()));
    // The shape stands for 2^60 entries while A holds nine, so it has to be refused before any
    // entry is read.
    EXPECT_NE(0, spdSparseLinearLsqEx(1L << 40, 1L << 20, 1, 3, A.data(), B.data()));
}

} // namespace

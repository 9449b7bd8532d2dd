/*
 * Feeds points with normals into a QEFMatrix and checks its two answers: the squared distance of a
 * point to the planes, and the point that minimises it. Samples accumulate through Update, after
 * which Solve and Evaluate may be called repeatedly and in either order. Directions that the
 * normals do not constrain take their coordinate from the mass point, the mean of the sample
 * points, and the tests tell the two sources apart by choosing samples where they differ. The last
 * test compares against a separate least-squares solution computed with Eigen.
 */
#include "vek/isosurfacing/internal/QEFMatrix.h"

#include <Eigen/Dense>
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <random>
#include <vector>

using namespace vek;

namespace {

const double qEFMatrixNotANumber = std::numeric_limits<double>::quiet_NaN();

// A threshold no singular value reaches: the solution is the mass point alone.
const double dropEverything = 1e300;

// Compares per axis; a tolerance of 0.0 demands equal coordinates.
void QEFMatrixExpectPoint(const Point<double, 3>& i_expected, const Point<double, 3>& i_actual,
                          double i_tolerance = 1e-12)
{
    for (std::size_t axis = 0; axis < 3; ++axis) {
        EXPECT_NEAR(i_expected[axis], i_actual[axis], i_tolerance) << "axis " << axis;
    }
}

struct Sample
{
    Point<double, 3> point;
    Vector<double, 3> normal;
};

// Adds the samples in order and ignores the result of Update, so a refused normal would go
// unnoticed here.
QEFMatrix Filled(const std::vector<Sample>& i_samples)
{
    QEFMatrix matrix;
    for (const Sample& sample : i_samples) {
        matrix.Update(sample.point, sample.normal);
    }
    return matrix;
}

} // namespace

TEST(QEFMatrix, ConstrainedDirectionsAreSolvedAndTheOthersKeepTheMassPoint)
{
    // Three perpendicular planes fix the point fully. The mass point is (1/6, 1/6, 1/6), so (0.5,
    // 0.5, 0.5) can come just from the planes.
    QEFMatrix three = Filled({{{0.5, 0, 0}, {1, 0, 0}}, {{0, 0.5, 0}, {0, 1, 0}}, {{0, 0, 0.5}, {0, 0, 1}}});
    const QEFSolution corner = three.Solve(0.02);
    QEFMatrixExpectPoint({0.5, 0.5, 0.5}, corner.point);
    EXPECT_EQ(3u, corner.rank);
    EXPECT_NEAR(0.0, three.Evaluate({0.5, 0.5, 0.5}), 1e-24);

    QEFMatrix two = Filled({{{0.5, 0.2, 0.7}, {1, 0, 0}}, {{0.1, 0.5, 0.3}, {0, 1, 0}}});
    // With each direction dropped the mean remains: (0.5 + 0.1) / 2 = 0.3, (0.2 + 0.5) / 2 = 0.35,
    // (0.7 + 0.3) / 2 = 0.5.
    QEFMatrixExpectPoint({0.3, 0.35, 0.5}, two.Solve(dropEverything).point);
    const QEFSolution line = two.Solve(0.02);
    // The planes x = 0.5 and y = 0.5 replace the first two coordinates, while z is free and stays
    // at the mean.
    QEFMatrixExpectPoint({0.5, 0.5, 0.5}, line.point);
    EXPECT_EQ(2u, line.rank);

    QEFMatrix one = Filled({{{0.3, 0.4, 0.5}, {0, 0, 1}}});
    const QEFSolution plane = one.Solve(0.02);
    QEFMatrixExpectPoint({0.3, 0.4, 0.5}, plane.point);
    EXPECT_EQ(1u, plane.rank);
    EXPECT_NEAR(0.0, one.Evaluate({0.9, 0.1, 0.5}), 1e-15);
    // The point is 0.25 away from the plane z = 0.5, and 0.25 squared is 0.0625.
    EXPECT_NEAR(0.0625, one.Evaluate({0.3, 0.4, 0.75}), 1e-15);

    // Solving changes nothing.
    QEFMatrixExpectPoint(plane.point, one.Solve(0.02).point, 0.0);
}

TEST(QEFMatrix, NaNNormalIsRefusedButItsPointPullsTheMassPoint)
{
    QEFMatrix matrix;
    EXPECT_TRUE(matrix.Update({0.3, 0.4, 0.5}, {0, 0, 1}));
    EXPECT_FALSE(matrix.Update({0.9, 0.4, 0.1}, {qEFMatrixNotANumber, 0, 1}));
    const QEFSolution solution = matrix.Solve(0.02);
    // The x of 0.6 is the mean of 0.3 and 0.9, so the refused point counts there. The mean z would
    // be 0.3, but the accepted plane pulls it to 0.5.
    QEFMatrixExpectPoint({0.6, 0.4, 0.5}, solution.point);
    EXPECT_EQ(1u, solution.rank);
    EXPECT_NEAR(0.0625, matrix.Evaluate({0.3, 0.4, 0.75}), 1e-15);
}

TEST(QEFMatrix, FreshMatrixHasNoErrorAndNoSolution)
{
    QEFMatrix matrix;
    EXPECT_EQ(0.0, matrix.Evaluate({0.1, -7, 3}));
    const QEFSolution solution = matrix.Solve(0.02);
    // Without samples there is no mean to fall back on, so the caller gets NaN in all coordinates
    // and has to check for it.
    EXPECT_TRUE(std::isnan(solution.point[0]) && std::isnan(solution.point[1]) && std::isnan(solution.point[2]));
    EXPECT_EQ(0u, solution.rank);
}

TEST(QEFMatrix, NormalSignDoesNotMatterAndRepeatedSamplesAddUp)
{
    const Sample first{{0.2, 0.7, 0.4}, {0.6, 0.0, 0.8}};
    const Sample flipped{first.point, {-0.6, 0.0, -0.8}};
    const Sample second{{0.5, 0.1, 0.9}, {0.0, 1.0, 0.0}};
    QEFMatrix once = Filled({first, second});
    QEFMatrix opposite = Filled({first, flipped, second});
    QEFMatrix twice = Filled({first, first, second});
    // Both samples are repeated, not just one, so the mass point stays where it was. The error
    // doubles, but its minimum does not move.
    QEFMatrix doubled = Filled({first, second, first, second});
    for (const Point<double, 3>& x :
         {Point<double, 3>(0, 0, 0), Point<double, 3>(0.9, 0.3, 0.1), Point<double, 3>(-2, 5, 1.5)}) {
        EXPECT_NEAR(twice.Evaluate(x), opposite.Evaluate(x), 1e-12);
        EXPECT_NEAR(2.0 * once.Evaluate(x), doubled.Evaluate(x), 1e-12);
    }
    QEFMatrixExpectPoint(once.Solve(0.02).point, doubled.Solve(0.02).point);
    EXPECT_EQ(once.Solve(0.02).rank, doubled.Solve(0.02).rank);
}

TEST(QEFMatrix, WellConditionedSamplesAgreeWithDirectLeastSquares)
{
    std::mt19937 random(43);
    std::uniform_real_distribution<double> unit(-1.0, 1.0);
    int solved = 0;
    for (int round = 0; round < 50; ++round) {
        // Runs from 3, the fewest planes that can fix a point, up to 10.
        const int count = 3 + round % 8;
        QEFMatrix matrix;
        Eigen::MatrixXd a(count, 3);
        Eigen::VectorXd b(count);
        for (int row = 0; row < count; ++row) {
            const Point<double, 3> p(unit(random), unit(random), unit(random));
            Vector<double, 3> n(unit(random), unit(random), unit(random));
            // With unit normals, a row times x minus b is the signed distance to that plane, which
            // makes the residual comparable with Evaluate.
            n /= std::sqrt(n[0] * n[0] + n[1] * n[1] + n[2] * n[2]);
            matrix.Update(p, n);
            a.row(row) << n[0], n[1], n[2];
            b(row) = n[0] * p[0] + n[1] * p[1] + n[2] * p[2];
        }
        const Eigen::Matrix3d normal = a.transpose() * a;
        // Well conditioned for both tests of the pseudo-inverse: the absolute one and the relative one of the rank.
        const Eigen::Vector3d singular = Eigen::JacobiSVD<Eigen::Matrix3d>(normal).singularValues();
        // Otherwise Solve could drop a direction and use the mass point, which the direct solution
        // does not know. Values of 0.03 and 2 pass the first test but fail the second, as 0.03 is
        // below 0.04.
        if (singular.minCoeff() < 0.02 || singular.minCoeff() < 0.02 * singular.maxCoeff()) {
            continue;
        }
        ++solved;
        const Eigen::Vector3d direct = normal.ldlt().solve(a.transpose() * b);
        const QEFSolution solution = matrix.Solve(0.02);
        EXPECT_EQ(3u, solution.rank);
        QEFMatrixExpectPoint({direct(0), direct(1), direct(2)}, solution.point, 1e-9);
        for (int probe = 0; probe < 3; ++probe) {
            const Eigen::Vector3d x(unit(random), unit(random), unit(random));
            EXPECT_NEAR((a * x - b).squaredNorm(), matrix.Evaluate({x(0), x(1), x(2)}), 1e-10);
        }
    }
    // Skipped rounds check nothing, so enough of the 50 must have got through.
    EXPECT_GT(solved, 20);
}

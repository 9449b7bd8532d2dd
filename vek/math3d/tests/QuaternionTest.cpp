/*
 * Checks the quaternion class against hand-computed values: construction from axis and angle or
 * from a matrix, rotation of vectors, products, approximate comparison and slerp. Coefficients are
 * listed as x, y, z, w, so the identity is 0, 0, 0, 1. Expected values are built or written out in
 * each test and compared through tolerance helpers where rounding can occur, and exactly where it
 * cannot.
 */
#include "vek/math3d/Lazy.h"
#include "vek/math3d/ObjectPool.h"
#include "vek/math3d/Quaternionf.h"

#include <gtest/gtest.h>

#include <Eigen/Geometry>

#include <array>
#include <cmath>

namespace {

using vek::Matrix;
using vek::Quaternionf;
using QuaternionV3 = vek::Vector<float, 3>;
const float quaternionPi = 3.14159265358979f;

// The tolerance is absolute and applies to each coefficient on its own. A quaternion and its
// negation therefore count as different here, although they describe the same rotation.
void ExpectCoefficients(const std::array<float, 4>& i_expected, const Quaternionf& i_quaternion,
                        float i_tolerance = 1e-6f)
{
    const std::array<float, 4> actual = i_quaternion.GetCoefficients();
    for (std::size_t i = 0; i < 4; ++i) {
        EXPECT_NEAR(i_expected[i], actual[i], i_tolerance) << "coefficient " << i;
    }
}

// Sets the coefficients directly, without the axis and angle constructor, so a test can build the
// exact negation of another quaternion.
Quaternionf FromCoefficients(float i_x, float i_y, float i_z, float i_w)
{
    // The record comes from the global pool and is filled before the quaternion takes over its
    // handle. Eigen's constructor expects w first, unlike the x, y, z, w order used here.
    Quaternionf::ObjectHandle record =
        vek::GlobalObjectPool<vek::QuaternionPoolTypes::Pool>::m_pool.GetValue()->CreateObject();
    *record = Eigen::Quaternionf(i_w, i_x, i_y, i_z);
    return Quaternionf(std::move(record));
}

void QuaternionExpectNear(const QuaternionV3& i_expected, const QuaternionV3& i_actual)
{
    for (std::size_t axis = 0; axis < 3; ++axis) {
        EXPECT_NEAR(i_expected[axis], i_actual[axis], 1e-6f) << "axis " << axis;
    }
}

TEST(Quaternion, DefaultIsTheSharedIdentity)
{
    // Being the known identity is a mark that the default constructor sets and copies keep. It
    // also carries over to the matrix.
    const Quaternionf identity;
    EXPECT_TRUE(identity.IsKnownIdentity());
    EXPECT_EQ((std::array<float, 4>{0, 0, 0, 1}), identity.GetCoefficients());
    EXPECT_TRUE(identity.GetAsMatrix().IsKnownIdentity());
    const Quaternionf copy = identity;
    EXPECT_TRUE(copy.IsKnownIdentity());
    EXPECT_EQ(QuaternionV3(1, 2, 3), identity.InverseTransform(QuaternionV3(1, 2, 3)));

    // An angle of 0 gives sin 0 = 0 and cos 0 = 1, the exact identity coefficients. The mark is
    // still missing, so it cannot be used as a test for equal values.
    const Quaternionf zeroAngle(QuaternionV3(0, 0, 1), 0);
    EXPECT_EQ((std::array<float, 4>{0, 0, 0, 1}), zeroAngle.GetCoefficients());
    EXPECT_FALSE(zeroAngle.IsKnownIdentity());
    EXPECT_FALSE(zeroAngle.GetAsMatrix().IsKnownIdentity());
}

TEST(Quaternion, QuarterTurnAboutZ)
{
    // The coefficients use half the angle: sin and cos of pi/4 are both 0.7071068.
    const Quaternionf quarter(QuaternionV3(0, 0, 1), quaternionPi / 2);
    ExpectCoefficients({0, 0, 0.7071068f, 0.7071068f}, quarter);
    QuaternionExpectNear(QuaternionV3(0, 1, 0), quarter.Transform(QuaternionV3(1, 0, 0)));
    QuaternionExpectNear(QuaternionV3(1, 0, 0), quarter.InverseTransform(QuaternionV3(0, 1, 0)));

    const Matrix<float> matrix = quarter.GetAsMatrix();
    // The first column is the image of the x axis, (0, 1, 0), which agrees with the Transform
    // check above.
    const float rows[4][4] = {{0, -1, 0, 0}, {1, 0, 0, 0}, {0, 0, 1, 0}, {0, 0, 0, 1}};
    for (int row = 0; row < 4; ++row) {
        for (int column = 0; column < 4; ++column) {
            EXPECT_NEAR(rows[row][column], matrix(row, column), 1e-6f) << row << ", " << column;
        }
    }
}

TEST(Quaternion, AxisIsNotNormalised)
{
    // The axis length goes straight into the coefficients: 2 * sin(pi/4) = 1.4142135. Callers who
    // want a pure rotation must pass a unit axis.
    ExpectCoefficients({0, 0, 1.4142135f, 0.7071068f}, Quaternionf(QuaternionV3(0, 0, 2), quaternionPi / 2));
}

TEST(Quaternion, ProductAppliesTheRightOperandFirst)
{
    const Quaternionf aboutX(QuaternionV3(1, 0, 0), quaternionPi / 2);
    const Quaternionf aboutZ(QuaternionV3(0, 0, 1), quaternionPi / 2);
    // The vector tells the two orders apart: about x first it goes to (0, 0, 1), which the turn
    // about z leaves alone. The other order would end at (-1, 0, 0).
    const QuaternionV3 v(0, 1, 0);
    QuaternionExpectNear(aboutZ.Transform(aboutX.Transform(v)), (aboutZ * aboutX).Transform(v));
    QuaternionExpectNear(QuaternionV3(0, 0, 1), (aboutZ * aboutX).Transform(v));
    EXPECT_FALSE((Quaternionf() * Quaternionf()).IsKnownIdentity());
}

TEST(Quaternion, ScaleAndReflectionAreRemovedFromMatrices)
{
    const Quaternionf rotation(Matrix<float>::Rotate(QuaternionV3(0, 0, 1), quaternionPi / 2));
    ExpectCoefficients({0, 0, 0.7071068f, 0.7071068f}, rotation);

    const Quaternionf scaled(Matrix<float>::Translate(5, 6, 7) * Matrix<float>::Scale(2) *
                             Matrix<float>::Rotate(QuaternionV3(0, 0, 1), quaternionPi / 2));
    EXPECT_TRUE(scaled.IsApproximately(rotation, 1e-5f));

    // Mirroring z makes the determinant -1, which no rotation has. The checks ask only for a unit
    // quaternion whose matrix has determinant 1, not for a particular rotation.
    const Matrix<float> reflected =
        Matrix<float>::Scale(1, 1, -1) * Matrix<float>::Rotate(QuaternionV3(0, 0, 1), quaternionPi / 2);
    ASSERT_LT(reflected.GetDeterminant(), 0.0f);
    const std::array<float, 4> c = Quaternionf(reflected).GetCoefficients();
    EXPECT_NEAR(1.0f, c[0] * c[0] + c[1] * c[1] + c[2] * c[2] + c[3] * c[3], 1e-5f);
    EXPECT_NEAR(1.0f, Quaternionf(reflected).GetAsMatrix().GetDeterminant(), 1e-5f);
}

TEST(Quaternion, ApproximateComparisonIsOfCoefficients)
{
    // The axis has unit length, so q and its negation lie 2 apart when all four coefficients are
    // measured together. The largest single difference is only 2 * cos(0.5), about 1.755, so a
    // check per coefficient would already pass at 1.9.
    const Quaternionf q(QuaternionV3(0.6f, 0, 0.8f), 1.0f);
    const std::array<float, 4> c = q.GetCoefficients();
    const Quaternionf negated = FromCoefficients(-c[0], -c[1], -c[2], -c[3]);
    EXPECT_TRUE(q.IsApproximately(q, 0));
    EXPECT_FALSE(q.IsApproximately(negated, 1.9f));
    EXPECT_TRUE(q.IsApproximately(negated, 2.0f));
}

TEST(Quaternion, SlerpTakesTheShorterWay)
{
    const Quaternionf identity;
    const Quaternionf quarter(QuaternionV3(0, 0, 1), quaternionPi / 2);
    ExpectCoefficients(identity.GetCoefficients(), identity.Slerp(0, quarter));
    ExpectCoefficients(quarter.GetCoefficients(), identity.Slerp(1, quarter));
    ExpectCoefficients(Quaternionf(QuaternionV3(0, 0, 1), quaternionPi / 4).GetCoefficients(),
                       identity.Slerp(0.5f, quarter));

    // -quarter is the same rotation: the interpolation ends at quarter's coefficients negated back.
    const Quaternionf negatedQuarter(QuaternionV3(0, 0, -1), 2 * quaternionPi - quaternionPi / 2);
    // The angle is 3 * pi / 2, so the half angle is 3 * pi / 4 with sine 0.7071068 and cosine
    // -0.7071068. The axis pointing down makes z negative as well.
    ExpectCoefficients({0, 0, -0.7071068f, -0.7071068f}, negatedQuarter);
    ExpectCoefficients({0, 0, 0.7071068f, 0.7071068f}, identity.Slerp(1, negatedQuarter));

    // Equal quaternions use the linear weights.
    ExpectCoefficients(quarter.GetCoefficients(), quarter.Slerp(0.3f, quarter));
}

} // namespace

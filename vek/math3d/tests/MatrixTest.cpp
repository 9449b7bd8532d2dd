/*
 * Exercises matrix construction, products, inverses, transposes, precision changes and the pooled
 * storage behind them. A matrix holds its values and, where there is one, its inverse as two
 * shared objects, so the tests compare the handles from GetMatrix and GetMatrixInverse as well as
 * the numbers. Small helpers build a matrix from rows and copy values back into Eigen types for
 * comparison. The concurrent test looks at the global pool, so its final counts depend on matrices
 * from other tests being gone by then.
 */
#include "vek/math3d/Matrix.h"
#include "vek/math3d/CalculateTransformToUnitCube.h"
#include "vek/math3d/Lazy.h"
#include "vek/math3d/ObjectPool.h"

#include <gtest/gtest.h>

#include <Eigen/Geometry>

#include <cmath>
#include <functional>
#include <limits>
#include <random>
#include <stdexcept>
#include <thread>
#include <vector>

namespace {

using vek::Matrix;
using M = Matrix<double>;
using P3 = vek::Point<double, 3>;
using V3 = vek::Vector<double, 3>;
const double pi = 3.14159265358979323846;
const double infinity = std::numeric_limits<double>::infinity();

// Passes only if the call throws TException, or a type derived from it, with exactly this message.
// An exception of an unrelated type is not caught here and travels on to the test framework.
template <typename TException> void ExpectThrowWith(const std::function<void()>& i_call, const char* i_message)
{
    try {
        i_call();
        ADD_FAILURE() << "no exception, expected: " << i_message;
    } catch (const TException& error) {
        EXPECT_STREQ(i_message, error.what());
    }
}

Eigen::Matrix4d Values(const M& i_matrix)
{
    // The map reads the 16 values in place, in Eigen's default column-major order. Returning by
    // value copies them, so the result may outlive i_matrix.
    return Eigen::Map<const Eigen::Matrix4d>(i_matrix.GetAsPtr());
}

Eigen::Matrix4d InverseValues(const M& i_matrix)
{
    return i_matrix.GetMatrixInverse()->matrix();
}

void ExpectNear(const P3& i_expected, const P3& i_actual, double i_tolerance = 1e-12)
{
    for (std::size_t axis = 0; axis < 3; ++axis) {
        EXPECT_NEAR(i_expected[axis], i_actual[axis], i_tolerance) << "axis " << axis;
    }
}

// Takes the values in reading order, row by row, and places them by row and column, so the caller
// need not think about column-major storage. i_rows must hold 16 values, because the loop advances
// the iterator without comparing it to the end.
M FromRows(std::initializer_list<double> i_rows)
{
    Eigen::Matrix4d values;
    auto it = i_rows.begin();
    for (int row = 0; row < 4; ++row) {
        for (int column = 0; column < 4; ++column) {
            values(row, column) = *it++;
        }
    }
    return M(values.data());
}

TEST(Matrix, DefaultIsTheSharedIdentity)
{
    const M identity;
    EXPECT_TRUE(identity.IsKnownIdentity());
    EXPECT_TRUE(identity.HasInverse());
    EXPECT_TRUE(identity.GetInverse().IsKnownIdentity());
    EXPECT_EQ(1.0, identity.GetDeterminant());
    EXPECT_EQ(identity.GetMatrix(), M().GetMatrix());
    EXPECT_EQ(identity.GetMatrix(), identity.GetMatrixInverse());
    // A tolerance of 0 demands exact ones and zeros.
    EXPECT_TRUE(Values(identity).isIdentity(0));

    const M fromValues(Eigen::Matrix4d::Identity().eval().data());
    EXPECT_EQ(identity, fromValues);
    // Being the known identity is a matter of using the shared object, not of the values: this
    // matrix compares equal to the identity and is still not recognised as it.
    EXPECT_FALSE(fromValues.IsKnownIdentity());
}

TEST(Matrix, ValuesAreColumnMajor)
{
    const M matrix = FromRows({1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16});
    // Row 1, column 3 holds 8. In memory the columns follow each other, so position 1 is row 1 of
    // column 0, which is 5, and position 12 is row 0 of column 3, which is 4.
    EXPECT_EQ(8.0, matrix(1, 3));
    EXPECT_EQ(5.0, matrix.GetAsPtr()[1]);
    EXPECT_EQ(4.0, matrix.GetAsPtr()[12]);
    EXPECT_EQ(3.0, M::Translate(1, 2, 3)(2, 3));
    // Each pair breaks one bound: row too large, row negative, column too large, column negative.
    for (const auto& index : std::vector<std::pair<int, int>>{{4, 0}, {-1, 0}, {0, 4}, {2, -1}}) {
        ExpectThrowWith<std::invalid_argument>([&] { matrix(index.first, index.second); },
                                               "matrix element index out of bounds");
    }
}

TEST(Matrix, GeneralInverseOfValues)
{
    // The fixed seed gives the same engine sequence on every run, so a failure can be repeated.
    std::mt19937 random(7);
    std::uniform_real_distribution<double> value(-2, 2);
    Eigen::Matrix4d values;
    for (int i = 0; i < 16; ++i) {
        values.data()[i] = value(random);
    }
    const M matrix(values.data());
    EXPECT_TRUE(InverseValues(matrix).isApprox(values.inverse(), 1e-12));
    EXPECT_NEAR(values.determinant(), matrix.GetDeterminant(), 1e-12);
    // Exact equality holds in spite of rounding because inverting swaps the two stored objects;
    // the second inversion brings the original values back without computing anything.
    EXPECT_EQ(matrix, matrix.GetInverse().GetInverse());

    // The arguments are the origin and the images of the three axes. The point (1, 1, 1) goes to
    // (1, 2, 3) + (2, 0, 0) + (0, 0, 3) + (0, -1, 0) = (3, 1, 6).
    const M frame(P3(1, 2, 3), V3(2, 0, 0), V3(0, 0, 3), V3(0, -1, 0));
    ExpectNear(P3(3, 1, 6), frame * P3(1, 1, 1));
    ExpectNear(P3(1, 1, 1), frame.GetInverse() * P3(3, 1, 6));
}

TEST(Matrix, SingularValuesGetANaNInverseThatIsReported)
{
    const double zeros[16] = {};
    const M zero(zeros);
    // A matrix built from raw values reports an inverse even when it is singular. HasInverse
    // therefore says that an inverse is stored, not that its numbers are usable; here all 16 are
    // NaN.
    EXPECT_TRUE(zero.HasInverse());
    for (int i = 0; i < 16; ++i) {
        EXPECT_TRUE(std::isnan(InverseValues(zero).data()[i])) << i;
    }
}

TEST(Matrix, ScaleInverseExistsOnlyForFiniteReciprocals)
{
    const M scale = M::Scale(2, 4, 8);
    EXPECT_EQ(Eigen::Vector4d(0.5, 0.25, 0.125, 1), InverseValues(scale).diagonal());
    EXPECT_TRUE(InverseValues(scale).isDiagonal(0));

    // The reciprocal of infinity is 0, which is finite, so an inverse is stored. The reciprocal of
    // 0 is infinite, so the flat scales below get none.
    const M infinite = M::Scale(infinity);
    ASSERT_TRUE(infinite.HasInverse());
    EXPECT_EQ(Eigen::Vector4d(0, 0, 0, 1), InverseValues(infinite).diagonal());

    const M flat = M::Scale(0, 1, 1);
    EXPECT_FALSE(flat.HasInverse());
    EXPECT_FALSE(M::Scale(0).HasInverse());
    ExpectThrowWith<std::domain_error>([&] { flat.GetInverse(); }, "attempt to get inverse of non-invertible matrix");
    ExpectThrowWith<std::domain_error>([&] { flat.GetNormalTransform(); },
                                       "GetNormalTransform assumes an invertible matrix");
    // A missing inverse carries over to the transpose and to products, whichever side the flat
    // factor is on.
    EXPECT_FALSE(flat.GetTranspose().HasInverse());
    EXPECT_FALSE((flat * M::Translate(1, 2, 3)).HasInverse());
    EXPECT_FALSE((M::Translate(1, 2, 3) * flat).HasInverse());
    // Applying the matrix forwards needs no inverse and still works.
    EXPECT_EQ(P3(0, 2, 3), flat * P3(1, 2, 3));
}

TEST(Matrix, NonInvertibleMatrixRefusesInverseReads)
{
    M flat = M::Scale(0, 1, 1);
    const vek::Plane<double> plane(V3(0, 0, 1), P3(0, 0, 0));
    // Since flat is a variable, this is a product whose result is dropped, not a pointer
    // declaration. Planes are transformed through the inverse, so this product throws where the
    // one with a point does not.
    ExpectThrowWith<std::domain_error>([&] { flat* plane; }, "attempt to get inverse of non-invertible matrix");
    ExpectThrowWith<std::domain_error>([&] { flat.GetMutableInverseInternal(); },
                                       "attempt to get inverse of non-invertible matrix");
    // Changing the precision must not make up an inverse that the source lacks.
    const Matrix<float> converted(flat);
    EXPECT_FALSE(converted.HasInverse());
    EXPECT_EQ(0.0f, converted(0, 0));
}

TEST(Matrix, RotationsFollowTheRightHandRule)
{
    // The two zeros compare equal, so both angles give the shared identity.
    for (const double zero : {0.0, -0.0}) {
        EXPECT_TRUE(M::Rotate(V3(0, 0, 1), zero).IsKnownIdentity());
    }
    // NaN is unequal to zero, so such an angle must not be taken for a rotation by nothing.
    EXPECT_FALSE(M::Rotate(V3(0, 0, 1), std::numeric_limits<double>::quiet_NaN()).IsKnownIdentity());

    const M quarter = M::Rotate(V3(0, 0, 1), pi / 2);
    ExpectNear(P3(0, 1, 0), quarter * P3(1, 0, 0));
    ExpectNear(P3(1, 0, 0), quarter.GetInverse() * P3(0, 1, 0));
    EXPECT_TRUE((Values(quarter) * InverseValues(quarter)).isIdentity(1e-15));

    // The axis is used as passed: not normalised.
    const M stretched = M::Rotate(V3(0, 0, 2), pi);
    // With z = 2 and an angle of pi, the cosine is -1 and one minus the cosine is 2. Element (0,
    // 0) is the cosine alone, -1, while element (2, 2) is 2 * 2 * 2 - 1 = 7; a unit axis would
    // give 1 there.
    EXPECT_NEAR(-1.0, stretched(0, 0), 1e-15);
    EXPECT_NEAR(7.0, stretched(2, 2), 1e-15);
}

TEST(Matrix, TranslationAndProducts)
{
    const M translate = M::Translate(1, 2, 3);
    EXPECT_EQ(P3(1, 2, 3), translate * P3(0, 0, 0));
    // A vector is a direction and ignores the translation, unlike the point above.
    EXPECT_EQ(V3(1, 0, 0), translate * V3(1, 0, 0));
    EXPECT_EQ(P3(-1, -2, -3), translate.GetInverse() * P3(0, 0, 0));
    EXPECT_EQ(M::Translate(V3(1, 2, 3)), translate);

    // The right-hand factor acts first.
    EXPECT_EQ(P3(3, 6, 9), (translate * M::Scale(2, 2, 2)) * P3(1, 2, 3));
    // Here (1, 2, 3) moves to (2, 4, 6) and then doubles to (4, 8, 12). In the check above it
    // doubles to (2, 4, 6) first and then moves to (3, 6, 9).
    EXPECT_EQ(P3(4, 8, 12), (M::Scale(2, 2, 2) * translate) * P3(1, 2, 3));

    M composed = translate;
    composed *= M::Rotate(V3(0, 0, 1), pi / 2);
    // The quarter turn takes (1, 0, 0) to (0, 1, 0), and the translation adds (1, 2, 3). The next
    // check shows that the compound product updated the inverse as well.
    ExpectNear(P3(1, 3, 3), composed * P3(1, 0, 0));
    ExpectNear(P3(1, 0, 0), composed.GetInverse() * P3(1, 3, 3));
}

TEST(Matrix, ProductsWithTheIdentityShareObjects)
{
    const M translate = M::Translate(1, 2, 3);
    const M left = M() * translate;
    const M right = translate * M();
    // These compare handles, not values: a product with the known identity passes on the other
    // factor's objects instead of computing new ones.
    EXPECT_EQ(translate.GetMatrix(), left.GetMatrix());
    EXPECT_EQ(translate.GetMatrixInverse(), left.GetMatrixInverse());
    EXPECT_EQ(translate.GetMatrix(), right.GetMatrix());
    // The inverse is the same pair of objects with the roles exchanged.
    EXPECT_EQ(translate.GetMatrix(), translate.GetInverse().GetMatrixInverse());
    EXPECT_EQ(translate.GetMatrixInverse(), translate.GetInverse().GetMatrix());
}

TEST(Matrix, ProjectiveRowIsNotDividedBy)
{
    // The last row is (0, 0, 2, 1), so a projective reading of (1, 2, 3) would give a w of 2 * 3 +
    // 1 = 7. The point comes back undivided.
    const M projective = FromRows({1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 2, 1});
    EXPECT_TRUE(projective.IsAffine());
    EXPECT_EQ(P3(1, 2, 3), projective * P3(1, 2, 3));
}

TEST(Matrix, TransposeAndNormalTransformAreAffine)
{
    const M matrix = FromRows({1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16});
    Eigen::Matrix4d expected;
    // The first three rows are columns of the source. The fourth would be 4, 8, 12, 16 in a full
    // transpose, but is fixed to 0, 0, 0, 1.
    expected << 1, 5, 9, 13, 2, 6, 10, 14, 3, 7, 11, 15, 0, 0, 0, 1;
    EXPECT_EQ(expected, Values(matrix.GetTranspose()));

    const M transform = M::Translate(4, 5, 6) * M::Scale(2, 4, 8);
    const M normal = transform.GetNormalTransform();
    // Transposing the inverse moves the translation into the last row, which is then reset, so
    // only the reciprocal scales remain. They are powers of two, which is why exact comparison
    // works.
    Eigen::Matrix4d expectedNormal = Eigen::Vector4d(0.5, 0.25, 0.125, 1).asDiagonal();
    EXPECT_EQ(expectedNormal, Values(normal));
    EXPECT_EQ(Eigen::Vector4d(2, 4, 8, 1), InverseValues(normal).diagonal());
    EXPECT_TRUE(M().GetTranspose().IsKnownIdentity());
    EXPECT_TRUE(M().GetNormalTransform().IsKnownIdentity());
}

TEST(Matrix, ComparisonIsBitForBit)
{
    double values[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
    const M positive(values);
    // The number still equals 0.0, but its sign bit differs, and that alone makes the matrices
    // unequal.
    values[4] = -0.0;
    EXPECT_NE(positive, M(values));
}

TEST(Matrix, PlanesMoveThroughTheInverseTranspose)
{
    const vek::Plane<double> plane(V3(0, 0, 1), P3(0, 0, 0));
    const vek::Plane<double> moved = M::Translate(0, 0, 5) * plane;
    // Moving the plane z = 0 up by 5 keeps its normal and changes only its distance from the
    // origin.
    EXPECT_EQ(V3(0, 0, 1), moved.GetNormal());
    EXPECT_EQ(5.0, moved.GetD());
    EXPECT_EQ(plane, M() * plane);

    // A quarter turn about y takes +x to -z, so the plane x = 2 ends up with the normal (0, 0, -1)
    // at the same distance of 2.
    const vek::Plane<double> rotated = M::Rotate(V3(0, 1, 0), pi / 2) * vek::Plane<double>(V3(1, 0, 0), P3(2, 0, 0));
    EXPECT_NEAR(-1.0, rotated.GetC(), 1e-15);
    EXPECT_NEAR(2.0, rotated.GetD(), 1e-15);
}

TEST(Matrix, NormalizeChecksEachExtentInOrder)
{
    // The point at half of each extent lands on 1, so each axis is scaled by 2 over its extent: 1
    // * 2 / 2, 2 * 2 / 4 and 4 * 2 / 8.
    EXPECT_EQ(P3(1, 1, 1), M::Normalize(2, 4, 8) * P3(1, 2, 4));
    ExpectThrowWith<std::invalid_argument>([] { M::Normalize(2, 4, 0); }, "i_depth must be strictly positive");
    // All three extents are bad here and the width is the one reported; in the next call the
    // height is reported ahead of the depth.
    ExpectThrowWith<std::invalid_argument>([] { M::Normalize(0, 0, 0); }, "i_width must be strictly positive");
    ExpectThrowWith<std::invalid_argument>([] { Matrix<float>::Normalize(1, -1, 0); },
                                           "i_height must be strictly positive");
}

TEST(Matrix, ConversionsBetweenPrecisions)
{
    const M precise = M::Translate(0.1, 0.2, 0.3);
    const Matrix<float> single = precise;
    EXPECT_EQ(0.1f, single(0, 3));
    EXPECT_EQ(-0.3f, single.GetInverse()(2, 3));
    const M back = single;
    // Going back to double keeps the value that was rounded to float; the lost digits of 0.1 do
    // not return. From there the way to float is exact, so the last matrix equals the first float
    // one.
    EXPECT_EQ(static_cast<double>(0.1f), back(0, 3));
    const Matrix<float> again = back;
    EXPECT_EQ(single, again);

    Matrix<float> assigned;
    assigned = M();
    // Conversion builds new values, so the result equals the identity without being the shared
    // one.
    EXPECT_FALSE(assigned.IsKnownIdentity());
    EXPECT_EQ(Matrix<float>(), assigned);
}

TEST(Matrix, WritingThroughTheMutableAccessorCopiesFirst)
{
    M matrix = M::Translate(1, 2, 3);
    const M copy = matrix;
    // The object is shared with the copy, so the accessor gives this matrix its own before the
    // write.
    matrix.GetMutableInternal()->matrix()(0, 3) = 9;
    EXPECT_EQ(9.0, matrix(0, 3));
    EXPECT_EQ(1.0, copy(0, 3));
    // Only the values were changed. The stored inverse still belongs to the old translation and is
    // still shared with the copy, so code that writes this way has to update the inverse itself.
    EXPECT_EQ(-1.0, matrix.GetInverse()(0, 3));
    EXPECT_EQ(copy.GetMatrixInverse(), matrix.GetMatrixInverse());

    M unshared = M::Scale(2);
    // No other matrix uses this object, so asking for write access must return the same address
    // without a copy.
    auto* const object = unshared.GetMatrix().Get();
    EXPECT_EQ(object, unshared.GetMutableInternal());

    M identity;
    // This inverse starts as the identity object shared by all default matrices. Without a copy
    // before the write, every one of them would change.
    identity.GetMutableInverseInternal()->matrix()(1, 1) = 3;
    EXPECT_EQ(1.0, M().GetInverse()(1, 1));
    EXPECT_EQ(3.0, identity.GetInverse()(1, 1));
}

// Eight threads make, copy, compose and drop matrices of one pool; afterwards every object is back.
TEST(Matrix, ConcurrentMatricesReturnEveryObject)
{
    using Pool = vek::MatrixPoolTypes<double>::Pool;
    Pool* const pool = vek::GlobalObjectPool<Pool>::m_pool.GetValue();
    {
        // Fill a block so that the shared identity's block is retired before the threads start.
        const M identity;
        std::vector<M> filler(40, M::Scale(2));
    }

    std::vector<std::thread> threads;
    // The threads only count failures; the expectation runs on the main thread after the joins.
    std::atomic<int> wrongResults{0};
    for (int thread = 0; thread < 8; ++thread) {
        threads.emplace_back([&wrongResults, thread] {
            std::vector<M> kept;
            for (int i = 0; i < 3000; ++i) {
                const M step = M::Translate(1, thread, 0) * M::Rotate(V3(0, 0, 1), 0.001 * (i % 7 + 1));
                M copy = step;
                // Inverses and products are kept beyond this round, so their objects go back to
                // the pool later than those of step and copy.
                kept.push_back(copy.GetInverse());
                kept.push_back(step * copy);
                if ((step.GetInverse() * (step * P3(1, 2, 3)) - P3(1, 2, 3)).x() > 1e-9) {
                    ++wrongResults;
                }
                // The limit runs from 10 to 59 with i. Once it is passed, the older half is
                // dropped, which mixes batches of returns with the other threads' requests.
                if (kept.size() > static_cast<std::size_t>(10 + i % 50)) {
                    kept.erase(kept.begin(), kept.begin() + static_cast<std::ptrdiff_t>(kept.size() / 2));
                }
            }
        });
    }
    for (std::thread& thread : threads) {
        thread.join();
    }
    EXPECT_EQ(0, wrongResults.load());
    // Each thread's vector is destroyed before its join returns, so no matrix made in the loops is
    // alive here.
    EXPECT_EQ(0u, pool->GetCurrentBlock()->GetInUseCount());
    // The current block and the identity's retired block.
    EXPECT_EQ(2u, pool->GetBlockCount());
}

TEST(Matrix, RegionsMapOntoTheUnitCube)
{
    const M transform = vek::CalculateTransformToUnitCube(vek::Rect<double, 3>(P3(0, 0, 0), V3(2, 1, 1)));
    ExpectNear(P3(0.5, 0.5, 0.5), transform * P3(1, 0.5, 0.5));
    // The longest side, 2, is padded by 0.0001 at each end, giving a cube with an edge of 2.0002
    // around the centre (1, 0.5, 0.5). Its lowest corner is (-0.0001, -0.5001, -0.5001), which the
    // inverse returns for the origin.
    ExpectNear(P3(2.0001 / 2.0002, 0.5, 0.5), transform * P3(2, 0.5, 0.5));
    ExpectNear(P3(-0.0001, -0.5001, -0.5001), transform.GetInverse() * P3(0, 0, 0), 1e-12);

    // Two flat axes are accepted, because the longest side alone sets the edge of the cube.
    const Matrix<float> single = vek::CalculateTransformToUnitCube(
        vek::Rect<float, 3>(vek::Point<float, 3>(0, 0, 0), vek::Vector<float, 3>(2, 0, 0)));
    EXPECT_NEAR(1.0f / 2.0002f, single(0, 0), 1e-7f);

    ExpectThrowWith<std::invalid_argument>(
        [] { vek::CalculateTransformToUnitCube(vek::Rect<double, 3>(P3(0, 0, 0), V3(-1, 2, 2))); },
        "[CalculateTransformToUnitCube] the given region of interest may not be empty.");
    // A region with no extent at all passes the emptiness check and fails only later, when the
    // inverse is asked for.
    ExpectThrowWith<std::domain_error>(
        [] { vek::CalculateTransformToUnitCube(vek::Rect<double, 3>(P3(1, 1, 1), V3(0, 0, 0))); },
        "attempt to get inverse of non-invertible matrix");
}

} // namespace

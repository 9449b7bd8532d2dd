/*
 * Checks how matrices act on boxes and frames, and how a transform stack accumulates them. The
 * expected results are small enough to work out by hand and are compared exactly. Matrix products
 * apply the right factor first, and both the box tests and the stack tests depend on that order.
 * The stack tests also fix what happens when it is empty and when a scope is left by an exception.
 */
#include "vek/math3d/Frame.h"
#include "vek/math3d/Matrix.h"
#include "vek/math3d/Rect.h"
#include "vek/math3d/TransformStack.h"

#include <gtest/gtest.h>

#include <stdexcept>

namespace {

using vek::Matrix;
using Box = vek::Rect<float, 3>;
using P3f = vek::Point<float, 3>;
using V3f = vek::Vector<float, 3>;
using P3 = vek::Point<double, 3>;
using V3 = vek::Vector<double, 3>;

// Lets a test write a matrix row by row while the constructor gets its values column by column:
// row 0, column 1 lands at index 4. The list must hold 16 values, as the loop does not check its
// length.
Matrix<float> TransformsFromRows(std::initializer_list<float> i_rows)
{
    float values[16];
    auto it = i_rows.begin();
    for (int row = 0; row < 4; ++row) {
        for (int column = 0; column < 4; ++column) {
            values[4 * column + row] = *it++;
        }
    }
    return Matrix<float>(values);
}

TEST(Transforms, BoxIsMovedToTheBoxAroundItsImage)
{
    Box box(P3f(0, 0, 0), V3f(1, 1, 1));
    // A quarter turn about z maps x to -y and y to x, so the unit box spans -1 to 0 in x and 0 to
    // 1 in y.
    box.Transform(TransformsFromRows({0, -1, 0, 0, 1, 0, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1}));
    EXPECT_EQ(Box(P3f(-1, 0, 0), V3f(1, 1, 1)), box);

    Box moved(P3f(1, 2, 3), V3f(1, 2, 3));
    // Scaling comes first: y from 2 to 4 becomes -4 to -2, then -3 to -1 after the move. The
    // negative factor swaps the ends, yet the extent stays positive.
    moved.Transform(Matrix<float>::Translate(1, 1, 1) * Matrix<float>::Scale(2, -1, 1));
    EXPECT_EQ(Box(P3f(3, -3, 4), V3f(2, 2, 3)), moved);

    // An empty box keeps its default origin and extent instead of being moved.
    Box empty;
    empty.Transform(Matrix<float>::Translate(5, 5, 5));
    EXPECT_EQ(Box(), empty);

    // The bottom row is never read.
    Box projective(P3f(0, 0, 0), V3f(1, 1, 1));
    projective.Transform(TransformsFromRows({1, 0, 0, 1, 0, 1, 0, 0, 0, 0, 1, 0, 3, 0, 0, 7}));
    EXPECT_EQ(Box(P3f(1, 0, 0), V3f(1, 1, 1)), projective);

    vek::Rect<double, 3> precise(P3(0, 0, 0), V3(1, 1, 1));
    precise.Transform(Matrix<double>::Scale(3));
    EXPECT_EQ((vek::Rect<double, 3>(P3(0, 0, 0), V3(3, 3, 3))), precise);
}

TEST(Transforms, FrameKeepsItsSizeUnderScaling)
{
    const vek::Frame<double> frame(P3(0, 0, 0), V3(1, 0, 0), V3(0, 1, 0), 2, 3);
    // Right and up come back with unit length, and width and height are stored apart from them, so
    // scaling changes neither.
    const vek::Frame<double> scaled = Matrix<double>::Scale(2, 2, 2) * frame;
    EXPECT_EQ(P3(0, 0, 0), scaled.GetOrigin());
    EXPECT_EQ(V3(1, 0, 0), scaled.GetRight());
    EXPECT_EQ(V3(0, 1, 0), scaled.GetUp());
    EXPECT_EQ(2.0, scaled.GetWidth());
    EXPECT_EQ(3.0, scaled.GetHeight());

    const vek::Frame<double> moved = Matrix<double>::Translate(1, 2, 3) * frame;
    EXPECT_EQ(P3(1, 2, 3), moved.GetOrigin());
    EXPECT_EQ(V3(1, 0, 0), moved.GetRight());
    EXPECT_EQ(V3(0, 0, 1), moved.GetNormal());

    try {
        // The zero factor collapses the right direction (1, 0, 0) to zero length, which the frame
        // refuses.
        Matrix<double>::Scale(0, 1, 1) * frame;
        FAIL() << "no exception";
    } catch (const std::invalid_argument& error) {
        EXPECT_STREQ("i_right can't have zero length.", error.what());
    }
}

TEST(Transforms, StackComposesPushedTransforms)
{
    vek::TransformStack<float> stack;
    EXPECT_TRUE(stack.GetCurrentTransform().IsKnownIdentity());

    const Matrix<float> a = Matrix<float>::Translate(1, 0, 0);
    const Matrix<float> b = Matrix<float>::Scale(2);
    stack.Push(a);
    EXPECT_EQ(a.GetMatrix(), stack.GetCurrentTransform().GetMatrix());
    stack.Push(b);
    EXPECT_EQ(a * b, stack.GetCurrentTransform());
    // The transform pushed last acts first: (1, 1, 1) is doubled to (2, 2, 2) and then moved to
    // (3, 2, 2).
    EXPECT_EQ(P3f(3, 2, 2), stack.GetCurrentTransform() * P3f(1, 1, 1));
    stack.Pop();
    EXPECT_EQ(a, stack.GetCurrentTransform());
    stack.Pop();
    EXPECT_TRUE(stack.IsEmpty());
    try {
        stack.Pop();
        FAIL() << "no exception";
    } catch (const std::domain_error& error) {
        EXPECT_STREQ("can't pop a transform from an empty transform stack", error.what());
    }
}

TEST(Transforms, ScopedTransformPopsAlsoOnException)
{
    vek::TransformStack<float> stack;
    stack.Push(Matrix<float>::Translate(1, 2, 3));
    try {
        // The guard pushes on construction and pops in its destructor. That runs during unwinding,
        // before the handler is entered, so only the first transform is left afterwards.
        const vek::ScopedTransform<float> guard(stack, Matrix<float>::Scale(2));
        EXPECT_EQ(2u, stack.GetSize());
        throw std::runtime_error("leaving the scope");
    } catch (const std::runtime_error&) {
    }
    EXPECT_EQ(1u, stack.GetSize());
    EXPECT_EQ(Matrix<float>::Translate(1, 2, 3), stack.GetCurrentTransform());
}

} // namespace

/*
 * Checks the fields themselves: values, gradients and the ranges that composites hand to their
 * operands. The primitive shapes are compared with hand-computed distances, including points where
 * the gradient has no direction and is expected to be zero. For offsets, negation, transforms and
 * booleans, a RecordingField stands in as an operand to show which range arrives and whether the
 * operand was asked at all. The recorder keeps its count and last range across calls, so the order
 * of the statements within those tests matters.
 */
#include "FieldTestSupport.h"

#include "vek/functions3d/FunctionAddConstant.h"
#include "vek/functions3d/FunctionBooleanIntersection.h"
#include "vek/functions3d/FunctionBooleanSubtraction.h"
#include "vek/functions3d/FunctionBooleanUnion.h"
#include "vek/functions3d/FunctionBox.h"
#include "vek/functions3d/FunctionCylinder.h"
#include "vek/functions3d/FunctionNegate.h"
#include "vek/functions3d/FunctionPolylineCurveLength.h"
#include "vek/functions3d/FunctionSphere.h"
#include "vek/functions3d/FunctionTransformEvaluationSpace.h"
#include "vek/functions3d/FunctionTriangle.h"
#include "vek/functions3d/FunctionTrilinearInterpolation.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <stdexcept>
#include <string>

namespace vek {
namespace {

using P3 = Point<double, 3>;
using Testing::Sphere;
using V3 = Vector<double, 3>;
using Testing::FullRange;
using Testing::RecordingField;

// Reports each axis separately and allows for rounding; exact zero vectors are compared with
// EXPECT_EQ instead.
void ExpectVectorNear(const V3& i_expected, const V3& i_actual, double i_tolerance = 1e-12)
{
    for (std::size_t axis = 0; axis < 3; ++axis) {
        EXPECT_NEAR(i_expected[axis], i_actual[axis], i_tolerance) << "axis " << axis;
    }
}

TEST(FunctionSphere, SignedDistanceAndItsGradient)
{
    // Radius 2, so the centre gives -2, the surface 0 and a point 3 away gives 1.
    const auto sphere = Sphere(2.0, V3(0, 0, 0));
    EXPECT_DOUBLE_EQ(-2.0, sphere->Evaluate(P3(0, 0, 0)));
    EXPECT_DOUBLE_EQ(0.0, sphere->Evaluate(P3(0, 2, 0)));
    EXPECT_DOUBLE_EQ(1.0, sphere->Evaluate(P3(0, 0, -3)));
    ExpectVectorNear(V3(0, 0, -1), sphere->EvaluateWithGradient(P3(0, 0, -3)).Gradient);
    // The centre has no direction.
    EXPECT_EQ(V3(0, 0, 0), sphere->EvaluateWithGradient(P3(0, 0, 0)).Gradient);
}

TEST(FunctionBox, FaceEdgeAndInsideValuesInAPlacedBox)
{
    const FunctionBox box(CenteredAxisAlignedBox<3>(V3(1, 2, 3)), Matrix<double>());
    ValueAndGradient result = box.EvaluateWithGradient(P3(0.5, 0, 0));
    EXPECT_DOUBLE_EQ(-0.5, result.Value);
    ExpectVectorNear(V3(1, 0, 0), result.Gradient);
    EXPECT_DOUBLE_EQ(-1.0, box.Evaluate(P3(0, 0, 0)));
    // The nearest point is (1, 2, 0) on an edge, so the offset (1, 1, 0) sets both the distance
    // and the gradient direction.
    result = box.EvaluateWithGradient(P3(2, 3, 0));
    EXPECT_DOUBLE_EQ(std::sqrt(2.0), result.Value);
    ExpectVectorNear(V3(1, 1, 0) / std::sqrt(2.0), result.Gradient);
    // On an edge the direction is undefined.
    EXPECT_EQ(V3(0, 0, 0), box.EvaluateWithGradient(P3(1, 2, 0)).Gradient);

    // Turned a quarter about z and moved: the gradient turns with it.
    const Matrix<double> placement =
        Matrix<double>::Translate(10, 0, 0) * Matrix<double>::Rotate(V3(0, 0, 1), 1.5707963267948966);
    // The rotation is the right-hand factor and acts first: (0.5, 0, 0) turns to (0, 0.5, 0) and
    // then moves to (10, 0.5, 0). The value stays -0.5, while the gradient (1, 0, 0) of the
    // unplaced box becomes (0, 1, 0).
    const FunctionBox placed(CenteredAxisAlignedBox<3>(V3(1, 2, 3)), placement);
    result = placed.EvaluateWithGradient(placement * P3(0.5, 0, 0));
    EXPECT_NEAR(-0.5, result.Value, 1e-12);
    ExpectVectorNear(V3(0, 1, 0), result.Gradient);
}

TEST(FunctionCylinder, SideCapAndRimGradientsAndLateSizeErrors)
{
    const FunctionCylinder cylinder(CenteredAxisAlignedCylinder<double>(4.0, 1.0), Matrix<double>());
    ValueAndGradient side = cylinder.EvaluateWithGradient(P3(0, 3, 0));
    EXPECT_DOUBLE_EQ(2.0, side.Value);
    ExpectVectorNear(V3(0, 1, 0), side.Gradient);
    ValueAndGradient cap = cylinder.EvaluateWithGradient(P3(0.5, 0, -2.5));
    EXPECT_DOUBLE_EQ(0.5, cap.Value);
    ExpectVectorNear(V3(0, 0, -1), cap.Gradient);
    // The rim point is (0, -1, 2), so the offset is (0, -3, 4) with length 5, and dividing gives
    // (0, -0.6, 0.8).
    ValueAndGradient rim = cylinder.EvaluateWithGradient(P3(0, -4, 6));
    EXPECT_DOUBLE_EQ(5.0, rim.Value);
    ExpectVectorNear(V3(0, -0.6, 0.8), rim.Gradient);
    // Inside, nearest to the side, on the axis: no direction.
    EXPECT_EQ(V3(0, 0, 0), cylinder.EvaluateWithGradient(P3(0, 0, 0)).Gradient);

    // A negative radius passes construction of both the shape and the field; the exception is
    // expected at evaluation, with and without the gradient.
    const FunctionCylinder negative(CenteredAxisAlignedCylinder<double>(4.0, -1.0), Matrix<double>());
    EXPECT_THROW(negative.Evaluate(P3(0, 0, 0)), std::out_of_range);
    EXPECT_THROW(negative.EvaluateWithGradient(P3(0, 0, 0)), std::out_of_range);
}

TEST(FunctionTriangle, UnsignedDistanceWithNormalOrEdgeGradient)
{
    const FunctionTriangle triangle(Triangle<double, 3>(P3(0, 0, 0), P3(1, 0, 0), P3(0, 1, 0)));
    // The distance is unsigned, so both sides of the plane are positive and the gradient points
    // away from the triangle, here downwards.
    ValueAndGradient below = triangle.EvaluateWithGradient(P3(0.25, 0.25, -1));
    EXPECT_DOUBLE_EQ(1.0, below.Value);
    ExpectVectorNear(V3(0, 0, -1), below.Gradient);
    // In the plane beyond edge 0: from the edge to the point.
    ValueAndGradient beside = triangle.EvaluateWithGradient(P3(0.5, -1, 0));
    EXPECT_DOUBLE_EQ(1.0, beside.Value);
    ExpectVectorNear(V3(0, -1, 0), beside.Gradient);
    // Nearest to the first corner, with offset (-1, -1, 2) and squared length 6.
    EXPECT_DOUBLE_EQ(std::sqrt(6.0), triangle.Evaluate(P3(-1, -1, 2)));
}

TEST(FunctionTrilinearInterpolation, ValueAndExactDerivative)
{
    // The samples run along x first, then y, then z, and amount to x + 2y + 4z at the corners. The
    // middle therefore gives 0.5 + 1 + 2 = 3.5 and the derivative is (1, 2, 4); at (2, 2, 2) the
    // same formula extends to 14.
    const FunctionTrilinearInterpolation field({0, 1, 2, 3, 4, 5, 6, 7});
    const ValueAndGradient result = field.EvaluateWithGradient(P3(0.5, 0.5, 0.5));
    EXPECT_DOUBLE_EQ(3.5, result.Value);
    ExpectVectorNear(V3(1, 2, 4), result.Gradient);
    // Unclamped outside the cube.
    EXPECT_DOUBLE_EQ(14.0, field.Evaluate(P3(2, 2, 2)));
}

TEST(FunctionPolylineCurveLength, DistanceToTheCurveAndGradientAwayFromIt)
{
    const FunctionPolylineCurveLength curve(
        PolylineCurveLength<double>({P3(0, 0, 0), P3(1, 0, 0), P3(1, 1, 0)}, CurveClosed::Open));
    ValueAndGradient result = curve.EvaluateWithGradient(P3(0.5, -1, 0));
    EXPECT_DOUBLE_EQ(1.0, result.Value);
    ExpectVectorNear(V3(0, -1, 0), result.Gradient);
    result = curve.EvaluateWithGradient(P3(2, 2, 0));
    EXPECT_DOUBLE_EQ(std::sqrt(2.0), result.Value);
    ExpectVectorNear(V3(1, 1, 0) / std::sqrt(2.0), result.Gradient);
    // The nearest point is (1, 0.25, 0) on the second segment, so the offset is (0.5, 0, 2) with
    // squared length 4.25.
    result = curve.EvaluateWithGradient(P3(1.5, 0.25, 2));
    ExpectVectorNear(V3(0.5, 0, 2) / std::sqrt(4.25), result.Gradient);
    // On the curve itself the offset has no direction.
    EXPECT_EQ(V3(0, 0, 0), curve.EvaluateWithGradient(P3(1, 0.5, 0)).Gradient);
}

TEST(FunctionComposites, OffsetNegationAndTransformPassRangesAndGradients)
{
    // One recorder serves all three composites, so each range must be read before the next
    // composite is evaluated.
    const auto recorded = std::make_shared<RecordingField>(Sphere(1.0, V3(0, 0, 0)));

    const FunctionAddConstant offset(recorded, 0.5);
    // The sphere gives 1 at this point and the constant lifts it to 1.5. The range goes the other
    // way: a result between 1 and 3 needs an operand value between 0.5 and 2.5.
    const ValueAndGradient shrunk = offset.EvaluateWithGradient(P3(2, 0, 0), Range<double>(1.0, 3.0));
    EXPECT_DOUBLE_EQ(1.5, shrunk.Value);
    ExpectVectorNear(V3(1, 0, 0), shrunk.Gradient);
    EXPECT_EQ(Range<double>(0.5, 2.5), recorded->GetLastRange());

    const FunctionNegate negation(recorded);
    // Negation swaps the bounds as well as their signs: 1 to 3 becomes -3 to -1. Negating them
    // without the swap would put the lower bound above the upper.
    const ValueAndGradient negated = negation.EvaluateWithGradient(P3(2, 0, 0), Range<double>(1.0, 3.0));
    EXPECT_DOUBLE_EQ(-1.0, negated.Value);
    ExpectVectorNear(V3(-1, 0, 0), negated.Gradient);
    EXPECT_EQ(Range<double>(-3.0, -1.0), recorded->GetLastRange());

    // The evaluation point goes into the operand's space; the gradient comes back through the transpose.
    const FunctionTransformEvaluationSpace scaled(recorded, Matrix<double>::Scale(2, 1, 1));
    // The point (1, 0, 0) becomes (2, 0, 0), where the sphere gives 1. A step in x counts double
    // inside the operand, so the gradient is (2, 0, 0) and not of unit length. The range passes
    // unchanged because only the position is transformed.
    const ValueAndGradient through = scaled.EvaluateWithGradient(P3(1, 0, 0), Range<double>(-1.0, 7.0));
    EXPECT_DOUBLE_EQ(1.0, through.Value);
    ExpectVectorNear(V3(2, 0, 0), through.Gradient);
    EXPECT_EQ(Range<double>(-1.0, 7.0), recorded->GetLastRange());
}

TEST(FunctionBooleans, UnionSkipsTheRightOperandBelowTheRangeAndKeepsTheLeftOnTies)
{
    const auto left = Sphere(1.0, V3(0, 0, 0));
    const auto right = std::make_shared<RecordingField>(Sphere(1.0, V3(2, 0, 0)));
    const FunctionBooleanUnion either(left, right);

    // The left value -1 is at or below the lower bound 0: the right operand is not asked.
    EXPECT_DOUBLE_EQ(-1.0, either.Evaluate(P3(0, 0, 0), Range<double>(0.0, 5.0)));
    // The left value equals the lower bound here, which is enough to skip the right operand. The
    // count of 0 below covers both calls.
    EXPECT_DOUBLE_EQ(-1.0, either.EvaluateWithGradient(P3(0, 0, 0), Range<double>(-1.0, 5.0)).Value);
    EXPECT_EQ(0, right->GetEvaluations());

    // Otherwise the right operand only needs values below the left one.
    EXPECT_DOUBLE_EQ(-1.0, either.Evaluate(P3(2, 0, 0), Range<double>(-5.0, 5.0)));
    EXPECT_EQ(Range<double>(-5.0, 1.0), right->GetLastRange());
    EXPECT_DOUBLE_EQ(-1.0, either.Evaluate(P3(2, 0, 0), Range<double>(-5.0, 0.5)));
    EXPECT_EQ(Range<double>(-5.0, 0.5), right->GetLastRange());

    // Equal values between the centres: the left gradient, for the union and the intersection alike.
    ExpectVectorNear(V3(1, 0, 0), either.EvaluateWithGradient(P3(1, 0, 0)).Gradient);
    const FunctionBooleanIntersection both(left, right);
    ExpectVectorNear(V3(1, 0, 0), both.EvaluateWithGradient(P3(1, 0, 0)).Gradient);

    // The operand that decides the union comes first: at x = 1.5 the right sphere gives -0.5 and
    // the left 0.5.
    const auto order = either.EvaluateWithGradientBoth_(P3(1.5, 0, 0));
    EXPECT_DOUBLE_EQ(-0.5, order[0].Value);
    EXPECT_DOUBLE_EQ(0.5, order[1].Value);
}

TEST(FunctionBooleans, IntersectionSkipsTheRightOperandAboveTheRange)
{
    const auto left = Sphere(1.0, V3(0, 0, 0));
    const auto right = std::make_shared<RecordingField>(Sphere(1.0, V3(2, 0, 0)));
    const FunctionBooleanIntersection both(left, right);
    // Mirrors the union: the intersection takes the larger value, so a left value of 2 that
    // reaches the upper bound 2 settles the result.
    EXPECT_DOUBLE_EQ(2.0, both.Evaluate(P3(3, 0, 0), Range<double>(-5.0, 2.0)));
    EXPECT_EQ(0, right->GetEvaluations());
    // The left value 0 raises the right operand's lower bound from -5 to 0, as smaller right
    // values cannot change the maximum.
    EXPECT_DOUBLE_EQ(0.0, both.Evaluate(P3(1, 0, 0), Range<double>(-5.0, 5.0)));
    EXPECT_EQ(Range<double>(0.0, 5.0), right->GetLastRange());
    // The right sphere gives 2 and the left 0, so the right gradient, away from (2, 0, 0), is the
    // result.
    const ValueAndGradient far = both.EvaluateWithGradient(P3(-1, 0, 0));
    EXPECT_DOUBLE_EQ(2.0, far.Value);
    ExpectVectorNear(V3(-1, 0, 0), far.Gradient);
}

TEST(FunctionBooleans, SubtractionIsTheMaximumOfLeftAndNegatedRight)
{
    const auto a = Sphere(2.0, V3(0, 0, 0));
    const auto b = Sphere(1.0, V3(2, 0, 0));
    const FunctionBooleanSubtraction difference(a, b);
    // The getters return the operands as passed in; the right one is b itself, not its negation.
    EXPECT_EQ(a, difference.GetLeftHandSideFunction());
    EXPECT_EQ(b, difference.GetRightHandSideFunction());
    for (const P3& point : {P3(0, 0, 0), P3(2, 0, 0), P3(1.5, 0.5, 0), P3(-3, 1, 2), P3(2, 0.9, 0)}) {
        EXPECT_DOUBLE_EQ(std::max(a->Evaluate(point), -b->Evaluate(point)), difference.Evaluate(point));
    }
    // Inside b, whose value is -0.5, so the negated value 0.5 exceeds the left one of about 0.06.
    // The gradient of b points up in y and is negated too.
    const ValueAndGradient inHole = difference.EvaluateWithGradient(P3(2, 0.5, 0));
    EXPECT_DOUBLE_EQ(0.5, inHole.Value);
    ExpectVectorNear(V3(0, -1, 0), inHole.Gradient);
    // The hole decides there, so it comes first.
    const auto order = difference.EvaluateWithGradientBoth_(P3(2, 0.5, 0));
    EXPECT_DOUBLE_EQ(0.5, order[0].Value);
}

TEST(FunctionComposites, NullOperandsAreRefusedWithTheirMessages)
{
    const auto sphere = Sphere(1.0, V3(0, 0, 0));
    const std::shared_ptr<const IFunction3D> none;
    struct Case
    {
        std::function<void()> construct;
        std::string message;
    };
    // Subtraction has no message of its own: a null left operand is reported by the intersection
    // and a null right one by the negation.
    const std::string intersection =
        "[FunctionBooleanIntersection] Error creating function. Does not accept nullpointer.";
    const std::string negate = "[FunctionNegate] Error creating function. Does not accept nullpointer.";
    const std::string unionMessage = "[FunctionBooleanUnion] Error creating function. Does not accept nullpointer.";
    // Each action builds a temporary. FunctionNegate needs the braces, because
    // FunctionNegate(none) as a statement would declare a new variable called none.
    const Case cases[] = {
        {[&] { FunctionAddConstant(none, 1.0); },
         "[FunctionAddConstant] Error creating function. Does not accept nullpointer."},
        {[&] { FunctionNegate{none}; }, negate},
        {[&] { FunctionBooleanIntersection(none, sphere); }, intersection},
        {[&] { FunctionBooleanIntersection(sphere, none); }, intersection},
        {[&] { FunctionBooleanUnion(none, sphere); }, unionMessage},
        {[&] { FunctionBooleanUnion(sphere, none); }, unionMessage},
        {[&] { FunctionBooleanSubtraction(none, sphere); }, intersection},
        {[&] { FunctionBooleanSubtraction(sphere, none); }, negate},
        {[&] { FunctionTransformEvaluationSpace(none, Matrix<double>()); },
         "[FunctionTransformEvaluationSpace] Wrapped function may not be nullptr"},
    };
    for (const Case& c : cases) {
        Testing::ExpectInvalidArgument(c.construct, c.message);
    }
}

} // namespace
} // namespace vek

/*
 * Tests two calculations that depend on the concrete kind of field: the bounding box of an
 * isosurface and one point on it. Tables of primitives, wrappers and booleans are compared with
 * boxes worked out by hand, including empty and disjoint operands. The point tests check the exact
 * point for simple fields, and for booleans only that the point is repeatable and within the
 * tolerance. Fields without a suitable overload, isovalues that the field does not reach and
 * invalid tolerances each have their own expected outcome.
 */
#include "FieldTestSupport.h"

#include "vek/functions3d/BoundingBoxCalculations.h"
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
#include "vek/functions3d/IsosurfacePointCalculations.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <functional>
#include <stdexcept>
#include <string>

namespace vek {
namespace {

using P3 = Point<double, 3>;
using Testing::Sphere;
using V3 = Vector<double, 3>;
using Box = Rect<double, 3>;

// Builds a box around the origin from its half sizes, so V3(1, 2, 3) spans -1 to 1, -2 to 2 and -3
// to 3 before the transform.
std::shared_ptr<const IFunction3D> BoxField(const V3& i_half, const Matrix<double>& i_transform = Matrix<double>())
{
    return std::make_shared<FunctionBox>(CenteredAxisAlignedBox<3>(i_half), i_transform);
}

void ExpectBoxNear(const Box& i_expected, const Box& i_actual)
{
    for (std::size_t axis = 0; axis < 3; ++axis) {
        EXPECT_NEAR(i_expected.GetOrigin()[axis], i_actual.GetOrigin()[axis], 1e-12) << "origin " << axis;
        EXPECT_NEAR(i_expected.GetExtent()[axis], i_actual.GetExtent()[axis], 1e-12) << "extent " << axis;
    }
}

// The assertions stop before the point is dereferenced when there is none. They leave this helper
// only; the calling test goes on.
void ExpectFound(const P3& i_expected, const IsosurfacePointResult& i_result)
{
    ASSERT_EQ(IsosurfacePointResult::Found, i_result.GetResultCase());
    ASSERT_TRUE(i_result.GetIsosurfacePoint());
    for (std::size_t axis = 0; axis < 3; ++axis) {
        EXPECT_NEAR(i_expected[axis], (*i_result.GetIsosurfacePoint())[axis], 1e-12);
    }
}

TEST(BoundingBoxCalculations, BoxesOfPrimitivesAndComposites)
{
    // The centre is off the origin, so a box that ignores it fails. At isovalue 0.5 the radius
    // grows to 1.5, and x starts at 5 - 1.5 = 3.5.
    const auto sphere = Sphere(1.0, V3(5, 0, 0));
    const auto box = BoxField(V3(1, 2, 3));
    // The triangle is flat in z, so at isovalue 0.5 the z extent of 1 comes from the isovalue
    // alone.
    const auto triangle =
        std::make_shared<FunctionTriangle>(Triangle<double, 3>(P3(0, 0, 0), P3(1, 0, 0), P3(0, 1, 0)));
    // Height 4 and radius 1, moved up by 1: z runs from -2 + 1 = -1 to 2 + 1 = 3.
    const auto cylinder = std::make_shared<FunctionCylinder>(CenteredAxisAlignedCylinder<double>(4.0, 1.0),
                                                             Matrix<double>::Translate(0, 0, 1));
    const auto curve = std::make_shared<FunctionPolylineCurveLength>(
        PolylineCurveLength<double>({P3(0, 0, 0), P3(2, 1, 0), P3(2, 1, 3)}, CurveClosed::Open));
    // A negative radius leaves no surface at isovalue 0. The union has to ignore this operand on
    // either side, or the box around the origin would be wrong.
    const auto empty = Sphere(-1.0, V3(0, 0, 0));
    struct Case
    {
        std::string name;
        std::shared_ptr<const IFunction3D> function;
        double isovalue;
        Box expected;
    };
    // The wrappers pass a changed isovalue on to the inner field: with an offset of 0.5, isovalue
    // 1.0 becomes 0.5 for the sphere. The union spans x from -1 to 6. The intersection takes the
    // larger start and the smaller end, which for the disjoint pair gives 4 and 1, so an extent of
    // -3. The subtraction keeps the box of its left operand even though the right one covers it
    // completely. The moved space evaluates the sphere at x + 5, which puts its centre at the
    // origin.
    const Case cases[] = {
        {"sphere", sphere, 0.5, Box(P3(3.5, -1.5, -1.5), V3(3, 3, 3))},
        {"box", box, -0.5, Box(P3(-0.5, -1.5, -2.5), V3(1, 3, 5))},
        {"triangle", triangle, 0.5, Box(P3(-0.5, -0.5, -0.5), V3(2, 2, 1))},
        {"cylinder", cylinder, 0.0, Box(P3(-1, -1, -1), V3(2, 2, 4))},
        {"polyline", curve, 1.0, Box(P3(-1, -1, -1), V3(4, 3, 5))},
        {"offset", std::make_shared<FunctionAddConstant>(sphere, 0.5), 1.0, Box(P3(3.5, -1.5, -1.5), V3(3, 3, 3))},
        {"negated sphere", std::make_shared<FunctionNegate>(sphere), 0.0, Box(P3(4, -1, -1), V3(2, 2, 2))},
        {"union with an empty right box", std::make_shared<FunctionBooleanUnion>(box, empty), 0.0,
         Box(P3(-1, -2, -3), V3(2, 4, 6))},
        {"union with an empty left box", std::make_shared<FunctionBooleanUnion>(empty, box), 0.0,
         Box(P3(-1, -2, -3), V3(2, 4, 6))},
        {"union", std::make_shared<FunctionBooleanUnion>(box, sphere), 0.0, Box(P3(-1, -2, -3), V3(7, 4, 6))},
        {"intersection", std::make_shared<FunctionBooleanIntersection>(box, Sphere(1.0, V3(1, 0, 0))), 0.0,
         Box(P3(0, -1, -1), V3(1, 2, 2))},
        // Disjoint: a negative size, no emptiness test.
        {"disjoint intersection", std::make_shared<FunctionBooleanIntersection>(box, sphere), 0.0,
         Box(P3(4, -1, -1), V3(-3, 2, 2))},
        {"subtraction", std::make_shared<FunctionBooleanSubtraction>(sphere, BoxField(V3(100, 100, 100))), 0.0,
         Box(P3(4, -1, -1), V3(2, 2, 2))},
        {"moved evaluation space",
         std::make_shared<FunctionTransformEvaluationSpace>(sphere, Matrix<double>::Translate(5, 0, 0)), 0.0,
         Box(P3(-1, -1, -1), V3(2, 2, 2))},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ExpectBoxNear(c.expected, CalculateBoundingBox(*c.function, c.isovalue));
    }
}

TEST(BoundingBoxCalculations, UnsupportedFieldsAndNegativePolylineLevels)
{
    const FunctionTrilinearInterpolation trilinear({0, 1, 2, 3, 4, 5, 6, 7});
    try {
        // A trilinear field has no overload of its own, so the call ends in the general one, which
        // throws.
        CalculateBoundingBox(trilinear, 0.0);
        ADD_FAILURE() << "no exception";
    } catch (const std::invalid_argument& error) {
        EXPECT_STREQ("[CalculateBoundingBox] Visit method not defined for a general IFunction3D instance. This "
                     "probably means that the required overload for this specific function is not yet implemented.",
                     error.what());
    }
    const FunctionPolylineCurveLength curve(PolylineCurveLength<double>({P3(0, 0, 0), P3(2, 1, 0)}, CurveClosed::Open));
    try {
        // The polyline does have an overload, so its message differs from the one above: the kind
        // of field is supported, but not below zero.
        CalculateBoundingBox(curve, -0.1);
        ADD_FAILURE() << "no exception";
    } catch (const std::invalid_argument& error) {
        EXPECT_STREQ("[FunctionPolylineCurveLength] Function is not isosurfacable at a negative isovalue.",
                     error.what());
    }
}

TEST(IsosurfacePointCalculations, PointsOfPrimitivesAndWrappers)
{
    const auto sphere = Sphere(1.0, V3(5, 0, 0));
    // The point lies straight above the centre in z, at the radius plus the isovalue: 1 + 0 = 1.
    ExpectFound(P3(5, 0, 1), CalculateIsosurfacePoint(*sphere, 0.0, 1e-7));
    // The sphere field is lowest at its centre, where it is -1, so it never reaches -2. This is
    // reported as a result without a point and not as an exception.
    EXPECT_EQ(IsosurfacePointResult::IsovalueOutOfRange, CalculateIsosurfacePoint(*sphere, -2.0, 1e-7).GetResultCase());
    EXPECT_FALSE(CalculateIsosurfacePoint(*sphere, -2.0, 1e-7).GetIsosurfacePoint());

    const auto box = BoxField(V3(1, 2, 3));
    // The smallest half size is 1, so the field goes no lower than -1 and does not reach -1.5.
    EXPECT_EQ(IsosurfacePointResult::IsovalueOutOfRange, CalculateIsosurfacePoint(*box, -1.5, 1e-7).GetResultCase());
    // The lowest value itself is still found. At (0, 0, 2) the top face is 3 - 2 = 1 away and the
    // nearest side faces are also 1 away, so the value is -1.
    ExpectFound(P3(0, 0, 2), CalculateIsosurfacePoint(*box, -1.0, 1e-7));

    const FunctionCylinder cylinder(CenteredAxisAlignedCylinder<double>(4.0, 1.0), Matrix<double>());
    // The top lies at half the height, 2, and the isovalue adds 0.5. The radius of 1 limits the
    // values inside to -1, so -1.5 is out of range.
    ExpectFound(P3(0, 0, 2.5), CalculateIsosurfacePoint(cylinder, 0.5, 1e-7));
    EXPECT_EQ(IsosurfacePointResult::IsovalueOutOfRange,
              CalculateIsosurfacePoint(cylinder, -1.5, 1e-7).GetResultCase());

    const FunctionTriangle triangle(Triangle<double, 3>(P3(0, 0, 0), P3(1, 0, 0), P3(0, 1, 0)));
    // The point lies above the first corner, along the normal. A triangle encloses no volume, so a
    // negative isovalue has no point.
    ExpectFound(P3(0, 0, 0.5), CalculateIsosurfacePoint(triangle, 0.5, 1e-7));
    EXPECT_EQ(IsosurfacePointResult::IsovalueOutOfRange,
              CalculateIsosurfacePoint(triangle, -0.5, 1e-7).GetResultCase());

    // The inner sphere is asked for 1.0 - 0.5 = 0.5, and the negation below turns -0.5 into the
    // same 0.5, so both give the height 1.5.
    ExpectFound(P3(5, 0, 1.5), CalculateIsosurfacePoint(FunctionAddConstant(sphere, 0.5), 1.0, 1e-7));
    ExpectFound(P3(5, 0, 1.5), CalculateIsosurfacePoint(FunctionNegate(sphere), -0.5, 1e-7));
    // The sphere gives (5, 0, 1) in its own space. The inverse of the translation brings it back
    // to (0, 0, 1), the point where the wrapped field is 0.
    ExpectFound(P3(0, 0, 1),
                CalculateIsosurfacePoint(FunctionTransformEvaluationSpace(sphere, Matrix<double>::Translate(5, 0, 0)),
                                         0.0, 1e-7));
}

TEST(IsosurfacePointCalculations, BooleanSearchIsRepeatableAndWithinTheTolerance)
{
    // The spheres overlap without one containing the other, so the union, the intersection and the
    // difference all have a surface at isovalue 0.
    const auto left = Sphere(1.0, V3(0, 0, 0));
    const auto right = Sphere(1.0, V3(1, 0, 0));
    const FunctionBooleanUnion either(left, right);
    const FunctionBooleanIntersection both(left, right);
    const FunctionBooleanSubtraction difference(left, right);
    // The casts give the three addresses one common type, which the list in the loop needs.
    for (const IFunctionBoolean* field :
         {static_cast<const IFunctionBoolean*>(&either), static_cast<const IFunctionBoolean*>(&both),
          static_cast<const IFunctionBoolean*>(&difference)}) {
        // The global C generator is set to the same state before both searches, so the two points
        // can be compared exactly. Without the second call, a search that draws from it would
        // continue from where the first one stopped.
        std::srand(1);
        const IsosurfacePointResult first = CalculateIsosurfacePoint(*field, 0.0, 1e-7);
        ASSERT_EQ(IsosurfacePointResult::Found, first.GetResultCase());
        // The point itself is not prescribed; it only has to lie on the surface within the
        // tolerance that was passed in.
        EXPECT_LE(std::abs(field->Evaluate(*first.GetIsosurfacePoint())), 1e-7);
        std::srand(1);
        const IsosurfacePointResult again = CalculateIsosurfacePoint(*field, 0.0, 1e-7);
        ASSERT_EQ(IsosurfacePointResult::Found, again.GetResultCase());
        EXPECT_EQ(*first.GetIsosurfacePoint(), *again.GetIsosurfacePoint());
    }
}

TEST(IsosurfacePointCalculations, RefusedToleranceAndUnsupportedFields)
{
    const FunctionTrilinearInterpolation trilinear({0, 1, 2, 3, 4, 5, 6, 7});
    // The tolerance is refused before the field is visited, so not the unsupported-field error.
    for (const double tolerance : {0.0, -1.0}) {
        // Zero is refused as well as negative values, so the smallest accepted tolerance is above
        // zero.
        try {
            CalculateIsosurfacePoint(trilinear, 0.0, tolerance);
            ADD_FAILURE() << "no exception";
        } catch (const std::invalid_argument& error) {
            EXPECT_STREQ("[IsosurfacePointCalculations] The tolerance of an isosurface point calculation must be "
                         "larger than zero.",
                         error.what());
        }
    }
    // The polyline has a bounding box calculation but no isosurface point calculation, so support
    // for one does not imply support for the other.
    const FunctionPolylineCurveLength curve(PolylineCurveLength<double>({P3(0, 0, 0), P3(2, 1, 0)}, CurveClosed::Open));
    for (const IFunction3D* field :
         {static_cast<const IFunction3D*>(&trilinear), static_cast<const IFunction3D*>(&curve)}) {
        try {
            CalculateIsosurfacePoint(*field, 0.0, 1e-7);
            ADD_FAILURE() << "no exception";
        } catch (const std::invalid_argument& error) {
            EXPECT_STREQ("[IsosurfacePointCalculations] Visit method not defined for a general IFunction3D instance. "
                         "This probably means that the required overload for this specific function is not yet "
                         "implemented.",
                         error.what());
        }
    }
}

} // namespace
} // namespace vek

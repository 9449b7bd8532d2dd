/*
 * Compares the gradients that the fields compute with central differences of their values, then
 * checks the central difference itself on a field whose derivatives are known. The first test
 * builds primitives, wraps some of them in composites through shared pointers, and sends one
 * stream of random points through the fields. The second test supports the first: it shows that
 * the numeric gradient holds for chosen steps and for a coordinate as large as a million.
 */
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
#include "vek/functions3d/NewtonRoot.h"

#include <gtest/gtest.h>

#include <random>
#include <string>

namespace vek {
namespace {

using P3 = Point<double, 3>;
using V3 = Vector<double, 3>;

TEST(FieldGradients, AnalyticGradientsMatchCentralDifferences)
{
    const auto sphere = std::make_shared<FunctionSphere>(CenteredSphere<double>(1.5), V3(0.5, -0.5, 0.2));
    // The primitives placed with this matrix are turned about a skew axis as well as moved, so a
    // gradient left in the local frame would not match the numeric one.
    const Matrix<double> placement =
        Matrix<double>::Translate(0.3, -0.2, 0.1) * Matrix<double>::Rotate(V3(1, 2, 3), 0.7);
    const auto box = std::make_shared<FunctionBox>(CenteredAxisAlignedBox<3>(V3(1, 1.5, 2)), placement);
    const auto cylinder = std::make_shared<FunctionCylinder>(CenteredAxisAlignedCylinder<double>(3.0, 1.2), placement);
    const auto triangle =
        std::make_shared<FunctionTriangle>(Triangle<double, 3>(P3(-1, -1, 0.5), P3(2, -0.5, 0), P3(0, 2, -0.5)));
    const auto trilinear =
        std::make_shared<FunctionTrilinearInterpolation>(std::array<double, 8>{-1, 2, 0.5, 3, 1, -2, 4, 0});
    const auto curve = std::make_shared<FunctionPolylineCurveLength>(
        PolylineCurveLength<double>({P3(-2, 0, 0), P3(0, 1, 0), P3(1, 1, 2), P3(2, -1, 1)}, CurveClosed::Open));
    // The axes are neither orthogonal nor of unit length. By the chain rule the gradient of f(Mx)
    // is the transposed linear part of M times the gradient of f; a rigid matrix would hide a
    // mix-up of transpose and inverse.
    const Matrix<double> shear(P3(0.5, 0, 0), V3(1, 0, 0.2), V3(0.3, 1.1, 0), V3(0, 0.4, 0.9));
    struct Case
    {
        std::string name;
        std::shared_ptr<const IFunction3D> function;
    };
    const Case cases[] = {
        {"sphere", sphere},
        {"box", box},
        {"cylinder", cylinder},
        {"triangle", triangle},
        {"trilinear", trilinear},
        {"polyline", curve},
        {"offset", std::make_shared<FunctionAddConstant>(box, 0.3)},
        {"negation", std::make_shared<FunctionNegate>(cylinder)},
        {"union", std::make_shared<FunctionBooleanUnion>(sphere, box)},
        {"intersection", std::make_shared<FunctionBooleanIntersection>(sphere, cylinder)},
        {"subtraction", std::make_shared<FunctionBooleanSubtraction>(box, sphere)},
        {"transformed", std::make_shared<FunctionTransformEvaluationSpace>(cylinder, shear)},
    };
    // The fixed seed repeats the points from run to run. The cases draw from one generator, so
    // inserting a case shifts the points of those after it.
    std::mt19937 random(11);
    std::uniform_real_distribution<double> coordinate(-3.0, 3.0);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        for (int sample = 0; sample < 300; ++sample) {
            const P3 point(coordinate(random), coordinate(random), coordinate(random));
            const ValueAndGradient analytic = c.function->EvaluateWithGradient(point);
            const V3 numeric = Functions3D::CalculateGradientCentralDifference(*c.function, point);
            EXPECT_DOUBLE_EQ(c.function->Evaluate(point), analytic.Value);
            for (std::size_t axis = 0; axis < 3; ++axis) {
                // Boxes and booleans have creases where the gradient jumps. A difference taken
                // across one misses by far more than 1e-6, so the sampled points have to keep
                // clear of them.
                ASSERT_NEAR(numeric[axis], analytic.Gradient[axis], 1e-6)
                    << "axis " << axis << " at " << point[0] << ", " << point[1] << ", " << point[2];
            }
        }
    }
}

TEST(FieldGradients, CentralDifferenceStepsScaleWithTheCoordinate)
{
    // On a quadratic the central difference is exact up to rounding, for the given and the default steps.
    const FunctionTrilinearInterpolation bilinear({0, 0, 0, 1, 0, 0, 0, 1});
    // Only corners 3 and 7 are 1, so the field is x * y and its gradient is (y, x, 0): (2, 0.5, 0)
    // at this point.
    const V3 given = Functions3D::CalculateGradientCentralDifference(bilinear, P3(0.5, 2, 0), V3(0.25, 0.5, 1));
    EXPECT_NEAR(2.0, given[0], 1e-12);
    EXPECT_NEAR(0.5, given[1], 1e-12);
    EXPECT_NEAR(0.0, given[2], 1e-12);
    // Here the gradient is (0.25, 1e6, 0). Values near 250000 are about 3e-11 apart, so a very
    // small step in x would lose the 1e-6 accuracy to rounding.
    const V3 byDefault = Functions3D::CalculateGradientCentralDifference(bilinear, P3(1e6, 0.25, 0));
    EXPECT_NEAR(0.25, byDefault[0], 1e-6);
    EXPECT_NEAR(1e6, byDefault[1], 1e-2);
}

} // namespace
} // namespace vek

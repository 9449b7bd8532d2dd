/*
 * Tests the operations on an implicit surface by reading its field at points whose value can be
 * worked out by hand. The spheres have a field equal to the distance from the centre minus the
 * radius: negative inside, zero on the surface, positive outside. Comparing function pointers
 * shows when a surface has received a new function and when it still holds the old one. The last
 * test passes a sphere to the bounding box and surface point calculations.
 */
#include "vek/isosurfacing/ImplicitSurface.h"
#include "vek/isosurfacing/BoundingBoxCalculations.h"
#include "vek/isosurfacing/IsosurfacePointCalculations.h"

#include "vek/functions3d/FunctionSphere.h"
#include "vek/math3d/Matrix.h"

#include <gtest/gtest.h>

#include <cmath>
#include <stdexcept>

using namespace vek;

namespace {

ImplicitSurface Sphere(double i_radius)
{
    return ImplicitSurface(
        std::make_shared<FunctionSphere>(CenteredSphere<double>(i_radius), Vector<double, 3>(0.0, 0.0, 0.0)));
}

double ImplicitSurfaceAt(const ImplicitSurface& i_surface, double i_x, double i_y, double i_z)
{
    return i_surface.GetFunction()->Evaluate(Point<double, 3>(i_x, i_y, i_z));
}

} // namespace

TEST(ImplicitSurface, RefusesAnEmptyFunction)
{
    try {
        // The braces matter: with parentheses this line would declare a function and construct
        // nothing.
        ImplicitSurface surface{std::shared_ptr<IFunction3D>()};
        FAIL() << "an empty function was accepted";
    } catch (const std::invalid_argument& error) {
        EXPECT_STREQ("[ImplicitSurface] Invalid (nullptr) function given.", error.what());
    }
}

TEST(ImplicitSurface, OffsetMovesTheLevelSetAndCopiesKeepTheOldField)
{
    ImplicitSurface surface = Sphere(3.0);
    const ImplicitSurface before = surface;
    // Offsetting by 2 lowers the field by 2: at x = 5 the old value 5 - 3 = 2 becomes 0. The copy
    // must still be zero at x = 3, so the shared function may not be altered in place.
    surface.Offset(2.0);
    EXPECT_NEAR(0.0, ImplicitSurfaceAt(surface, 5.0, 0.0, 0.0), 1e-12);
    EXPECT_NEAR(0.0, ImplicitSurfaceAt(before, 3.0, 0.0, 0.0), 1e-12);
    EXPECT_NE(before.GetFunction(), surface.GetFunction());

    ImplicitSurface smaller = Sphere(3.0);
    smaller.Offset(-1.0);
    EXPECT_NEAR(0.0, ImplicitSurfaceAt(smaller, 0.0, 2.0, 0.0), 1e-12);

    // Never short-cut: a zero offset still wraps.
    ImplicitSurface same = Sphere(3.0);
    const auto old = same.GetFunction();
    same.Offset(0.0);
    EXPECT_NE(old, same.GetFunction());
}

TEST(ImplicitSurface, TransformCarriesTheSurfaceAndASingularMatrixChangesNothing)
{
    ImplicitSurface surface = Sphere(3.0);
    surface.Transform(Matrix<double>::Translate(10.0, 0.0, 0.0));
    EXPECT_NEAR(0.0, ImplicitSurfaceAt(surface, 13.0, 0.0, 0.0), 1e-12);
    EXPECT_NEAR(-3.0, ImplicitSurfaceAt(surface, 10.0, 0.0, 0.0), 1e-12);

    const auto held = surface.GetFunction();
    // Scaling y by 0 has no inverse, so points cannot be carried back to the old field. After the
    // throw the surface must still hold the same function.
    EXPECT_THROW(surface.Transform(Matrix<double>::Scale(1.0, 0.0, 1.0)), std::domain_error);
    EXPECT_EQ(held, surface.GetFunction());
}

TEST(ImplicitSurface, InvertAndBooleans)
{
    ImplicitSurface twice = Sphere(3.0);
    twice.Invert();
    EXPECT_NEAR(3.0, ImplicitSurfaceAt(twice, 0.0, 0.0, 0.0), 1e-12);
    twice.Invert();
    EXPECT_NEAR(-3.0, ImplicitSurfaceAt(twice, 0.0, 0.0, 0.0), 1e-12);

    ImplicitSurface moved = Sphere(1.0);
    moved.Transform(Matrix<double>::Translate(3.0, 0.0, 0.0));

    ImplicitSurface unite = Sphere(3.0);
    unite.BooleanUnion(moved);
    EXPECT_NEAR(-1.0, ImplicitSurfaceAt(unite, 3.0, 0.0, 0.0), 1e-12); // min(0, -1)

    ImplicitSurface subtract = Sphere(3.0);
    // Subtraction takes max(a, -b). At (3, 0, 0) moved has the value -1, which enters as 1.
    subtract.BooleanSubtraction(moved);
    EXPECT_NEAR(1.0, ImplicitSurfaceAt(subtract, 3.0, 0.0, 0.0), 1e-12);  // max(0, 1)
    EXPECT_NEAR(-2.0, ImplicitSurfaceAt(subtract, 0.0, 0.0, 0.0), 1e-12); // max(-3, -2)

    ImplicitSurface intersect = Sphere(3.0);
    intersect.BooleanIntersection(moved);
    EXPECT_NEAR(1.0, ImplicitSurfaceAt(intersect, 1.0, 0.0, 0.0), 1e-12); // max(-2, 1)

    ImplicitSurface self = Sphere(3.0);
    // The argument is the object being changed, so its old function must stay readable until the
    // new one is in place.
    self.BooleanUnion(self);
    EXPECT_NEAR(-3.0, ImplicitSurfaceAt(self, 0.0, 0.0, 0.0), 1e-12);
}

TEST(ImplicitSurface, BoundingBoxAndSurfacePointForwardAtLevelZero)
{
    const Rect<double, 3> box = CalculateBoundingBox(Sphere(3.0));
    for (int axis = 0; axis < 3; ++axis) {
        EXPECT_DOUBLE_EQ(-3.0, box.GetOrigin()[axis]);
        EXPECT_DOUBLE_EQ(6.0, box.GetExtent()[axis]);
    }
    const IsosurfacePointResult point = CalculateIsosurfacePoint(Sphere(3.0));
    // Has to be an ASSERT, because the next line dereferences the point without a further check.
    ASSERT_EQ(IsosurfacePointResult::Found, point.GetResultCase());
    const Point<double, 3> p = *point.GetIsosurfacePoint();
    EXPECT_NEAR(3.0, std::sqrt(p[0] * p[0] + p[1] * p[1] + p[2] * p[2]), 1e-7);
}

/*
 * Checks the geometric queries beneath the distance fields: closest surface points of a centred
 * box and cylinder, the closest point on a triangle, and the closest position along a polyline.
 * Most tests run a table of hand-computed points through one query and compare position, element
 * or parameters, and distance. The triangle query is also compared with an independent calculation
 * on pseudo-random points. Points equally near to two elements are included on purpose, since the
 * choice made there is part of the expected behaviour.
 */
#include "vek/functions3d/CenteredAxisAlignedBox.h"
#include "vek/functions3d/CenteredAxisAlignedCylinder.h"
#include "vek/functions3d/ClosestPointOnTriangleQuery.h"
#include "vek/functions3d/PolylineDistance.h"

#include "vek/math3d/PolylineCurveLength.h"
#include "vek/math3d/Segment.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <random>
#include <stdexcept>
#include <vector>

namespace vek {
namespace {

using P3 = Point<double, 3>;
using V3 = Vector<double, 3>;

// Compares axis by axis, so a failure names the axis that is off.
void ExpectNear(const P3& i_expected, const P3& i_actual, double i_tolerance = 1e-12)
{
    for (std::size_t axis = 0; axis < 3; ++axis) {
        EXPECT_NEAR(i_expected[axis], i_actual[axis], i_tolerance) << "axis " << axis;
    }
}

// The element value packs two groups of three bits: bits 0 to 2 say which axes lie on their high
// side, bits 3 to 5 which axes the element spans. The x-high face is 1 | (6 << 3), as it spans y
// and z. A corner spans nothing, so 5 means x high, y low, z high.
TEST(CenteredAxisAlignedBox, ClosestSurfacePointsNameTheirElement)
{
    struct Case
    {
        V3 halfExtents;
        P3 point;
        P3 closest;
        std::uint32_t element;
        double distance;
    };
    // The signed distance is negative inside. For half extents (1, 2, 3) and point (0.5, 0, 0) the
    // x face is 0.5 away, the y face 2 and the z face 3, which gives -0.5.
    const double root2 = std::sqrt(2.0);
    const Case cases[] = {
        // Inside: the nearest face, x-high (high bit 0, spanning y and z).
        {{1, 2, 3}, {0.5, 0, 0}, {1, 0, 0}, 1u | (6u << 3), -0.5},
        // The edge of the x-high and y-high faces, spanning z.
        {{1, 2, 3}, {2, 3, 0}, {1, 2, 0}, 3u | (4u << 3), root2},
        // The x and the y face equally near: x wins; the centre goes to x-high at -1.
        {{1, 2, 3}, {0, 1, 0}, {1, 1, 0}, 1u | (6u << 3), -1.0},
        {{1, 2, 3}, {0, 0, 0}, {1, 0, 0}, 1u | (6u << 3), -1.0},
        // The y and the z face equally near: y wins.
        {{5, 2, 3}, {0, 0, 1}, {0, 2, 1}, 2u | (5u << 3), -2.0},
        // Strictly nearest z face, on its low side.
        {{5, 5, 1}, {0, 0, -0.5}, {0, 0, -1}, 0u | (3u << 3), -0.5},
        // On a face: outside at distance 0.
        {{1, 2, 3}, {1, 0.5, 0}, {1, 0.5, 0}, 1u | (6u << 3), 0.0},
        // Low side of x, and a corner.
        {{1, 2, 3}, {-3, 0, 0}, {-1, 0, 0}, 0u | (6u << 3), 2.0},
        {{1, 2, 3}, {2, -3, 4}, {1, -2, 3}, 5u, std::sqrt(3.0)},
    };
    for (const Case& c : cases) {
        const auto surface = CenteredAxisAlignedBox<3>(c.halfExtents).CalculateClosestSurfacePoint(c.point);
        SCOPED_TRACE(testing::Message() << c.point[0] << ", " << c.point[1] << ", " << c.point[2]);
        ExpectNear(c.closest, surface.ClosestPoint);
        EXPECT_EQ(c.element, surface.Element.GetValue());
        EXPECT_NEAR(c.distance, surface.SignedDistance, 1e-12);
    }
}

// With two axes the span bits start at bit 2 instead of bit 3. The x-high edge spans y, so its
// value is 1 | (2 << 2) = 9, written here as 1 | 8.
TEST(CenteredAxisAlignedBox, TwoDimensionalBoxUsesTheSquareElementBits)
{
    const CenteredAxisAlignedBox<2> box(Vector<double, 2>(1.0, 2.0));
    auto surface = box.CalculateClosestSurfacePoint(Point<double, 2>(0.5, 0.0));
    EXPECT_EQ((Point<double, 2>(1.0, 0.0)), surface.ClosestPoint);
    EXPECT_EQ(1u | 8u, surface.Element.GetValue());
    EXPECT_EQ(1u, surface.Element.GetDimensionality());
    EXPECT_DOUBLE_EQ(-0.5, surface.SignedDistance);

    // Equal distances to both edges: the first axis.
    surface = box.CalculateClosestSurfacePoint(Point<double, 2>(0.0, 1.0));
    EXPECT_EQ((Point<double, 2>(1.0, 1.0)), surface.ClosestPoint);
    EXPECT_EQ(1u | 8u, surface.Element.GetValue());

    // Outside on both axes, so the nearest element is a corner: x low and y high give 2 with no
    // span bits. The offsets are 1 and 1, hence the square root of 2.
    surface = box.CalculateClosestSurfacePoint(Point<double, 2>(-2.0, 3.0));
    EXPECT_EQ((Point<double, 2>(-1.0, 2.0)), surface.ClosestPoint);
    EXPECT_EQ(2u, surface.Element.GetValue());
    EXPECT_EQ(0u, surface.Element.GetDimensionality());
    EXPECT_TRUE(surface.Element.IsHigh(1));
    EXPECT_FALSE(surface.Element.IsHigh(0));
    EXPECT_DOUBLE_EQ(std::sqrt(2.0), surface.SignedDistance);
}

TEST(CenteredAxisAlignedCylinder, SideCapsAndRimAndNegativeSizes)
{
    const double pi = 3.14159265358979323846;
    // Height 4 and radius 1, so the caps lie at z = -2 and z = 2.
    const CenteredAxisAlignedCylinder<double> cylinder(4.0, 1.0);

    // RadialDistance, Angle and Z describe the closest surface point, not the query: the query is
    // 2 from the axis, yet 1.0 is expected. The element uses the bits of a two-dimensional box
    // over radius and z, so 1 | 8 is the side, high in radius and spanning z.
    auto side = cylinder.CalculateClosestSurfacePoint(P3(0.0, 2.0, 0.5));
    EXPECT_DOUBLE_EQ(1.0, side.RadialDistance);
    EXPECT_DOUBLE_EQ(pi / 2.0, side.Angle);
    EXPECT_DOUBLE_EQ(0.5, side.Z);
    EXPECT_EQ(1u | 8u, side.Element.GetValue());
    EXPECT_DOUBLE_EQ(1.0, side.SignedDistance);

    // On the axis beyond the low cap: only the radial span bit, 4, is set.
    auto cap = cylinder.CalculateClosestSurfacePoint(P3(0.0, 0.0, -3.0));
    EXPECT_DOUBLE_EQ(-2.0, cap.Z);
    EXPECT_EQ(4u, cap.Element.GetValue());
    EXPECT_DOUBLE_EQ(1.0, cap.SignedDistance);

    // Inside, the cap is 0.1 away and the side 0.5, so the high cap wins.
    auto inside = cylinder.CalculateClosestSurfacePoint(P3(0.5, 0.0, 1.9));
    EXPECT_EQ(2u | 4u, inside.Element.GetValue());
    EXPECT_NEAR(-0.1, inside.SignedDistance, 1e-12);

    // The rim is high in both directions and spans neither, giving 3. The query is 2 too far out
    // and 1 too high, so the distance is the square root of 5.
    auto rim = cylinder.CalculateClosestSurfacePoint(P3(-3.0, 0.0, 3.0));
    EXPECT_DOUBLE_EQ(1.0, rim.RadialDistance);
    EXPECT_DOUBLE_EQ(pi, rim.Angle);
    EXPECT_DOUBLE_EQ(2.0, rim.Z);
    EXPECT_EQ(3u, rim.Element.GetValue());
    EXPECT_DOUBLE_EQ(std::sqrt(5.0), rim.SignedDistance);

    // Construction accepts a negative size; the exception is expected only from the query, and its
    // exact text is checked.
    for (const auto& bad :
         {CenteredAxisAlignedCylinder<double>(4.0, -1.0), CenteredAxisAlignedCylinder<double>(-4.0, 1.0)}) {
        try {
            bad.CalculateClosestSurfacePoint(P3(0.0, 0.0, 0.0));
            ADD_FAILURE() << "no exception";
        } catch (const std::out_of_range& error) {
            EXPECT_STREQ("The maximum of the box should be in the first (positive) orthant", error.what());
        }
    }
}

TEST(ClosestPointOnTriangleQuery, KnownPointsOfTheUnitRightTriangle)
{
    const ClosestPointOnTriangleQuery<double> query(P3(0, 0, 0), V3(1, 0, 0), V3(0, 1, 0));
    struct Case
    {
        P3 point;
        double s;
        double t;
        double squared;
    };
    // The expected s and t weight the two edge vectors from the first corner. For (3, 0.5, 0) the
    // projection onto the hypotenuse falls before its start at (1, 0, 0), so that corner is
    // nearest: s = 1, t = 0 and 2 * 2 + 0.5 * 0.5 = 4.25.
    const Case cases[] = {
        {{1, 1, 0}, 0.5, 0.5, 0.5},       // beyond the hypotenuse
        {{-1, -1, 2}, 0.0, 0.0, 6.0},     // behind the first corner
        {{0.25, 0.25, 1}, 0.25, 0.25, 1}, // above the interior
        {{0.5, -1, 0}, 0.5, 0.0, 1.0},    // beside edge 0
        {{2, -1, 0}, 1.0, 0.0, 2.0},      // beyond the second corner
        {{-1, 0.5, 0}, 0.0, 0.5, 1.0},    // beside edge 1
        {{-0.5, 3, 0}, 0.0, 1.0, 4.25},   // beyond the third corner
        {{3, 0.5, 0}, 1.0, 0.0, 4.25},
    };
    for (const Case& c : cases) {
        const ClosestPointOnTriangleInfo info = query.Query(c.point);
        SCOPED_TRACE(testing::Message() << c.point[0] << ", " << c.point[1] << ", " << c.point[2]);
        EXPECT_NEAR(c.s, info.s, 1e-12);
        EXPECT_NEAR(c.t, info.t, 1e-12);
        EXPECT_NEAR(c.squared, info.SquaredDistance, 1e-12);
    }
}

// The squared distance by another road: the plane when the foot lies inside, else the nearest edge.
double BruteForceSquaredDistance(const P3& i_a, const V3& i_e0, const V3& i_e1, const P3& i_point)
{
    const P3 b = i_a + i_e0;
    const P3 c = i_a + i_e1;
    double ignored = 0.0;
    // The position along each segment is an output the call requires but this comparison does not
    // use.
    double best = std::min({DistanceSquared(i_point, Segment<double, 3>(i_a, b), ignored),
                            DistanceSquared(i_point, Segment<double, 3>(b, c), ignored),
                            DistanceSquared(i_point, Segment<double, 3>(c, i_a), ignored)});
    const V3 normal = Cross(i_e0, i_e1);
    // The normal is not of unit length, so its length is divided out twice: once for the height,
    // once for the step back to the plane. With edges (2, 0, 0) and (0, 2, 0) the normal is (0, 0,
    // 4), and a point at z = 3 gives height 12 / 4 = 3 and a step of 4 * (3 / 4) = 3.
    const double height = Dot(i_point - i_a, normal) / GetLength(normal);
    const P3 foot = i_point - normal * (height / GetLength(normal));
    // Barycentric test of the foot.
    const V3 w = foot - i_a;
    const double a = Dot(i_e0, i_e0), bb = Dot(i_e0, i_e1), cc = Dot(i_e1, i_e1);
    // Zero for parallel edges, so this helper needs a triangle with area.
    const double det = a * cc - bb * bb;
    const double s = (cc * Dot(w, i_e0) - bb * Dot(w, i_e1)) / det;
    const double t = (a * Dot(w, i_e1) - bb * Dot(w, i_e0)) / det;
    if (s >= 0.0 && t >= 0.0 && s + t <= 1.0) {
        // When the foot is inside, the perpendicular is at least as short as the way to an edge.
        best = std::min(best, height * height);
    }
    return best;
}

TEST(ClosestPointOnTriangleQuery, EveryRegionAgreesWithTheEdgesAndThePlane)
{
    struct Shape
    {
        P3 a;
        V3 e0;
        V3 e1;
    };
    const Shape shapes[] = {
        {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}},         // right angle at A
        {{1, 2, 3}, {2, 0.1, 0}, {-1.5, 1, 0.3}},  // obtuse at A
        {{0, 0, 0}, {3, 0, 0}, {2.8, 0.4, 0.1}},   // long and thin
        {{-1, 0, 1}, {0.5, 2, -1}, {1.5, 0.2, 1}}, // acute
    };
    // The fixed seed makes a run repeat the same points with the same standard library.
    std::mt19937 random(7);
    std::uniform_real_distribution<double> coordinate(-4.0, 4.0);
    for (const Shape& shape : shapes) {
        const ClosestPointOnTriangleQuery<double> query(shape.a, shape.e0, shape.e1);
        for (int sample = 0; sample < 4000; ++sample) {
            const P3 point(coordinate(random), coordinate(random), coordinate(random));
            const ClosestPointOnTriangleInfo info = query.Query(point);
            // ASSERT rather than EXPECT ends the test at the first mismatch instead of reporting
            // thousands of them.
            ASSERT_NEAR(BruteForceSquaredDistance(shape.a, shape.e0, shape.e1, point), info.SquaredDistance, 1e-9);
            // Rebuilding the point from s and t ties them to the reported distance; a correct
            // distance with wrong parameters would fail here.
            const P3 closest = shape.a + shape.e0 * info.s + shape.e1 * info.t;
            ASSERT_NEAR(info.SquaredDistance, GetSquaredLength(point - closest), 1e-9);
            ASSERT_LE(info.s + info.t, 1.0 + 1e-12);
        }
    }
}

// Parallel edges span no area, so the triangle shrinks to a segment. Opposite edges (1, 0, 0) and
// (-1, 0, 0) leave the segment from x = 1 to x = -1, whose middle is reached with s = t = 0.5.
TEST(ClosestPointOnTriangleQuery, ParallelEdgesMeasureOneSegment)
{
    struct Case
    {
        V3 e0;
        V3 e1;
        P3 point;
        double s;
        double t;
    };
    const Case cases[] = {
        {{1, 0, 0}, {2, 0, 0}, {1, 1, 0}, 0.0, 0.5},    // e1 the longer: A to A + e1
        {{2, 0, 0}, {1, 0, 0}, {1.5, 1, 0}, 0.75, 0.0}, // e0 the longer: A to A + e0
        {{1, 0, 0}, {-1, 0, 0}, {0, 1, 0}, 0.5, 0.5},   // opposite: from A + e0 to A + e1
    };
    for (const Case& c : cases) {
        const ClosestPointOnTriangleQuery<double> query(P3(0, 0, 0), c.e0, c.e1);
        const ClosestPointOnTriangleInfo info = query.Query(c.point);
        EXPECT_DOUBLE_EQ(c.s, info.s);
        EXPECT_DOUBLE_EQ(c.t, info.t);
        EXPECT_DOUBLE_EQ(1.0, info.SquaredDistance);
    }
}

TEST(PolylineDistance, ClosestIndexAlongAnOpenAndAClosedPolyline)
{
    const PolylineCurveLength<double> open({P3(0, 0, 0), P3(1, 0, 0), P3(1, 1, 0)}, CurveClosed::Open);
    struct Case
    {
        P3 point;
        std::uint64_t segment;
        double position;
        double squared;
    };
    // An inner vertex ends one segment and starts the next, and the later one is expected: (1.5,
    // -0.5, 0) is nearest to (1, 0, 0) and reports segment 1 at 0, not segment 0 at 1. The open
    // end has no following segment, yet is still written as index 2, position 0.
    const Case cases[] = {
        {{1, 2, 0}, 2, 0.0, 1.0},                                   // the last vertex: (segment count, 0)
        {{0.5, 1, 0}, 2, 0.0, 0.25},     {{-1, 0, 0}, 0, 0.0, 1.0}, // before the first vertex
        {{0.25, 0.5, 0}, 0, 0.25, 0.25}, {{2, 0.5, 0}, 1, 0.5, 1.0},
        {{1.5, -0.5, 0}, 1, 0.0, 0.5}, // the inner vertex, as the start of the second segment
    };
    for (const Case& c : cases) {
        PolylineIndex index;
        const double squared = DistanceSquared(c.point, open.GetPolyline(), index);
        SCOPED_TRACE(testing::Message() << c.point[0] << ", " << c.point[1]);
        EXPECT_EQ(c.segment, index.GetSegment());
        EXPECT_DOUBLE_EQ(c.position, index.GetPosition());
        EXPECT_DOUBLE_EQ(c.squared, squared);
    }

    // Closed, the last point is the first one again and is reached as a segment's start.
    const PolylineCurveLength<double> closed({P3(0, 0, 0), P3(1, 0, 0), P3(0, 1, 0)}, CurveClosed::Closed);
    PolylineIndex index;
    // The nearest point (0, 0, 0) both starts segment 0 and ends the closing segment 2; the start
    // is the expected answer.
    EXPECT_DOUBLE_EQ(2.0, DistanceSquared(P3(-1, -1, 0), closed.GetPolyline(), index));
    EXPECT_EQ(0u, index.GetSegment());
    EXPECT_DOUBLE_EQ(0.0, index.GetPosition());
    // Lies beside the closing segment from (0, 1, 0) back to (0, 0, 0), half way along it.
    EXPECT_DOUBLE_EQ(0.25, DistanceSquared(P3(-0.5, 0.5, 0), closed.GetPolyline(), index));
    EXPECT_EQ(2u, index.GetSegment());
    EXPECT_DOUBLE_EQ(0.5, index.GetPosition());
}

} // namespace
} // namespace vek

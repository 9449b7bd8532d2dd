/*
 * Revolves (radius, height) outlines into triangle meshes and checks them against properties
 * worked out independently: vertex count, closedness, volume and position. Surface builds the
 * input for the tests; IsClosed and RevolvedVolume supply the topological and the numeric check.
 * Further tests cover the placement matrix, the stored outline points and the inputs that must be
 * refused.
 */
#include "VekMesh3D/SurfaceOfRevolution.h"
#include "VekMesh3D/FaceVertexMesh.h"
#include "VekMesh3D/SurfaceOfRevolutionMesh.h"
#include "testsupport/TestMeshes.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <map>
#include <memory>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

namespace vek {
namespace {

using P2 = Point<float, 2>;

SurfaceOfRevolution<float> Surface(const std::vector<P2>& i_points, bool i_closed,
                                   const Matrix<float>& i_placement = Matrix<float>())
{
    return SurfaceOfRevolution<float>(
        Polyline<float, 2>(std::make_shared<const PolylineData<float, 2>>(i_points, i_closed)), i_placement);
}

// Closed and consistently oriented: every directed edge once, and its reverse once.
::testing::AssertionResult IsClosed(const FaceVertexMesh& i_mesh)
{
    // Counts directed edges. Triangle (0, 1, 2) adds 0-1, 1-2 and 2-0, and its neighbour across
    // the first edge must add 1-0. A neighbour wound the other way would add 0-1 again and give a
    // count of 2.
    std::map<std::pair<std::uint32_t, std::uint32_t>, int> edges;
    for (std::size_t index = 0; index < i_mesh.GetNumTriangles(); ++index) {
        const auto& triangle = i_mesh.GetTriangle(index);
        for (std::size_t corner = 0; corner < 3; ++corner) {
            ++edges[{triangle.GetVertexIndex(corner), triangle.GetVertexIndex((corner + 1) % 3)}];
        }
    }
    for (const auto& edge : edges) {
        // The lookup tells just whether the reverse edge is present; that it occurs once is
        // checked when the loop reaches it. A mesh without triangles passes, so callers need a
        // check of size or volume as well.
        if (edge.second != 1 || edges.count({edge.first.second, edge.first.first}) != 1) {
            return ::testing::AssertionFailure() << "edge " << edge.first.first << "-" << edge.first.second;
        }
    }
    return ::testing::AssertionSuccess();
}

// The solid of revolution of a closed (r, h) polygon, by Pappus: 2π times the integral of r over its area.
double RevolvedVolume(std::vector<P2> i_outline, int i_segments)
{
    // Each side adds (a² + ab + b²) times its rise, with a and b the radii at its ends; a sixth of
    // the total is the integral. For the outline (0,0), (2,0), (2,10), (0,10) just the side at
    // radius 2 counts: 12 * 10 = 120, so 20, and 2π * 20 = 125.66 for the round cylinder. With 40
    // segments the factor 0.99589 brings it to 125.15.
    double sum = 0.0;
    for (std::size_t index = 0; index < i_outline.size(); ++index) {
        const P2& a = i_outline[index];
        // The modulo joins the last point to the first. Where both lie on the axis, this side has
        // radius 0 and adds nothing.
        const P2& b = i_outline[(index + 1) % i_outline.size()];
        // ∫∫ r dA over the polygon, by Green's theorem.
        sum += (double(a[0]) * a[0] + double(a[0]) * b[0] + double(b[0]) * b[0]) * (double(b[1]) - a[1]);
    }
    // The sum's sign depends on the direction of the outline, so its absolute value is taken. The
    // mesh volume must then come out positive whichever way the outline runs.
    const double pi = 3.14159265358979323846;
    // The polygon of the rings holds sin(2π/n)·n/(2π) of the circle's area at every radius.
    return std::abs(sum / 6.0) * 2.0 * pi * (i_segments * std::sin(2.0 * pi / i_segments) / (2.0 * pi));
}

TEST(SurfaceOfRevolutionMesh, OutlinesGiveClosedOutwardMeshesOnTheirRadii)
{
    struct Case
    {
        const char* name;
        std::vector<P2> outline;
        bool closed;
        // A ring of 40 vertices for each distinct outline point off the axis, and one vertex for
        // each point on it. The pinched outline has two rings and three axis points, 83 in all; an
        // open end off the axis adds a cap centre.
        std::size_t points;
        // The outline as a closed polygon, for its volume.
        std::vector<P2> polygon;
    };
    const Case cases[] = {
        {"screw envelope, apex first", {{0, 10}, {1, 10}, {2, 0}, {0, 0}}, false, 2 * 40 + 2, {}},
        {"widened screw", {{0, 10}, {2.5f, 10}, {3.5f, 0}, {0, 0}}, false, 2 * 40 + 2, {}},
        {"stepped screw", {{0, 10}, {1, 10}, {1, 5}, {2, 5}, {2, 0}, {0, 0}}, false, 4 * 40 + 2, {}},
        {"platform first", {{0, 0}, {2, 0}, {2, 10}, {0, 10}}, false, 2 * 40 + 2, {}},
        {"ends off the axis get caps", {{2, 0}, {2, 10}}, false, 2 * 40 + 2, {{0, 0}, {2, 0}, {2, 10}, {0, 10}}},
        {"sleeve", {{1, 0}, {2, 0}, {2, 4}, {1, 4}}, true, 4 * 40, {}},
        {"pinched on the axis", {{0, 10}, {2, 8}, {0, 5}, {3, 2}, {0, 0}}, false, 2 * 40 + 3, {}},
        {"repeated points count once",
         {{0, 10}, {1, 10}, {1, 10}, {2, 0}, {0, 0}},
         false,
         2 * 40 + 2,
         {{0, 10}, {1, 10}, {2, 0}, {0, 0}}},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.name);
        const FaceVertexMesh mesh = CreateSurfaceOfRevolutionMesh(Surface(test.outline, test.closed), 40);
        EXPECT_EQ(test.points, mesh.GetNumPoints());
        EXPECT_TRUE(IsClosed(mesh));
        // An empty polygon means that the outline serves as it is. The capped case needs its own,
        // since the cap centres (0, 0) and (0, 10) are not in the outline but are vertices of the
        // mesh.
        const std::vector<P2>& polygon = test.polygon.empty() ? test.outline : test.polygon;
        EXPECT_NEAR(RevolvedVolume(polygon, 40), TestSupport::enclosedVolume(mesh), 1e-3);
        // Every vertex lies on the circle of an outline point, ring vertices 2π/40 apart.
        for (const Point<float, 3>& point : mesh.GetPoints()) {
            const double radius = std::hypot(point[0], point[1]);
            bool onOutline = false;
            for (const P2& outlinePoint : polygon) {
                // Radii pass through sine and cosine and get a tolerance; heights must be carried
                // over exactly.
                onOutline = onOutline || (std::abs(radius - outlinePoint[0]) < 1e-5 && point[2] == outlinePoint[1]);
            }
            EXPECT_TRUE(onOutline) << point[0] << ", " << point[1] << ", " << point[2];
        }
        // Vertex 1 must stand at 2π/40, about 0.157, even where the outline begins on the axis, so
        // it can't be a pole, whose angle atan2 gives as 0.
        EXPECT_NEAR(0.0, std::atan2(mesh.GetPoint(1)[1], mesh.GetPoint(1)[0]) - 2.0 * 3.14159265358979 / 40, 1e-6);
    }
}

TEST(SurfaceOfRevolutionMesh, ThePlacementMovesTheMesh)
{
    // The rotation applies first: (0, 0, 3) turns to (0, -3, 0) and then moves to (5, -5, 1). In
    // the opposite order the pole would land at (5, -4, -2).
    const Matrix<float> placement =
        Matrix<float>::Translate(5.0f, -2.0f, 1.0f) * Matrix<float>::Rotate(Vector<float, 3>(1, 0, 0), 1.5707964f);
    const FaceVertexMesh mesh =
        CreateSurfaceOfRevolutionMesh(Surface({{0, 0}, {1, 0}, {1, 3}, {0, 3}}, false, placement), 8);
    // The pole at height 3 goes to (5, -2, 1) + 3 along the turned z axis, that is along -y.
    EXPECT_NEAR(5.0f, mesh.GetPoint(mesh.GetNumPoints() - 1)[0], 1e-5f);
    EXPECT_NEAR(-5.0f, mesh.GetPoint(mesh.GetNumPoints() - 1)[1], 1e-5f);
    EXPECT_NEAR(1.0f, mesh.GetPoint(mesh.GetNumPoints() - 1)[2], 1e-5f);
    // A rotation and a shift must not turn the triangles inside out.
    EXPECT_GT(TestSupport::enclosedVolume(mesh), 0.0);
}

TEST(SurfaceOfRevolution, KeepsThePointsAndRefusesNegativeRadii)
{
    const auto open = Surface({{0, 0}, {1, 0}, {1, 2}}, false);
    EXPECT_EQ(3u, open.GetGeneratrixPoints().size());
    EXPECT_FALSE(open.IsClosed());

    // A closed polyline repeats its first point as its last vertex; the surface drops it.
    const auto closed = Surface({{1, 0}, {2, 0}, {2, 2}}, true);
    EXPECT_TRUE(closed.IsClosed());
    EXPECT_EQ((std::vector<P2>{{1, 0}, {2, 0}, {2, 2}}), closed.GetGeneratrixPoints());

    try {
        // The bad point is in the middle, so checking the ends of the outline would not be enough.
        Surface({{0, 0}, {-0.5f, 1}, {0, 2}}, false);
        FAIL() << "a negative radius was taken";
    } catch (const std::invalid_argument& error) {
        // The whole text is compared, so rewording the message breaks this test.
        EXPECT_STREQ("The generatrix can't have points with x < 0.", error.what());
    }
}

TEST(SurfaceOfRevolutionMesh, RefusesOutlinesThatEncloseNothingOrAreNotFinite)
{
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const std::vector<std::pair<const char*, std::vector<P2>>> cases = {
        {"all on the axis", {{0, 10}, {0, 0}}},
        {"a NaN height", {{0, 10}, {1, nan}, {0, 0}}},
        {"an infinite radius", {{0, 10}, {std::numeric_limits<float>::infinity(), 5}, {0, 0}}},
    };
    for (const auto& test : cases) {
        // Building the surface and building the mesh are both inside the macro, so either step may
        // do the refusing.
        EXPECT_THROW(CreateSurfaceOfRevolutionMesh(Surface(test.second, false), 40), std::invalid_argument)
            << test.first;
    }
    // The outline is good here, but two segments make a flat ring without area, so the segment
    // count must be refused.
    EXPECT_THROW(CreateSurfaceOfRevolutionMesh(Surface({{0, 1}, {1, 1}, {0, 0}}, false), 2), std::invalid_argument);
}

} // namespace
} // namespace vek

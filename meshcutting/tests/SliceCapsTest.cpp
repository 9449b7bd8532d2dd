/*
 * Checks how the slicer fills closed contours and in which order it hands out open ones. Most
 * cases pass points through Cap to GeometrySlicer::Triangulate, then judge the result by null or
 * not, by its counts, or by triangles read back. Turn gives the orientation and area of such
 * triangles. The case about contour order does no filling: it runs DoOctree on a TriangleSoup and
 * drains the SliceResult.
 */
#include "meshcutting/CuttingPlane.h"
#include "meshcutting/OctreeNode.h"
#include "meshcutting/Poly2TriGeometrySource.h"
#include "meshcutting/tests/SlicerFixtures.h"
#include "meshcutting/tests/TriangleSoup.h"

#include <gtest/gtest.h>

#include <chrono>
#include <future>
#include <limits>
#include <thread>

using namespace MeshCuttingTests;
using slice::GeometrySlicer;

namespace {

std::shared_ptr<vek::IGeometrySource> Cap(std::vector<Point3> i_points)
{
    return GeometrySlicer::Triangulate(std::make_shared<Contour>(std::move(i_points), vek::CurveClosed::Closed),
                                       std::make_shared<vek::Matrix<float>>());
}

// The z component of (b - a) x (c - a): twice the signed area in the xy plane, positive for a
// counter-clockwise turn seen from +z. (0, 0), (1, 0), (0, 1) give 1, and swapping the last two
// gives -1.
float Turn(const Point3& a, const Point3& b, const Point3& c)
{
    return Cross(b - a, c - a)[2];
}

} // namespace

TEST(SliceCaps, TriangleContourGivesOneCounterClockwiseTriangle)
{
    // Given clockwise: the cap still turns counter-clockwise seen from +z.
    const auto cap = Cap({{0.0f, 0.0f, 0.0f}, {0.0f, 1.0f, 0.0f}, {1.0f, 0.0f, 0.0f}});
    ASSERT_TRUE(cap);
    EXPECT_EQ(3u, cap->GetUniqueVertexCount());
    EXPECT_EQ(1u, cap->GetPrimitiveCount());
    EXPECT_FALSE(cap->HasSharedVertices());
    EXPECT_TRUE(cap->GetBounds().IsEmpty());
    const LoadedTriangles loaded = Load(*cap);
    EXPECT_GT(Turn(loaded.positions[0], loaded.positions[1], loaded.positions[2]), 0.0f);
    for (const Vector3& normal : loaded.normals) {
        EXPECT_EQ(Vector3(0.0f, 0.0f, 1.0f), normal);
    }
}

TEST(SliceCaps, ContoursThatCannotBeFilledGiveNoCap)
{
    // In the bow-tie the first and third edges cross at (0.5, 0.5), which is not a point of the
    // contour.
    const struct
    {
        const char* name;
        std::vector<Point3> points;
    } cases[] = {
        {"two points", {{0.0f, 0.0f, 0.0f}, {1.0f, 0.0f, 0.0f}}},
        // Consecutive duplicates go (the third coincides in the plane, off it by z), two remain.
        {"duplicates", {{0.0f, 0.0f, 0.0f}, {1.0f, 0.0f, 0.0f}, {1.0f, 0.0f, 3.0f}, {1.0f, 0.0f, 0.0f}}},
        {"bow-tie", {{0.0f, 0.0f, 0.0f}, {1.0f, 1.0f, 0.0f}, {1.0f, 0.0f, 0.0f}, {0.0f, 1.0f, 0.0f}}},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(nullptr, Cap(c.points)) << c.name;
    }
}

TEST(SliceCaps, FigureEightMovesTheLaterTouchingPoint)
{
    // Visited from the last point: (1, 1) is met at the end of the list first, so its earlier twin moves.
    const auto cap = Cap({{0.0f, 0.0f, 0.0f},
                          {2.0f, 0.0f, 0.0f},
                          {1.0f, 1.0f, 0.0f},
                          {2.0f, 2.0f, 0.0f},
                          {0.0f, 2.0f, 0.0f},
                          {1.0f, 1.0f, 0.0f}});
    ASSERT_TRUE(cap);
    // The cast is unchecked and relies on Triangulate returning this type. A triangle is read as x
    // and y per corner, in double: the float nearest to 1.00001 would not equal 1.0 + 1e-5 below.
    const auto& triangles = static_cast<const slice::internal::Poly2TriGeometrySource&>(*cap).GetPlaneTriangles();
    bool moved = false;
    bool original = false;
    for (const auto& triangle : triangles) {
        for (int corner = 0; corner < 3; ++corner) {
            moved = moved || (triangle[2 * corner] == 1.0 + 1e-5 && triangle[2 * corner + 1] == 1.0 + 1e-5);
            original = original || (triangle[2 * corner] == 1.0 && triangle[2 * corner + 1] == 1.0);
        }
    }
    EXPECT_TRUE(moved);
    EXPECT_TRUE(original);
}

TEST(SliceCaps, FigureEightFarOutOrAtInfinityEnds)
{
    // Beyond about 1e11 a step of 1e-5 leaves a double unchanged; the cap job must still end.
    const float inf = std::numeric_limits<float>::infinity();
    // Near 3e12 neighbouring doubles lie about 0.0005 apart, so adding 1e-5 gives the same number
    // back and the twins cannot be parted that way.
    const struct
    {
        const char* name;
        float scale;
        bool capped;
    } cases[] = {{"far out", 3e12f, true}, {"at infinity", inf, false}};
    for (const auto& c : cases) {
        // The detached thread shares ownership of the promise and captures the scale by value, so
        // both stay valid if the wait below times out and the test returns first. Joining would
        // hang on a job that never ends.
        auto done = std::make_shared<std::promise<bool>>();
        std::future<bool> capped = done->get_future();
        const float s = c.scale;
        std::thread([done, s] {
            const float zero = s == std::numeric_limits<float>::infinity() ? 1.0f : 0.0f;
            done->set_value(Cap({{zero, zero, 0.0f},
                                 {2.0f * s, zero, 0.0f},
                                 {s, s, 0.0f},
                                 {2.0f * s, 2.0f * s, 0.0f},
                                 {zero, 2.0f * s, 0.0f},
                                 {s, s, 0.0f}}) != nullptr);
        }).detach();
        // Must be an ASSERT: get() on a future that is not ready would block until the job ends.
        ASSERT_EQ(std::future_status::ready, capped.wait_for(std::chrono::seconds(10))) << c.name;
        EXPECT_EQ(c.capped, capped.get()) << c.name;
    }
}

TEST(SliceCaps, ContoursComeOutLastFoundFirst)
{
    // Three lone triangles across z = 0, listed A, B, C in one leaf: each gives one open contour, in order.
    TriangleSoup soup;
    // Each triangle meets z = 0 halfway along two edges, at (x + 0.5, 0) and (x, 0.5); its third
    // edge lies at z = 1. Hence two points and an open contour.
    for (float x : {0.0f, 10.0f, 20.0f}) {
        soup.Add({x, 0.0f, -1.0f}, {x + 1.0f, 0.0f, 1.0f}, {x, 1.0f, 1.0f});
    }
    // The copies still point to edges inside the soup, so the soup and this array must both
    // outlive the slicing.
    auto triangles = soup.Contiguous();
    auto root = slice::internal::OctreeNode::CreateRoot({-1.0f, -1.0f, -1.0f}, {30.0f, 2.0f, 1.0f}, triangles.data(),
                                                        triangles.size());
    const slice::internal::UnboundedCuttingPlane plane(
        vek::Frame<float>(Point3(0.0f, 0.0f, 0.0f), Vector3(1.0f, 0.0f, 0.0f), Vector3(0.0f, 1.0f, 0.0f), 1.0f, 1.0f));
    std::vector<char> visited(triangles.size(), 0);
    auto result = std::make_shared<slice::SliceResult>();
    GeometrySlicer::DoOctree(*root, plane, visited, result, slice::SlicerMode::Contours);
    ASSERT_EQ(3u, result->GetContourCount());
    for (float x : {20.0f, 10.0f, 0.0f}) {
        std::shared_ptr<Contour> contour;
        ASSERT_TRUE(result->GetNextContour(contour));
        EXPECT_FALSE(contour->GetPolyline().IsClosed());
        EXPECT_EQ(2u, contour->GetPointSequence().size());
        // The first point has x or x + 0.5, depending on the contour's direction; the tolerance
        // takes both, and the gaps of 10 keep the contours apart.
        EXPECT_NEAR(x, contour->GetPointSequence()[0][0], 1.0f);
    }
    // A non-null pointer goes in to show that a failed call leaves the argument alone instead of
    // clearing it.
    std::shared_ptr<Contour> untouched =
        std::make_shared<Contour>(std::vector<Point3>{{0, 0, 0}, {1, 0, 0}}, vek::CurveClosed::Open);
    const auto before = untouched;
    EXPECT_FALSE(result->GetNextContour(untouched));
    EXPECT_EQ(before, untouched);
    std::shared_ptr<vek::IGeometrySource> mesh;
    EXPECT_FALSE(result->GetNextMesh(mesh));
    EXPECT_EQ(0u, result->GetMeshCount());
}

TEST(SliceCaps, SmallSinksTakeTheCapInParts)
{
    // A square: two triangles, loaded one at a time into a sink that holds one.
    const auto cap = Cap({{0.0f, 0.0f, 0.0f}, {1.0f, 0.0f, 0.0f}, {1.0f, 1.0f, 0.0f}, {0.0f, 1.0f, 0.0f}});
    ASSERT_TRUE(cap);
    ASSERT_EQ(2u, cap->GetPrimitiveCount());
    using Raw = vek::renderdata::Vec3<float>;
    using vek::renderdata::OutputIterator;
    using vek::renderdata::OutputRange;
    // One vertex more than the sink is told of. The -7 lies outside the square's coordinates, so a
    // write past the third vertex shows up in the last entry.
    std::vector<Raw> positions(4, Raw{-7.0f, -7.0f, -7.0f});
    char* p = reinterpret_cast<char*>(positions.data());
    const vek::GeometrySink sink(1, OutputRange<unsigned int>(), 3,
                                 OutputRange<Raw>(OutputIterator<Raw>(p, 12), OutputIterator<Raw>(p + 36, 12)),
                                 OutputRange<Raw>(), OutputRange<vek::renderdata::Vec2<float>>(),
                                 OutputRange<vek::renderdata::Vec4<unsigned char>>());
    // The same pointer goes to each call: it carries the position from which the next one goes on.
    std::unique_ptr<vek::IInternalGeometryLoadingProgress> progress;
    double area = 0.0;
    for (int call = 0; call < 2; ++call) {
        const vek::GeometryLoadingProgress written = cap->GetGeometry(progress, sink);
        EXPECT_EQ(1u, written.GetPrimitivesLoaded());
        EXPECT_EQ(-7.0f, positions[3].x) << "written past the sink";
        const Point3 a(positions[0].x, positions[0].y, positions[0].z);
        // Each half of the square adds 0.5; a clockwise triangle would subtract instead.
        area += 0.5 * Turn(a, Point3(positions[1].x, positions[1].y, positions[1].z),
                           Point3(positions[2].x, positions[2].y, positions[2].z));
    }
    EXPECT_NEAR(1.0, area, 1e-6);
    EXPECT_EQ(0u, cap->GetGeometry(progress, sink).GetPrimitivesLoaded());
}

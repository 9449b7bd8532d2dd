/*
 * Checks how the slicer cuts lists of geometry sources with a plane into contour polylines or cap
 * meshes, and how it caches a scene subtree per list. Small boxes and spheres with known
 * cross-sections serve as input, so that contour counts, corners and extents can be worked out by
 * hand. The cache is keyed by the sources in their order, is filled by a cut on the application's
 * thread, and may be changed there alone, while cuts may run on other threads. Further tests cover
 * the simplification of raw contour points and the visitor that walks the geometry nodes of a
 * subtree.
 */
#include "VekComponents/GeometrySlicer.h"
#include "VekComponents/GeometryVisitor.h"
#include "VekComponents/internal/ContourPolyline.h"

#include "VekMesh3D/FaceVertexMesh.h"
#include "VekMesh3D/MeshNormals.h"
#include "testsupport/TestMeshes.h"
#include "vek/gfx/GeometrySource.h"
#include "vek/gfx/scenegraph/Geometry.h"
#include "vek/gfx/scenegraph/Subtree.h"
#include "vek/gfxgeometry/CreateRenderData.h"
#include "vek/gfxgeometry/TriangleSourceFVMesh.h"

#include <QRegularExpression>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace {

using VekComponents::GeometrySlicer;
using Sources = GeometrySlicer::GeometrySources;
using PointF = vek::Point<float, 3>;
using PointD = vek::Point<double, 3>;

// Builds a triangle source from the mesh with angle-weighted vertex normals, the form in which the
// slicer takes its input.
std::shared_ptr<vek::IGeometrySource> sourceOf(std::shared_ptr<vek::FaceVertexMesh> mesh)
{
    return vek::TriangleSourceFVMesh::Create(mesh, vek::CreateRenderData(vek::CalculateAngleWeightedNormals(*mesh)));
}

// The box [lower, lower + size] in twelve triangles.
std::shared_ptr<vek::FaceVertexMesh> box(const PointD& lower, double size)
{
    TestSupport::ClosedMeshBuilder builder;
    std::uint32_t corner[8];
    // The bits of i pick the corner: bit 0 the upper x, bit 1 the upper y, bit 2 the upper z.
    // Corner 5 (binary 101) of a unit box at the origin is (1, 0, 1).
    for (int i = 0; i < 8; ++i)
        corner[i] = builder.add(
            PointD(lower[0] + size * (i & 1), lower[1] + size * ((i >> 1) & 1), lower[2] + size * ((i >> 2) & 1)));
    // The corners of a face run counter-clockwise seen from outside. The first face goes (0,0),
    // (0,1), (1,1), (1,0) at the lower z, so its normal points to -z.
    const int faces[6][4] = {{0, 2, 3, 1}, {4, 5, 7, 6}, {0, 1, 5, 4}, {2, 6, 7, 3}, {0, 4, 6, 2}, {1, 3, 7, 5}};
    for (const auto& face : faces) {
        // The split runs from the face's first to its third corner. A horizontal cut therefore
        // also meets the diagonals of the upright faces, giving points such as (0.5, 0, 0.5) in
        // the middle of a side, which the contour has to simplify away.
        builder.triangle(corner[face[0]], corner[face[1]], corner[face[2]]);
        builder.triangle(corner[face[0]], corner[face[2]], corner[face[3]]);
    }
    return builder.finish();
}

// Halfway up a unit box at the origin, so the cut passes through none of its vertices; it crosses
// the box of size 2 as well.
const vek::Plane<double> kZHalf(vek::Vector<double, 3>(0, 0, 1), PointD(0, 0, 0.5));

// A source that delivers the geometry of one of two sources, switchable: shows whether the engine slicer reads
// the geometry again or keeps what it read before.
class SwitchableSource : public vek::IGeometrySource
{
public:
    SwitchableSource(std::shared_ptr<vek::IGeometrySource> first, std::shared_ptr<vek::IGeometrySource> second)
        : m_first(std::move(first)), m_second(std::move(second))
    {
    }
    // Sets the flag and tells nobody, so a reader that has kept the old geometry goes on using it
    // until it reads again.
    void useSecond() { m_useSecond = true; }

    vek::GeometryType GetGeometryType() const override { return current().GetGeometryType(); }
    bool HasSharedVertices() const override { return current().HasSharedVertices(); }
    std::size_t GetUniqueVertexCount() const override { return current().GetUniqueVertexCount(); }
    std::size_t GetPrimitiveCount() const override { return current().GetPrimitiveCount(); }
    vek::GeometryLoadingProgress GetGeometry(std::unique_ptr<vek::IInternalGeometryLoadingProgress>& io_progress,
                                             vek::GeometrySink const& i_sink) const override
    {
        return current().GetGeometry(io_progress, i_sink);
    }
    vek::Flags<vek::VertexAttribute> GetAvailableVertexData() const override
    {
        return current().GetAvailableVertexData();
    }
    vek::Rect<float, 3> GetBounds() const override { return current().GetBounds(); }

private:
    // Every query goes through here, so that type, counts, bounds and geometry come from the same
    // source at any moment.
    const vek::IGeometrySource& current() const { return m_useSecond ? *m_second : *m_first; }

    std::shared_ptr<vek::IGeometrySource> m_first;
    std::shared_ptr<vek::IGeometrySource> m_second;
    bool m_useSecond = false;
};

// Widening a float to double is exact, so expected points written as floats, such as 2.9f, can be
// compared with the results at zero tolerance.
std::vector<PointD> asDouble(const std::vector<PointF>& points)
{
    std::vector<PointD> converted;
    for (const PointF& point : points)
        converted.emplace_back(point[0], point[1], point[2]);
    return converted;
}

// Compares axis by axis. The default tolerance absorbs single-precision rounding in the cut; a
// tolerance of 0 demands equal coordinates.
bool samePoint(const PointD& a, const PointD& b, double tolerance = 1e-5)
{
    return std::abs(a[0] - b[0]) <= tolerance && std::abs(a[1] - b[1]) <= tolerance &&
           std::abs(a[2] - b[2]) <= tolerance;
}

double distanceToSegment(const PointD& p, const PointD& a, const PointD& b)
{
    double ab2 = 0, t = 0;
    for (int i = 0; i < 3; ++i) {
        ab2 += (b[i] - a[i]) * (b[i] - a[i]);
        t += (p[i] - a[i]) * (b[i] - a[i]);
    }
    // The projection is clamped to the segment: for a = (0,0,0), b = (10,0,0) and p = (12,0,0), t
    // is 1.2 before and 1 after, and the distance is 2. A segment of no length would divide by
    // zero, so t = 0 measures to its single point.
    t = ab2 > 0 ? std::clamp(t / ab2, 0.0, 1.0) : 0.0;
    double d2 = 0;
    for (int i = 0; i < 3; ++i)
        d2 += (a[i] + t * (b[i] - a[i]) - p[i]) * (a[i] + t * (b[i] - a[i]) - p[i]);
    return std::sqrt(d2);
}

// A closed outline through the corners, in order: each corner appears once, every other point lies on the
// outline's sides (the contour may start in the middle of a side, and its first point is always kept).
void expectOutline(const GeometrySlicer::Polyline& polyline, const std::vector<PointD>& corners)
{
    // For four corners that means five points, the fifth being the repeated first one, or six when
    // the contour starts in the middle of a side. The fatal assertion also keeps front() and
    // back() from being called on an empty polyline.
    ASSERT_GE(polyline.size(), corners.size() + 1);
    ASSERT_LE(polyline.size(), corners.size() + 2);
    EXPECT_TRUE(samePoint(polyline.front(), polyline.back(), 0.0));
    for (const PointD& corner : corners) {
        // The last point is left out of the count, because it repeats the first and would make a
        // corner at the start count twice.
        EXPECT_EQ(1, std::count_if(polyline.begin(), polyline.end() - 1,
                                   [&](const PointD& point) { return samePoint(point, corner); }))
            << corner[0] << ", " << corner[1] << ", " << corner[2];
    }
    for (const PointD& point : polyline) {
        double nearest = 1e9;
        // The modulo makes the last side run from the last corner back to the first.
        for (std::size_t i = 0; i < corners.size(); ++i)
            nearest = std::min(nearest, distanceToSegment(point, corners[i], corners[(i + 1) % corners.size()]));
        EXPECT_LT(nearest, 1e-5);
    }
}

struct PolylineCase
{
    const char* name;
    std::vector<PointF> points;
    bool closed;
    std::vector<PointF> expected;
};

TEST(ContourPolylineTest, SimplifiesAndClosesAsTheViewsDrawIt)
{
    // A middle point is judged by the length its detour adds over the direct way, with 0.001 as
    // the bound. Open ends less than 3 apart are joined. The two-point row shows both rules: the
    // ends are 1 apart, so the first point is appended, and the turning point stays because going
    // there and back adds 2.
    const std::vector<PolylineCase> cases = {
        {"collinear middle point is dropped", {{0, 0, 0}, {5, 0, 0}, {10, 0, 0}}, false, {{0, 0, 0}, {10, 0, 0}}},
        {"a straight run collapses into one segment",
         {{0, 0, 0}, {2, 0, 0}, {4, 0, 0}, {6, 0, 0}, {10, 0, 0}, {10, 10, 0}},
         false,
         {{0, 0, 0}, {10, 0, 0}, {10, 10, 0}}},
        // 2 * sqrt(25 + 0.11^2) - 10 = 0.00242 > 0.001, and 0.09 gives 0.00162... both stay; 0.06 gives 0.00072.
        {"a bend over 0.001 stays",
         {{0, 0, 0}, {5, 0.11f, 0}, {10, 0, 0}},
         false,
         {{0, 0, 0}, {5, 0.11f, 0}, {10, 0, 0}}},
        {"a bend under 0.001 is dropped", {{0, 0, 0}, {5, 0.06f, 0}, {10, 0, 0}}, false, {{0, 0, 0}, {10, 0, 0}}},
        {"a closed contour ends with its first point once",
         {{0, 0, 0}, {10, 0, 0}, {10, 10, 0}, {0, 10, 0}},
         true,
         {{0, 0, 0}, {10, 0, 0}, {10, 10, 0}, {0, 10, 0}, {0, 0, 0}}},
        {"open ends 2.9 apart are closed",
         {{0, 0, 0}, {10, 0, 0}, {10, 10, 0}, {0, 2.9f, 0}},
         false,
         {{0, 0, 0}, {10, 0, 0}, {10, 10, 0}, {0, 2.9f, 0}, {0, 0, 0}}},
        {"open ends 3.0 apart stay open",
         {{0, 0, 0}, {10, 0, 0}, {10, 10, 0}, {0, 3, 0}},
         false,
         {{0, 0, 0}, {10, 0, 0}, {10, 10, 0}, {0, 3, 0}}},
        {"equal first and last points get no extra point",
         {{0, 0, 0}, {10, 0, 0}, {10, 10, 0}, {0, 0, 0}},
         true,
         {{0, 0, 0}, {10, 0, 0}, {10, 10, 0}, {0, 0, 0}}},
        {"a closing point on the straight path replaces the last one",
         {{0, 0, 0}, {10, 0, 0}, {10, 10, 0}, {10, 20, 0}},
         false,
         {{0, 0, 0}, {10, 0, 0}, {10, 20, 0}}},
        {"two points", {{0, 0, 0}, {1, 0, 0}}, false, {{0, 0, 0}, {1, 0, 0}, {0, 0, 0}}},
        {"one point is no contour", {{1, 2, 3}}, true, {}},
        {"no points", {}, false, {}},
    };
    for (const PolylineCase& c : cases) {
        SCOPED_TRACE(c.name);
        const std::vector<PointD> result = VekComponents::Internal::makeContourPolyline(c.points, c.closed);
        const std::vector<PointD> expected = asDouble(c.expected);
        // A fatal check, since the loop below indexes both vectors by the expected size.
        ASSERT_EQ(expected.size(), result.size());
        for (std::size_t i = 0; i < expected.size(); ++i)
            EXPECT_TRUE(samePoint(expected[i], result[i], 0.0)) << "point " << i;
    }
}

TEST(ContourPolylineTest, ReservesOneMoreThanThePointCount)
{
    const std::vector<PointF> square = {{0, 0, 0}, {10, 0, 0}, {10, 10, 0}, {0, 10, 0}};
    const std::vector<PointD> result = VekComponents::Internal::makeContourPolyline(square, true);
    EXPECT_EQ(5u, result.size());
    EXPECT_GE(result.capacity(), 5u);
}

TEST(GeometrySlicerTest, UnitCubeCutAtHalfHeightGivesOneClosedSquareMappedByTheTransform)
{
    GeometrySlicer slicer;
    const Sources sources = {sourceOf(box(PointD(0, 0, 0), 1.0))};
    // The scale applies first, then the shift: the cut's local corner (1, 1, 0.5) becomes (2, 3,
    // 2) and then (12, 23, 32).
    const vek::Matrix<double> transform =
        vek::Matrix<double>::Translate(10, 20, 30) * vek::Matrix<double>::Scale(2.0, 3.0, 4.0);
    // The plane is given in the sources' own coordinates. After the transform the cube spans z 30
    // to 34, where a plane at z 0.5 would miss it.
    const GeometrySlicer::Contours contours = slicer.generateContour(sources, transform, kZHalf);
    ASSERT_EQ(1u, contours.size());
    expectOutline(contours[0], {PointD(10, 20, 32), PointD(12, 20, 32), PointD(12, 23, 32), PointD(10, 23, 32)});
    EXPECT_NE(nullptr, slicer.findCachedSubtree(sources)) << "a first cut fills the cache";
}

TEST(GeometrySlicerTest, EachSourceOfTheListIsCut)
{
    GeometrySlicer slicer;
    const Sources sources = {sourceOf(box(PointD(0, 0, 0), 1.0)), sourceOf(box(PointD(5, 0, 0), 1.0)),
                             sourceOf(TestSupport::icosphere(1.0, 2, {0.0, 0.0, 10.0}))};
    // The plane at 0.5 meets both boxes but not the sphere, which spans z 9 to 11, hence two
    // contours. The plane at z 10 below meets the sphere alone.
    EXPECT_EQ(2u, slicer.generateContour(sources, vek::Matrix<double>(), kZHalf).size());
    const vek::Plane<double> throughSphere(vek::Vector<double, 3>(0, 0, 1), PointD(0, 0, 10));
    const GeometrySlicer::Contours sphere = slicer.generateContour(sources, vek::Matrix<double>(), throughSphere);
    ASSERT_EQ(1u, sphere.size());
    EXPECT_TRUE(samePoint(sphere[0].front(), sphere[0].back(), 0.0));
    for (const PointD& point : sphere[0])
        EXPECT_NEAR(10.0, point[2], 1e-5);
}

TEST(GeometrySlicerTest, KeyNamesTheSourcesInOrderAndClearingOneListKeepsTheOther)
{
    const auto a = sourceOf(box(PointD(0, 0, 0), 1.0));
    const auto b = sourceOf(box(PointD(5, 0, 0), 1.0));
    const QString ab = GeometrySlicer::getGeometryKey({a, b});
    EXPECT_NE(ab, GeometrySlicer::getGeometryKey({b, a}));
    EXPECT_TRUE(QRegularExpression("^\\[[0-9a-f]{16}\\]\\[[0-9a-f]{16}\\]$").match(ab).hasMatch()) << ab.toStdString();
    // The key holds, per source, its address as 16 hexadecimal digits padded with zeros and set in
    // brackets. That makes 18 characters a source, so the first 18 name a.
    EXPECT_EQ(QString("[%1]").arg(quint64(reinterpret_cast<std::uintptr_t>(a.get())), 16, 16, QChar('0')), ab.left(18));
    EXPECT_EQ(QString(), GeometrySlicer::getGeometryKey({}));

    GeometrySlicer slicer;
    // Order is part of the key, so the same two sources make two separate entries, and clearing
    // one must leave the other.
    slicer.createCache({a, b});
    slicer.createCache({b, a});
    slicer.clearCache({a, b});
    EXPECT_EQ(nullptr, slicer.findCachedSubtree({a, b}));
    EXPECT_NE(nullptr, slicer.findCachedSubtree({b, a}));
    slicer.clearCache();
    EXPECT_EQ(nullptr, slicer.findCachedSubtree({b, a}));
}

TEST(GeometrySlicerTest, CreatingTheCacheTwiceBuildsOneSubtreeOfOneNodePerSource)
{
    const auto a = sourceOf(box(PointD(0, 0, 0), 1.0));
    const auto b = sourceOf(box(PointD(5, 0, 0), 1.0));
    GeometrySlicer slicer;
    slicer.createCache({a, b});
    const auto subtree = slicer.findCachedSubtree({a, b});
    ASSERT_NE(nullptr, subtree);
    slicer.createCache({a, b});
    // The same pointer shows that the second call kept the existing entry; a rebuilt subtree would
    // be a different object, as the first is still held here.
    EXPECT_EQ(subtree, slicer.findCachedSubtree({a, b}));

    std::vector<const vek::IGeometrySource*> drawn;
    VekComponents::GeometryVisitor visitor([&](vek::scenegraph::Geometry& node) {
        // Nodes draw and pick with the same source, so picking hits the geometry that is shown.
        EXPECT_EQ(node.GetGeometrySource(), node.GetPickingGeometry());
        drawn.push_back(node.GetGeometrySource().get());
    });
    // The lookup hands out a const subtree, while Accept needs a mutable one. The visitor here
    // merely reads the nodes.
    std::const_pointer_cast<vek::scenegraph::Subtree>(subtree)->Accept(visitor);
    EXPECT_EQ((std::vector<const vek::IGeometrySource*>{a.get(), b.get()}), drawn);
}

TEST(GeometrySlicerTest, ClearingANeverCachedListStillResetsTheEngineSlicer)
{
    const auto small = sourceOf(box(PointD(0, 0, 0), 1.0));
    const auto large = sourceOf(box(PointD(0, 0, 0), 2.0));
    // Starts with the box of size 1 and can switch to the one of size 2; the largest x of the
    // contour tells which of them was cut.
    const auto switchable = std::make_shared<SwitchableSource>(small, large);
    const Sources sources = {switchable};
    GeometrySlicer slicer;
    // Cuts the same list with the same plane on each call and returns the largest x found, or 0 if
    // there is no contour.
    const auto extent = [&] {
        const GeometrySlicer::Contours contours = slicer.generateContour(sources, vek::Matrix<double>(), kZHalf);
        double maxX = 0;
        for (const auto& polyline : contours)
            for (const PointD& point : polyline)
                maxX = std::max(maxX, point[0]);
        return maxX;
    };
    EXPECT_NEAR(1.0, extent(), 1e-5);
    switchable->useSecond();
    EXPECT_NEAR(1.0, extent(), 1e-5) << "the engine keeps the slicing data of its nodes";
    // The list {small} has no entry, since the cached one holds the switchable source. The cached
    // subtree therefore stays, and the new extent comes from the engine slicer's reset.
    slicer.clearCache({small});
    EXPECT_NEAR(2.0, extent(), 1e-5) << "the reset made the engine read the geometry again";
}

TEST(GeometrySlicerTest, MeshesAreOneParentlessNodePerCapCarryingTheTransform)
{
    GeometrySlicer slicer;
    const Sources sources = {sourceOf(box(PointD(0, 0, 0), 1.0)), sourceOf(box(PointD(5, 0, 0), 1.0))};
    const vek::Matrix<double> transform = vek::Matrix<double>::Translate(1, 2, 3);
    const auto nodes = slicer.generateMesh(sources, transform, kZHalf);
    ASSERT_EQ(2u, nodes.size());
    for (const auto& node : nodes) {
        EXPECT_EQ(nullptr, node->GetParent());
        // Unlike contours, whose points come back already mapped, a cap leaves its points as cut
        // and carries the transform on its node, converted to single precision.
        EXPECT_EQ(vek::Matrix<float>(transform), node->GetTransform());
        const auto geometry = std::dynamic_pointer_cast<vek::scenegraph::Geometry>(node);
        ASSERT_NE(nullptr, geometry);
        ASSERT_NE(nullptr, geometry->GetGeometrySource());
        EXPECT_EQ(geometry->GetGeometrySource(), geometry->GetPickingGeometry());
        EXPECT_GE(geometry->GetGeometrySource()->GetPrimitiveCount(), 2u) << "a square cap is at least two triangles";
    }
    // The boxes end at z 1, so a plane at z 7 cuts nothing and the result is an empty list rather
    // than nodes without triangles.
    EXPECT_TRUE(
        slicer.generateMesh(sources, transform, vek::Plane<double>(vek::Vector<double, 3>(0, 0, 1), PointD(0, 0, 7)))
            .empty());
    // Contours after caps: the mode is set again for every cut.
    EXPECT_EQ(2u, slicer.generateContour(sources, transform, kZHalf).size());
}

TEST(GeometrySlicerTest, CutsFromSeveralThreadsDoNotInterleave)
{
    GeometrySlicer slicer;
    const Sources first = {sourceOf(box(PointD(0, 0, 0), 1.0))};
    // The sphere is centred on the cutting plane and gives a single contour, just as the box does,
    // so any other count in a worker points to mixed-up cuts.
    const Sources second = {sourceOf(TestSupport::icosphere(1.0, 3, {0.0, 0.0, 0.5}))};
    // Both entries are made before the threads start, because the cache may be filled only on the
    // application's thread.
    slicer.createCache(first);
    slicer.createCache(second);
    std::vector<std::thread> threads;
    // One slot per thread, sized beforehand, so the workers write without a lock and without the
    // vector moving its elements. The totals are read after the joins.
    std::vector<int> failures(4, 0);
    for (int t = 0; t < 4; ++t) {
        // The thread number is captured by value, because the loop goes on changing t while the
        // threads run.
        threads.emplace_back([&, t] {
            for (int i = 0; i < 20; ++i) {
                // Odd threads cut the box and even ones the sphere.
                const auto contours = slicer.generateContour(t % 2 ? first : second, vek::Matrix<double>(), kZHalf);
                if (contours.size() != 1)
                    ++failures[t];
                // Thread 0 alternates contours with caps, so the slicer's output mode changes
                // while the other threads ask for contours.
                if (t == 0 && slicer.generateMesh(first, vek::Matrix<double>(), kZHalf).size() != 1)
                    ++failures[t];
            }
        });
    }
    for (std::thread& thread : threads)
        thread.join();
    EXPECT_EQ((std::vector<int>{0, 0, 0, 0}), failures);
}

// Scene nodes must end on the thread that made them, and only the application's thread drops cached entries: a
// worker that met a list not cached used to cache a subtree of its nodes, which the application thread then
// destroyed, unregistering them from its own task queue and leaking the worker's.
TEST(GeometrySlicerTest, AListNotCachedIsCutOffTheApplicationThreadWithoutFillingTheCache)
{
    GeometrySlicer slicer;
    const Sources sources = {sourceOf(box(PointD(0, 0, 0), 1.0))};
    std::size_t contours = 0;
    std::size_t caps = 0;
    // Starts as true, so the false expected below must have been written by the worker.
    bool cachedAfterTheCuts = true;
    std::thread worker([&] {
        contours = slicer.generateContour(sources, vek::Matrix<double>(), kZHalf).size();
        caps = slicer.generateMesh(sources, vek::Matrix<double>(), kZHalf).size();
        cachedAfterTheCuts = slicer.findCachedSubtree(sources) != nullptr;
    });
    // The join comes before the checks, as the worker writes these locals through references.
    worker.join();
    EXPECT_EQ(1u, contours);
    EXPECT_EQ(1u, caps);
    EXPECT_FALSE(cachedAfterTheCuts);
    EXPECT_EQ(nullptr, slicer.findCachedSubtree(sources));

    // A cut on the application's thread fills the cache, and the worker's next cut uses that entry.
    EXPECT_EQ(1u, slicer.generateContour(sources, vek::Matrix<double>(), kZHalf).size());
    const auto cached = slicer.findCachedSubtree(sources);
    ASSERT_NE(nullptr, cached);
    std::thread again([&] { contours = slicer.generateContour(sources, vek::Matrix<double>(), kZHalf).size(); });
    again.join();
    EXPECT_EQ(1u, contours);
    // The entry is still the same object, so the worker's cut neither replaced nor dropped it.
    EXPECT_EQ(cached, slicer.findCachedSubtree(sources));
}

TEST(GeometryVisitorTest, WalksNestedSubtreesDepthFirstAndSurvivesNodesLeavingTheTree)
{
    const auto root = vek::scenegraph::Subtree::Create();
    const auto inner = vek::scenegraph::Subtree::Create();
    std::vector<std::shared_ptr<vek::IGeometrySource>> sources;
    for (int i = 0; i < 4; ++i)
        sources.push_back(sourceOf(box(PointD(i, 0, 0), 1.0)));
    // The returned pointer is a temporary; from here on the parent keeps the node alive.
    vek::scenegraph::Geometry::Create(sources[0], nullptr)->SetParent(root);
    inner->SetParent(root);
    vek::scenegraph::Geometry::Create(sources[1], nullptr)->SetParent(inner);
    vek::scenegraph::Geometry::Create(sources[2], nullptr)->SetParent(inner);
    vek::scenegraph::Geometry::Create(sources[3], nullptr)->SetParent(root);

    std::vector<const vek::IGeometrySource*> order;
    VekComponents::GeometryVisitor visitor([&](vek::scenegraph::Geometry& node) {
        order.push_back(node.GetGeometrySource().get());
        // Detaches the node while its parent is being walked. A walk that relied on the removed
        // element to find the next one would skip nodes or break.
        node.SetParent(nullptr);
    });
    root->Accept(visitor);
    // Children come in the order they were attached, and the inner subtree is finished before its
    // next sibling: 0, then 1 and 2, then 3. The vector of sources keeps these addresses valid
    // after the nodes are gone.
    EXPECT_EQ((std::vector<const vek::IGeometrySource*>{sources[0].get(), sources[1].get(), sources[2].get(),
                                                        sources[3].get()}),
              order);
    EXPECT_EQ(1, std::distance(root->begin(), root->end())) << "only the inner subtree is left";

    int visits = 0;
    // Replaces the callback, so the second walk counts nodes without detaching them. Of the first
    // tree only the empty inner subtree is left, hence the one visit is the node added next.
    visitor.setVisitorFunction([&](vek::scenegraph::Geometry&) { ++visits; });
    vek::scenegraph::Geometry::Create(sources[0], nullptr)->SetParent(inner);
    root->Accept(visitor);
    EXPECT_EQ(1, visits);
}

using GeometrySlicerDeathTest = ::testing::Test;

TEST(GeometrySlicerDeathTest, CacheChangesOffTheApplicationThreadAreFatal)
{
    const Sources sources = {sourceOf(box(PointD(0, 0, 0), 1.0))};
    // The slicer is made and destroyed on the calling thread and just the operation runs on the
    // worker, so the fatal message can be put down to that operation.
    const auto onWorker = [&](auto operation) {
        GeometrySlicer slicer;
        std::thread worker([&] { operation(slicer); });
        worker.join();
    };
    // A death test runs its statement in a child process, so the abort does not end the test run.
    // The text is a regular expression, which is why parentheses and full stops are escaped.
    EXPECT_DEATH(onWorker([&](GeometrySlicer& s) { s.createCache(sources); }),
                 "GeometrySlicer: cache for geometry slicer should be created only in application's thread \\(UI "
                 "thread\\)\\.");
    EXPECT_DEATH(onWorker([&](GeometrySlicer& s) { s.clearCache(sources); }),
                 "GeometrySlicer: cache for geometry slicer should be destroyed only in application's thread \\(UI "
                 "thread\\)\\.");
    EXPECT_DEATH(onWorker([](GeometrySlicer& s) { s.clearCache(); }),
                 "GeometrySlicer: cache for geometry slicer should be destroyed only in application's thread");
}

} // namespace

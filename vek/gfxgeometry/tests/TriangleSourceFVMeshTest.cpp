/*
 * Exercises how a mesh with a per-vertex or per-corner normal layer is handed out piece by piece
 * to sinks of limited size. A progress object, created by the source and passed back on later
 * calls, carries the state between them. Sinks without indices receive triangles in mesh order,
 * while limited indexed sinks receive segments grown from seed triangles, which an estimate can
 * prepare ahead of the write. Seeds may come from std::rand, so the tests that depend on them fix
 * its state first. Sentinel values in the sinks show where nothing was written.
 */
#include "vek/gfxgeometry/TriangleSourceFVMesh.h"
#include "vek/gfxgeometry/TriangleRegionGrowProgress.h"

#include "Fixtures.h"

#include "testsupport/TestMeshes.h"
#include "testsupport/gl/FakeGL.h"

#include <vek/gfx/Device.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <limits>
#include <vector>

namespace {

using namespace vek;
using GeometrySourcesTests::CornerNormals;
using GeometrySourcesTests::ExpectedTriangles;
using GeometrySourcesTests::MessageOf;
using GeometrySourcesTests::Sorted;
using GeometrySourcesTests::VertexNormals;
using renderdata::OutputIterator;
using renderdata::OutputRange;
using renderdata::Vec2;
using renderdata::Vec3;
using renderdata::Vec4;

// Stands for no limit: the largest size_t value.
constexpr std::size_t kAll = std::numeric_limits<std::size_t>::max();

// A sheet of 2 triangles over 4 points, plus 20 points no triangle refers to, 24 in all. It tells
// code that counts the mesh's points from code that counts the points in use.
std::shared_ptr<FaceVertexMesh> WithUnusedPoints()
{
    auto mesh = TestSupport::gridSheet(1, 1);
    for (int extra = 0; extra < 20; ++extra)
        mesh->AddPoint({float(extra), -1.0f, 2.0f});
    return mesh;
}

// The first two triangles name one vertex twice, so they have two distinct vertices but still
// three corners.
std::shared_ptr<FaceVertexMesh> WithRepeatedVertices()
{
    auto mesh = std::make_shared<FaceVertexMesh>();
    for (int point = 0; point < 5; ++point)
        mesh->AddPoint({float(point), float(point % 2), 0.0f});
    mesh->AddTriangle(0, 0, 1);
    mesh->AddTriangle(2, 3, 3);
    mesh->AddTriangle(1, 2, 4);
    return mesh;
}

// A mesh with the name that failure messages show for it.
struct NamedMesh
{
    char const* name;
    std::shared_ptr<FaceVertexMesh> mesh;
};

// Shapes that are closed, open, degenerate or empty; the empty one has neither points nor
// triangles.
std::vector<NamedMesh> Meshes()
{
    return {{"cube", TestSupport::boxMesh({1.0, 2.0, 3.0})}, {"icosphere", TestSupport::icosphere(1.0, 2)},
            {"grid sheet", TestSupport::gridSheet(6, 5)},    {"unused points", WithUnusedPoints()},
            {"repeated vertex", WithRepeatedVertices()},     {"empty", std::make_shared<FaceVertexMesh>()}};
}

// The order matters to callers: element 0 holds normals per vertex and can share vertices, element
// 1 holds them per corner and cannot.
std::vector<std::shared_ptr<TriangleSourceFVMesh>> SourcesOf(std::shared_ptr<FaceVertexMesh> const& ip_mesh)
{
    return {TriangleSourceFVMesh::Create(ip_mesh, CreateRenderData(VertexNormals(*ip_mesh))),
            TriangleSourceFVMesh::Create(ip_mesh, CreateRenderData(CornerNormals(*ip_mesh)))};
}

// Every generated mesh, per-vertex and per-corner, under every limit, interleaved and in separate arrays:
// each triangle arrives once, with its positions and normals, and no call writes outside its sink.
TEST(TriangleSourceFVMesh, EngineLoadLoopDeliversEveryTriangleOnce)
{
    // Seed choice draws from std::rand, so a fixed state makes a failure repeatable.
    std::srand(1);
    struct Limits
    {
        std::size_t primitives;
        std::size_t vertices;
    };
    // Three vertices are the least that hold a triangle; 5 leaves two slots over after one
    // unshared triangle. The pair 7/8 sets both limits at once, and with unshared vertices the
    // vertex limit acts first: 8 / 3 gives 2 triangles, not 7.
    Limits const limits[] = {{kAll, kAll}, {1, kAll}, {7, kAll}, {100, kAll}, {kAll, 3}, {kAll, 5}, {7, 8}};
    for (NamedMesh const& named : Meshes())
        for (auto const& source : SourcesOf(named.mesh))
            for (Limits const& limit : limits)
                for (bool const interleaved : {true, false}) {
                    TestGL::LoadLimits loadLimits;
                    loadLimits.primitivesPerCall = limit.primitives;
                    loadLimits.verticesPerCall = limit.vertices;
                    loadLimits.interleaved = interleaved;
                    TestGL::LoadResult const result = TestGL::LoadTriangles(*source, loadLimits);
                    std::string const what =
                        std::string(named.name) + (source->HasSharedVertices() ? " per vertex" : " per corner") +
                        ", limits " + std::to_string(limit.primitives) + "/" + std::to_string(limit.vertices) +
                        (interleaved ? " interleaved" : " separate");
                    EXPECT_EQ("", result.breach) << what;
                    // Segments need not follow mesh order, so only the sorted triangles can be
                    // compared. A lost or doubled triangle still shows as a difference.
                    EXPECT_EQ(ExpectedTriangles(*source), Sorted(result.triangles)) << what;
                }
}

// Provides a device over a fake OpenGL context, so buffers can be filled and inspected without a
// real one.
class TriangleSourceGeometryBufferTest : public ::testing::Test
{
protected:
    TriangleSourceGeometryBufferTest()
        : mp_device(Device::Create(std::make_unique<TestGL::FakeDeviceContext>(m_gl, GLVersion(3, 2, false)))),
          m_user(mp_device->GetContext())
    {
    }

    // The order of these three members is needed: the device is built on m_gl and the context user
    // on the device. Destruction runs in reverse, so the context user goes first and m_gl last.
    TestGL::FakeGL m_gl;
    std::shared_ptr<Device> mp_device;
    ScopedContextUser m_user;
};

TEST_F(TriangleSourceGeometryBufferTest, GeometryBufferLoadsEveryTriangleOnce)
{
    std::srand(2);
    for (NamedMesh const& named : Meshes())
        for (auto const& source : SourcesOf(named.mesh)) {
            TestGL::LoadResult const result = TestGL::LoadTrianglesThroughGeometryBuffer(*source, mp_device, m_gl);
            std::string const what =
                std::string(named.name) + (source->HasSharedVertices() ? " per vertex" : " per corner");
            EXPECT_EQ("", result.breach) << what;
            EXPECT_EQ(ExpectedTriangles(*source), Sorted(result.triangles)) << what;
        }
}

// A sink over plain arrays: positions and normals at stride 12, indices when asked.
struct Sink
{
    // Each array gets one vertex or one index triple more than the limits allow, filled with a
    // sentinel: -7 for floats, 12345 for indices. With 12 primitives the indices at 36 to 38 lie
    // past the limit and must keep 12345. Without indexing the array stays empty, which Get takes
    // as the sign to offer no index range.
    Sink(std::size_t i_maxPrimitives, std::size_t i_maxVertices, bool i_indexed)
        : positions(3 * i_maxVertices + 3, -7.0f), normals(3 * i_maxVertices + 3, -7.0f),
          indices(i_indexed ? 3 * i_maxPrimitives + 3 : 0, 12345u), maxPrimitives(i_maxPrimitives),
          maxVertices(i_maxVertices)
    {
    }

    // The ranges point into this object's vectors, so the Sink must outlive the result and its
    // vectors must not be resized. They end at the stated limits and leave the sentinel slots
    // outside. A vertex takes 12 bytes, three floats of 4, and so does a triangle's index triple.
    GeometrySink Get()
    {
        auto const range = [&](std::vector<float>& io_values) {
            char* const begin = reinterpret_cast<char*>(io_values.data());
            return OutputRange<Vec3<float>>(OutputIterator<Vec3<float>>(begin, 12),
                                            OutputIterator<Vec3<float>>(begin + 12 * maxVertices, 12));
        };
        OutputRange<unsigned int> indexRange;
        if (!indices.empty())
            indexRange = OutputRange<unsigned int>(
                OutputIterator<unsigned int>(reinterpret_cast<char*>(indices.data()), 4),
                OutputIterator<unsigned int>(reinterpret_cast<char*>(indices.data()) + 12 * maxPrimitives, 4));
        return GeometrySink(maxPrimitives, indexRange, maxVertices, range(positions), range(normals),
                            OutputRange<Vec2<float>>(), OutputRange<Vec4<unsigned char>>());
    }

    std::vector<float> Position(std::size_t i_vertex) const
    {
        return {positions[3 * i_vertex], positions[3 * i_vertex + 1], positions[3 * i_vertex + 2]};
    }

    std::vector<float> positions;
    std::vector<float> normals;
    std::vector<unsigned int> indices;
    std::size_t maxPrimitives;
    std::size_t maxVertices;
};

// The mesh position of one triangle corner, in the same form as Sink::Position, so the two compare
// directly.
std::vector<float> PointOf(FaceVertexMesh const& i_mesh, std::size_t i_triangle, std::size_t i_corner)
{
    Point<float, 3> const& point = i_mesh.GetPoint(i_mesh.GetTriangle(i_triangle).GetVertexIndex(i_corner));
    return {point[0], point[1], point[2]};
}

TEST(TriangleSourceFVMesh, WholeIndexedWriteKeepsTheMeshOwnIndices)
{
    auto const mesh = TestSupport::boxMesh({1.0, 1.0, 1.0});
    auto const source = TriangleSourceFVMesh::Create(mesh, CreateRenderData(VertexNormals(*mesh)));
    EXPECT_TRUE(source->HasSharedVertices());
    EXPECT_EQ(8u, source->GetUniqueVertexCount());
    std::unique_ptr<IInternalGeometryLoadingProgress> progress;
    // Exactly as large as the box: 12 triangles and 8 points. Everything fits into one call, so
    // there is nothing to resume and progress stays null.
    Sink sink(12, 8, true);
    GeometryLoadingProgress const written = source->GetGeometry(progress, sink.Get());
    EXPECT_EQ(8u, written.GetVerticesLoaded());
    EXPECT_EQ(12u, written.GetPrimitivesLoaded());
    EXPECT_EQ(nullptr, progress);
    for (std::size_t point = 0; point < 8; ++point) {
        Point<float, 3> const& expected = mesh->GetPoint(point);
        EXPECT_EQ((std::vector<float>{expected[0], expected[1], expected[2]}), sink.Position(point));
    }
    for (std::size_t triangle = 0; triangle < 12; ++triangle)
        for (std::size_t corner = 0; corner < 3; ++corner)
            EXPECT_EQ(mesh->GetTriangle(triangle).GetVertexIndex(corner), sink.indices[3 * triangle + corner]);
    // The first index past the 12 * 3 that belong to the box.
    EXPECT_EQ(12345u, sink.indices[36]);
    // Limits of 24 vertices and 12 primitives exceed what the box needs, so the estimate is its
    // true size, 8 and 12. Asking twice shows that an estimate does not count as delivery.
    for (int again = 0; again < 2; ++again) {
        GeometryLoadingProgress const estimate = source->GetEstimatedProgress(progress, true, 24, 12);
        EXPECT_EQ(8u, estimate.GetVerticesLoaded());
        EXPECT_EQ(12u, estimate.GetPrimitivesLoaded());
    }
}

TEST(TriangleSourceFVMesh, UnindexedSinksTakeTrianglesInMeshOrder)
{
    auto const mesh = TestSupport::gridSheet(6, 5); // 60 triangles
    for (auto const& source : SourcesOf(mesh)) {
        std::unique_ptr<IInternalGeometryLoadingProgress> progress;
        std::size_t const m = 7;
        // Nine calls of 7 triangles offer room for 63, so the last one is partial: it starts at
        // triangle 56 and delivers 4 triangles with 12 vertices.
        for (std::size_t call = 1; call <= 9; ++call) {
            Sink sink(m, 3 * m, false);
            GeometryLoadingProgress const written = source->GetGeometry(progress, sink.Get());
            std::size_t const first = (call - 1) * m;
            std::size_t const end = std::min<std::size_t>(call * m, 60);
            ASSERT_EQ(end - first, written.GetPrimitivesLoaded()) << call;
            // Without indices no vertex can be shared, so even the per-vertex source writes three
            // for each triangle.
            EXPECT_EQ(3 * (end - first), written.GetVerticesLoaded());
            for (std::size_t triangle = first; triangle < end; ++triangle)
                for (std::size_t corner = 0; corner < 3; ++corner)
                    EXPECT_EQ(PointOf(*mesh, triangle, corner), sink.Position(3 * (triangle - first) + corner));
        }
        // A call after the last triangle reports zero and leaves the sink as it was.
        Sink after(m, 3 * m, false);
        GeometryLoadingProgress const none = source->GetGeometry(progress, after.Get());
        EXPECT_EQ(0u, none.GetPrimitivesLoaded());
        EXPECT_EQ(0u, none.GetVerticesLoaded());
        EXPECT_EQ(-7.0f, after.positions[0]);
    }
}

// A sink with fewer than three vertex slots per primitive gets whole triangles within its vertices.
TEST(TriangleSourceFVMesh, SequentialWriteStaysWithinTheVertexLimit)
{
    auto const mesh = TestSupport::gridSheet(2, 2);
    auto const source = SourcesOf(mesh)[1];
    std::unique_ptr<IInternalGeometryLoadingProgress> progress;
    // There is room for 4 primitives but only 7 vertices, so 7 / 3 = 2 whole triangles fit. They
    // fill 6 slots, and the seventh, from float 18 on, keeps its sentinel.
    Sink sink(4, 7, false);
    GeometryLoadingProgress const written = source->GetGeometry(progress, sink.Get());
    EXPECT_EQ(6u, written.GetVerticesLoaded());
    EXPECT_EQ(2u, written.GetPrimitivesLoaded());
    EXPECT_EQ(-7.0f, sink.positions[18]);
}

TEST(TriangleSourceFVMesh, EstimatePreparesTheSeedsThatMatchingSegmentsUse)
{
    auto const mesh = TestSupport::icosphere(1.0, 2); // 320 triangles, 162 points
    auto const source = SourcesOf(mesh)[0];
    std::srand(5);
    std::unique_ptr<IInternalGeometryLoadingProgress> progress;
    // The vertex limit comes before the primitive limit here, the reverse of Sink's constructor.
    GeometryLoadingProgress const estimate = source->GetEstimatedProgress(progress, true, 30, 40);
    EXPECT_LE(estimate.GetPrimitivesLoaded(), 40u);
    EXPECT_LE(estimate.GetVerticesLoaded(), 30u);
    // Casting to a reference throws std::bad_cast if the estimate left a progress object of
    // another type. The reference stays valid only while progress keeps that same object.
    auto& grow = dynamic_cast<TriangleRegionGrowProgress&>(*progress);
    ASSERT_FALSE(grow.GetPreparedBatch().empty());
    // Copied now because the write below empties the batch.
    std::uint64_t const firstSeed = grow.GetPreparedBatch().front();
    // An estimate only simulates: no triangle may be marked as processed, or the real write would
    // skip it.
    for (std::size_t index = 0; index < 320; ++index)
        EXPECT_FALSE(grow.GetProcessedFlags().GetValueAt(index));

    // The prepared seeds are used only when the sink's limits equal the estimate, so it is sized
    // from the estimate itself.
    Sink matching(estimate.GetPrimitivesLoaded(), estimate.GetVerticesLoaded(), true);
    GeometryLoadingProgress const written = source->GetGeometry(progress, matching.Get());
    EXPECT_GE(written.GetPrimitivesLoaded(), 1u);
    // The segment ends by its vertex limit: vertices reach the limit minus 2.
    EXPECT_GE(written.GetVerticesLoaded() + 2, estimate.GetVerticesLoaded());
    EXPECT_LE(written.GetVerticesLoaded(), estimate.GetVerticesLoaded());
    // The first vertex written is corner 0 of the first prepared seed, which shows that the batch
    // was used and not a random start.
    EXPECT_EQ(PointOf(*mesh, firstSeed, 0), matching.Position(0));
    EXPECT_TRUE(grow.GetPreparedBatch().empty());
    EXPECT_EQ(written.GetPrimitivesLoaded(), grow.GetWrittenCount());
    // The first two triangles written each take three new vertices, numbered by order of writing
    // and not by the mesh's own point indices.
    EXPECT_EQ((std::vector<unsigned int>{0, 1, 2, 3, 4, 5}),
              std::vector<unsigned int>(matching.indices.begin(), matching.indices.begin() + 6));

    // Other limits: the batch is not used; the seed rule picks from a random start.
    GeometryLoadingProgress const next = source->GetEstimatedProgress(progress, true, 30, 40);
    ASSERT_FALSE(grow.GetPreparedBatch().empty());
    std::srand(11);
    // Repeats the seed rule: take a random triangle and step forward to the first unprocessed one,
    // wrapping from 319 to 0. This ends because the first segment, held to 40 triangles at most,
    // leaves others unprocessed.
    std::size_t start = static_cast<std::size_t>(std::rand()) % 320;
    while (grow.GetProcessedFlags().GetValueAt(start))
        start = (start + 1) % 320;
    // Restores the generator's state, so GetGeometry draws the same number as the prediction
    // above.
    std::srand(11);
    // Three more vertex slots than estimated are enough to make the limits differ.
    Sink other(next.GetPrimitivesLoaded(), next.GetVerticesLoaded() + 3, true);
    source->GetGeometry(progress, other.Get());
    EXPECT_EQ(PointOf(*mesh, start, 0), other.Position(0));
    // A batch that did not match is dropped as well, so its seeds cannot reach a later segment.
    EXPECT_TRUE(grow.GetPreparedBatch().empty());
}

TEST(TriangleSourceFVMesh, EstimateSimulatesOverUnusedPointsAndCountsUsedOnes)
{
    auto const mesh = WithUnusedPoints(); // 24 points, 2 triangles over 4 of them
    auto const source = SourcesOf(mesh)[0];
    std::unique_ptr<IInternalGeometryLoadingProgress> progress;
    // The engine's vertex limit is 3 × 2 = 6, below the 24 points.
    GeometryLoadingProgress const estimate = source->GetEstimatedProgress(progress, true, 6, 2);
    EXPECT_EQ(4u, estimate.GetVerticesLoaded());
    EXPECT_EQ(2u, estimate.GetPrimitivesLoaded());
    // Two triangles over 4 points must have points in common, so growing from a single seed
    // reaches both.
    EXPECT_EQ(1u, dynamic_cast<TriangleRegionGrowProgress&>(*progress).GetPreparedBatch().size());
}

// A triangle that repeats a vertex counts it once, yet the sink must hold three vertices of it.
TEST(TriangleSourceFVMesh, EstimateLeavesRoomForOneWholeTriangle)
{
    // Two triangles with no vertex in common, each with two distinct vertices.
    auto const mesh = std::make_shared<FaceVertexMesh>();
    for (int point = 0; point < 4; ++point)
        mesh->AddPoint({float(point), 0.0f, float(point % 2)});
    mesh->AddTriangle(0, 0, 1);
    mesh->AddTriangle(2, 2, 3);
    auto const source = SourcesOf(mesh)[0];
    std::unique_ptr<IInternalGeometryLoadingProgress> progress;
    // One triangle has only 2 distinct vertices here, but the estimate is raised to 3, since a
    // sink sized to 2 could not take any triangle.
    GeometryLoadingProgress const estimate = source->GetEstimatedProgress(progress, true, 4, 1);
    EXPECT_EQ(3u, estimate.GetVerticesLoaded());
    EXPECT_EQ(1u, estimate.GetPrimitivesLoaded());

    // A segment on a sink without room for one triangle writes nothing.
    Sink tooSmall(1, 2, true);
    GeometryLoadingProgress const none = source->GetGeometry(progress, tooSmall.Get());
    EXPECT_EQ(0u, none.GetVerticesLoaded());
    EXPECT_EQ(0u, none.GetPrimitivesLoaded());
    EXPECT_EQ(-7.0f, tooSmall.positions[0]);
    EXPECT_EQ(12345u, tooSmall.indices[0]);
}

TEST(TriangleSourceFVMesh, CreationAndRuntimeErrors)
{
    auto const mesh = TestSupport::gridSheet(1, 1);
    VIRenderLayerContainer const vertexLayers = CreateRenderData(VertexNormals(*mesh));
    TIRenderLayerContainer const cornerLayers = CreateRenderData(CornerNormals(*mesh));
    // The two Create overloads word this error differently, so each text is checked separately.
    EXPECT_EQ("No mesh data passed to geometry source.",
              MessageOf<std::invalid_argument>([&] { TriangleSourceFVMesh::Create(nullptr, vertexLayers); }));
    EXPECT_EQ("No meshdata passed to geometry source.",
              MessageOf<std::invalid_argument>([&] { TriangleSourceFVMesh::Create(nullptr, cornerLayers); }));
    EXPECT_EQ("No mesh passed to geometry source.",
              MessageOf<std::invalid_argument>([&] { TriangleSourceFVMesh(nullptr, vertexLayers, nullopt); }));
    EXPECT_EQ("No render data passed to geometry source.",
              MessageOf<std::invalid_argument>([&] { TriangleSourceFVMesh(mesh, nullopt, nullopt); }));

    auto const source = TriangleSourceFVMesh::Create(mesh, cornerLayers);
    EXPECT_FALSE(source->HasSharedVertices());
    // Corners are not shared, so each counts as a vertex: 2 triangles * 3 = 6.
    EXPECT_EQ(6u, source->GetUniqueVertexCount());
    EXPECT_EQ(VertexAttribute::Position3D | VertexAttribute::Normal, source->GetAvailableVertexData());
    EXPECT_EQ(GeometryType::Triangles, source->GetGeometryType());
    std::unique_ptr<IInternalGeometryLoadingProgress> progress;
    Sink sink(2, 6, false);
    GeometrySink const base = sink.Get();
    float scalars[6];
    // Takes over the ranges of a sink the source can fill and adds a scalar range, which it has no
    // data for. The extra request alone must cause the refusal.
    GeometrySink const withScalars(2, OutputRange<unsigned int>(), 6, base.GetPosition3D(), base.GetNormal(),
                                   OutputRange<Vec2<float>>(), OutputRange<Vec4<unsigned char>>(),
                                   OutputRange<float>(OutputIterator<float>(reinterpret_cast<char*>(scalars), 4),
                                                      OutputIterator<float>(reinterpret_cast<char*>(scalars + 6), 4)));
    EXPECT_EQ("requested vertex attributes not available from this source",
              MessageOf<std::invalid_argument>([&] { source->GetGeometry(progress, withScalars); }));
    // The refused call must not leave a progress object behind.
    EXPECT_EQ(nullptr, progress);
    // The true argument asks for shared vertices, which a per-corner source cannot provide.
    EXPECT_EQ("asking for shared vertices but I ain't got none!",
              MessageOf<std::logic_error>([&] { source->GetEstimatedProgress(progress, true, 6, 2); }));

    // A layer of the wrong size is named before anything is written.
    auto const short1 =
        TriangleSourceFVMesh::Create(mesh, CreateRenderData(CornerNormals(*TestSupport::gridSheet(1, 2))));
    // The layer was made for a sheet of 4 triangles but is paired with one of 2. Creation accepts
    // the pair; the mismatch is reported by GetGeometry.
    EXPECT_EQ("The normal layer holds 4 entries for 2 triangles",
              MessageOf<std::invalid_argument>([&] { short1->GetGeometry(progress, sink.Get()); }));
    // The same check for a per-vertex layer, which is measured against points: 24 normals for a
    // mesh of 4.
    auto const short2 = TriangleSourceFVMesh::Create(mesh, CreateRenderData(VertexNormals(*WithUnusedPoints())));
    Sink indexed(2, 4, true);
    EXPECT_EQ("The normal layer holds 24 entries for 4 points",
              MessageOf<std::invalid_argument>([&] { short2->GetGeometry(progress, indexed.Get()); }));
    // The sentinels are intact, so the refused calls wrote no positions.
    EXPECT_EQ(-7.0f, sink.positions[0]);
    EXPECT_EQ(-7.0f, indexed.positions[0]);

    // A progress object of another kind is refused, not misread.
    std::unique_ptr<IInternalGeometryLoadingProgress> foreign = std::make_unique<TrianglesWrittenProgress>();
    EXPECT_EQ("io_progress was not made by this geometry source",
              MessageOf<std::invalid_argument>([&] { source->GetGeometry(foreign, sink.Get()); }));

    // Built directly, with a valid layer that is then removed through the accessor. The
    // constructor's check has already passed, so the absence must be noticed when the attributes
    // are asked for.
    TriangleSourceFVMesh emptied(mesh, vertexLayers, nullopt);
    emptied.GetVIRenderData().reset();
    EXPECT_EQ("No render data contained in triangle source",
              MessageOf<std::runtime_error>([&] { emptied.GetAvailableVertexData(); }));
}

} // namespace

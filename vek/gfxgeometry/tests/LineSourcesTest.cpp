/*
 * Checks two sources of line geometry: one draws a separate segment along each normal of a mesh,
 * the other turns a polyline into a connected strip. A load fills the sink it is given and keeps
 * its position in a progress object owned by the caller, so handing the same object to the next
 * call continues where the last one stopped. Sinks are therefore fresh for each call, while the
 * progress lives across calls. Segments cost two vertices each and a strip costs one more than its
 * lines, which decides how much fits into a small sink.
 */
#include "vek/gfxgeometry/LineSegmentSourceHedgehog.h"
#include "vek/gfxgeometry/LineStripSourcePolyline3f.h"

#include "Fixtures.h"

#include "testsupport/TestMeshes.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

using namespace vek;
using GeometrySourcesTests::CornerNormals;
using GeometrySourcesTests::MessageOf;
using GeometrySourcesTests::VertexNormals;
using renderdata::OutputIterator;
using renderdata::OutputRange;
using renderdata::Vec2;
using renderdata::Vec3;
using renderdata::Vec4;

using Floats = std::vector<float>;

// Positions, normals and scalars in plain arrays; unwritten values stay -7.
struct LineSink
{
    // Each array has room for one vertex beyond the limit. That spare vertex is never offered to
    // the source, so a changed value there means a write past the limit.
    LineSink(std::size_t i_maxPrimitives, std::size_t i_maxVertices, bool i_scalars = false, bool i_colors = false)
        : positions(3 * i_maxVertices + 3, -7.0f), normals(3 * i_maxVertices + 3, -7.0f),
          scalars(i_maxVertices + 1, -7.0f), colors(i_maxVertices + 1, 0u), maxPrimitives(i_maxPrimitives),
          maxVertices(i_maxVertices), withScalars(i_scalars), withColors(i_colors)
    {
    }

    // The returned sink points into these vectors, so this object has to outlive it. An empty
    // range stands for an attribute that is not requested, which is how the scalar and color
    // switches work. The ranges end at maxVertices, short of the spare vertex.
    GeometrySink Get()
    {
        auto const range = [&](Floats& io_values) {
            char* const begin = reinterpret_cast<char*>(io_values.data());
            return OutputRange<Vec3<float>>(OutputIterator<Vec3<float>>(begin, 12),
                                            OutputIterator<Vec3<float>>(begin + 12 * maxVertices, 12));
        };
        char* const scalarBegin = reinterpret_cast<char*>(scalars.data());
        char* const colorBegin = reinterpret_cast<char*>(colors.data());
        return GeometrySink(maxPrimitives, OutputRange<unsigned int>(), maxVertices, range(positions), range(normals),
                            OutputRange<Vec2<float>>(),
                            withColors
                                ? OutputRange<Vec4<unsigned char>>({colorBegin, 4}, {colorBegin + 4 * maxVertices, 4})
                                : OutputRange<Vec4<unsigned char>>(),
                            withScalars ? OutputRange<float>({scalarBegin, 4}, {scalarBegin + 4 * maxVertices, 4})
                                        : OutputRange<float>());
    }

    // Vertex 2 covers floats 6 to 8, the second address being one past the end.
    Floats Position(std::size_t i_vertex) const
    {
        return Floats(&positions[3 * i_vertex], &positions[3 * i_vertex + 3]);
    }
    Floats Normal(std::size_t i_vertex) const { return Floats(&normals[3 * i_vertex], &normals[3 * i_vertex + 3]); }

    Floats positions;
    Floats normals;
    Floats scalars;
    // One unsigned int holds the four color bytes of a vertex, matching the stride of 4.
    std::vector<unsigned int> colors;
    std::size_t maxPrimitives;
    std::size_t maxVertices;
    bool withScalars;
    bool withColors;
};

// The far end of a spike as plain floats, ready for an exact comparison with a sink's position.
Floats Plus(Point<float, 3> const& i_point, Vector<float, 3> const& i_vector)
{
    Point<float, 3> const end = i_point + i_vector;
    return {end[0], end[1], end[2]};
}

Floats AsFloats(Point<float, 3> const& i_point)
{
    return {i_point[0], i_point[1], i_point[2]};
}

TEST(LineSegmentSourceHedgehog, PerVertexSpikesRunFromEachPointAlongItsNormal)
{
    auto const mesh = TestSupport::gridSheet(2, 1); // 6 points
    auto const normals = VertexNormals(*mesh);
    auto const source = LineSegmentSourceHedgehog::Create(mesh, CreateRenderData(normals));
    EXPECT_EQ(GeometryType::Lines, source->GetGeometryType());
    EXPECT_FALSE(source->HasSharedVertices());
    EXPECT_EQ(6u, source->GetPrimitiveCount());
    EXPECT_EQ(6u, source->GetUniqueVertexCount());
    EXPECT_EQ(3u, source->GetAvailableVertexData().GetBits());

    std::unique_ptr<IInternalGeometryLoadingProgress> progress;
    // The sink is larger than the 6 segments need, so one call has to deliver everything.
    LineSink sink(100, 200);
    GeometryLoadingProgress const written = source->GetGeometry(progress, sink.Get());
    EXPECT_EQ(12u, written.GetVerticesLoaded());
    EXPECT_EQ(6u, written.GetPrimitivesLoaded());
    for (std::size_t point = 0; point < 6; ++point) {
        EXPECT_EQ(AsFloats(mesh->GetPoint(point)), sink.Position(2 * point));
        EXPECT_EQ(Plus(mesh->GetPoint(point), normals->GetValueAt(point)), sink.Position(2 * point + 1));
        // Both ends carry the fixed normal (0, 0, 1). The layer's normal gives the direction of
        // the spike but is not passed on as the vertex normal.
        EXPECT_EQ((Floats{0, 0, 1}), sink.Normal(2 * point));
        EXPECT_EQ((Floats{0, 0, 1}), sink.Normal(2 * point + 1));
    }
    // Twelve vertices fill floats 0 to 35, so 36 is the first one that must be untouched.
    EXPECT_EQ(-7.0f, sink.positions[36]);
}

TEST(LineSegmentSourceHedgehog, PerCornerSpikesComeTenPerCall)
{
    auto const mesh = TestSupport::gridSheet(2, 2); // 8 triangles, 24 corners
    auto const normals = CornerNormals(*mesh);
    auto const source = LineSegmentSourceHedgehog::Create(mesh, CreateRenderData(normals));
    EXPECT_EQ(24u, source->GetPrimitiveCount());
    std::unique_ptr<IInternalGeometryLoadingProgress> progress;
    std::size_t next = 0;
    // The 24 corners arrive as 10 + 10 + 4, and a further call on the finished load delivers
    // nothing. The shared progress object is what moves each call on.
    for (std::size_t const expected : {10u, 10u, 4u, 0u}) {
        LineSink sink(10, 20);
        GeometryLoadingProgress const written = source->GetGeometry(progress, sink.Get());
        ASSERT_EQ(expected, written.GetPrimitivesLoaded());
        EXPECT_EQ(2 * expected, written.GetVerticesLoaded());
        for (std::size_t segment = 0; segment < expected; ++segment, ++next) {
            // The running count covers all calls, with three corners to a triangle: spike 10, the
            // first of the second call, is triangle 3, corner 1. Calls thus break off in the
            // middle of a triangle.
            std::size_t const triangle = next / 3;
            std::size_t const corner = next % 3;
            Point<float, 3> const& point = mesh->GetPoint(mesh->GetTriangle(triangle).GetVertexIndex(corner));
            EXPECT_EQ(AsFloats(point), sink.Position(2 * segment)) << next;
            EXPECT_EQ(Plus(point, normals->GetValueAt(triangle)[corner]), sink.Position(2 * segment + 1)) << next;
        }
    }
    EXPECT_EQ(24u, next);
}

TEST(LineSegmentSourceHedgehog, ColoursBoundsAndErrors)
{
    // Two points without triangles are enough, because spikes per vertex come from the points
    // alone.
    auto const mesh = std::make_shared<FaceVertexMesh>();
    mesh->AddPoint({0.0f, 0.0f, 0.0f});
    mesh->AddPoint({10.0f, 20.0f, 30.0f});
    VIRenderLayerContainer layers = CreateRenderData(VertexNormals(*mesh));
    layers.SetColorLayer(std::make_shared<TIndexedLayer<Color>>(2));
    auto const source = LineSegmentSourceHedgehog::Create(mesh, layers);
    std::unique_ptr<IInternalGeometryLoadingProgress> progress;
    // The layers do hold colors, but this source does not offer them, so asking for them is
    // refused.
    LineSink colored(2, 4, false, true);
    EXPECT_EQ("requested vertex attributes not available from this source",
              MessageOf<std::invalid_argument>([&] { source->GetGeometry(progress, colored.Get()); }));
    // The refusal comes before a progress object is created, so the same pointer can still start a
    // load.
    EXPECT_EQ(nullptr, progress);
    EXPECT_EQ(-7.0f, colored.positions[0]);

    Rect<float, 3> const bounds = source->GetBounds();
    // The box of the points is grown by 1 on every side: the origin moves from 0 to -1 and the
    // extents become 10 + 2, 20 + 2 and 30 + 2. The length of the normals plays no part. A mesh
    // without points keeps an empty box instead of a grown one.
    EXPECT_EQ((Floats{-1, -1, -1}), AsFloats(bounds.GetOrigin()));
    EXPECT_EQ((Floats{12, 22, 32}), Floats(bounds.GetExtent().begin(), bounds.GetExtent().end()));
    EXPECT_TRUE(LineSegmentSourceHedgehog::Create(std::make_shared<FaceVertexMesh>(), layers)->GetBounds().IsEmpty());

    EXPECT_EQ("No mesh data passed to geometry source.",
              MessageOf<std::invalid_argument>([&] { LineSegmentSourceHedgehog::Create(nullptr, layers); }));
    EXPECT_EQ("No mesh data passed to geometry source.", MessageOf<std::invalid_argument>([&] {
                  LineSegmentSourceHedgehog::Create(nullptr, CreateRenderData(CornerNormals(*mesh)));
              }));
    // The constructor makes its own check, and its wording differs from that of Create.
    EXPECT_EQ("No mesh passed to geometry source.",
              MessageOf<std::invalid_argument>([&] { LineSegmentSourceHedgehog(nullptr, layers, nullopt); }));

    // Normals of another mesh are refused before anything is written.
    auto const mismatched =
        LineSegmentSourceHedgehog::Create(mesh, CreateRenderData(VertexNormals(*TestSupport::gridSheet(1, 1))));
    // Creating the source with 4 normals for 2 points succeeded, so the mismatch is found only
    // when geometry is requested.
    LineSink sink(2, 4);
    EXPECT_EQ("The normal layer holds 4 entries for 2 points",
              MessageOf<std::invalid_argument>([&] { mismatched->GetGeometry(progress, sink.Get()); }));
    EXPECT_EQ(-7.0f, sink.positions[0]);
}

// Point p lies at (p, p * p, 1), so point 3 is (3, 9, 1). The uneven spacing keeps the points
// distinct in y as well as x.
Polyline<float, 3> MakePolyline(std::size_t i_points, bool i_closed)
{
    std::vector<Point<float, 3>> points;
    for (std::size_t point = 0; point < i_points; ++point)
        points.emplace_back(float(point), float(point * point), 1.0f);
    return Polyline<float, 3>(std::make_shared<PolylineData<float, 3> const>(points, i_closed));
}

// Point p gets the normal (0, p, 0) and the scalar 100 + p, so a scalar read from a sink names its
// point.
VIRenderLayerContainer PointLayers(std::size_t i_points)
{
    auto const normals = std::make_shared<TIndexedLayer<Vector<float, 3>>>(i_points);
    auto const scalars = std::make_shared<TIndexedLayer<float>>(i_points);
    for (std::size_t point = 0; point < i_points; ++point) {
        normals->SetValueAt(point, Vector<float, 3>(0.0f, float(point), 0.0f));
        scalars->SetValueAt(point, 100.0f + float(point));
    }
    return CreateRenderData(normals, scalars);
}

TEST(LineStripSourcePolyline3f, ClosedStripReturnsToPointZeroWithItsValues)
{
    // Closing 4 points adds a line from point 3 back to point 0. That makes 4 lines and 5 written
    // vertices, though only 4 are unique.
    auto const source = LineStripSourcePolyline3f::Create(MakePolyline(4, true), PointLayers(4));
    EXPECT_EQ(GeometryType::LineStrip, source->GetGeometryType());
    EXPECT_EQ(4u, source->GetPrimitiveCount());
    EXPECT_EQ(4u, source->GetUniqueVertexCount());
    std::unique_ptr<IInternalGeometryLoadingProgress> progress;
    LineSink sink(4, 5, true);
    GeometryLoadingProgress const written = source->GetGeometry(progress, sink.Get());
    EXPECT_EQ(5u, written.GetVerticesLoaded());
    EXPECT_EQ(4u, written.GetPrimitivesLoaded());
    EXPECT_EQ((Floats{100, 101, 102, 103, 100}), Floats(sink.scalars.begin(), sink.scalars.begin() + 5));
    EXPECT_EQ(sink.Position(0), sink.Position(4));
    EXPECT_EQ(sink.Normal(0), sink.Normal(4));
    EXPECT_EQ((Floats{0, 3, 0}), sink.Normal(3));

    Rect<float, 3> const bounds = source->GetBounds();
    // These bounds fit the points exactly, without the margin of the spike source: x runs from 0
    // to 3, y from 0 to 9, and z has no extent.
    EXPECT_EQ((Floats{0, 0, 1}), AsFloats(bounds.GetOrigin()));
    EXPECT_EQ((Floats{3, 9, 0}), Floats(bounds.GetExtent().begin(), bounds.GetExtent().end()));

    // Open, two points make a single line, with no line back.
    auto const pair = LineStripSourcePolyline3f::Create(MakePolyline(2, false), PointLayers(2));
    EXPECT_EQ(1u, pair->GetPrimitiveCount());
    EXPECT_EQ(2u, pair->GetUniqueVertexCount());
    std::unique_ptr<IInternalGeometryLoadingProgress> pairProgress;
    LineSink pairSink(1, 2);
    EXPECT_EQ(2u, pair->GetGeometry(pairProgress, pairSink.Get()).GetVerticesLoaded());
}

TEST(LineStripSourcePolyline3f, EachCallStartsAtTheVertexWhereTheLastEnded)
{
    auto const source = LineStripSourcePolyline3f::Create(MakePolyline(5, false), PointLayers(5));
    std::unique_ptr<IInternalGeometryLoadingProgress> progress;
    // Three vertices hold two lines, so the calls deliver points 0, 1, 2 and then 2, 3, 4. Point 2
    // is repeated because each call's output is a strip of its own, and the line from 2 to 3 would
    // be lost without it.
    for (std::size_t first : {0u, 2u}) {
        LineSink sink(2, 3, true);
        GeometryLoadingProgress const written = source->GetGeometry(progress, sink.Get());
        EXPECT_EQ(3u, written.GetVerticesLoaded());
        EXPECT_EQ(2u, written.GetPrimitivesLoaded());
        for (std::size_t vertex = 0; vertex < 3; ++vertex)
            EXPECT_EQ(100.0f + float(first + vertex), sink.scalars[vertex]);
    }
    // Nothing left: no lone vertex either.
    LineSink after(2, 3, true);
    // A strip needs one vertex more than its lines, so zero lines has to be a special case that
    // gives zero vertices.
    GeometryLoadingProgress const none = source->GetGeometry(progress, after.Get());
    EXPECT_EQ(0u, none.GetVerticesLoaded());
    EXPECT_EQ(0u, none.GetPrimitivesLoaded());
    EXPECT_EQ(-7.0f, after.scalars[0]);

    // The estimate of a load under way starts the strip again.
    GeometryLoadingProgress const again = source->GetEstimatedProgress(progress, false, 2, 1);
    // The limits of 2 vertices and 1 line do not reduce this estimate: it reports all 5 vertices
    // and 4 lines, although the load has already ended.
    EXPECT_EQ(5u, again.GetVerticesLoaded());
    EXPECT_EQ(4u, again.GetPrimitivesLoaded());
    std::unique_ptr<IInternalGeometryLoadingProgress> fresh;
    // Without a load under way each count is capped on its own: 5 vertices to 2 and 4 lines to 3.
    // The two results need not fit each other.
    GeometryLoadingProgress const limited = source->GetEstimatedProgress(fresh, false, 2, 3);
    EXPECT_EQ(2u, limited.GetVerticesLoaded());
    EXPECT_EQ(3u, limited.GetPrimitivesLoaded());
    // The limits 5 and 4 would hold the whole strip, so the request for shared vertices alone
    // causes the error.
    EXPECT_EQ("asking for shared vertices but I ain't got none!",
              MessageOf<std::logic_error>([&] { source->GetEstimatedProgress(fresh, true, 5, 4); }));
}

// A sink with fewer vertex slots than its primitives need gets whole lines within its vertices.
TEST(LineSources, WritesStayWithinTheVertexLimit)
{
    auto const mesh = TestSupport::gridSheet(2, 1);
    auto const hedgehog = LineSegmentSourceHedgehog::Create(mesh, CreateRenderData(VertexNormals(*mesh)));
    auto const strip = LineStripSourcePolyline3f::Create(MakePolyline(5, false), PointLayers(5));
    struct Case
    {
        // Borrowed pointer; hedgehog and strip above keep the sources alive through the loop.
        IGeometrySource const* source;
        std::size_t maxPrimitives;
        std::size_t maxVertices;
        std::size_t primitives;
        std::size_t vertices;
    };
    // Five vertices hold two whole segments and the fifth stays unused, while one vertex holds
    // none. For the strip, 3 vertices give 3 - 1 = 2 lines, and 0 vertices must give 0 lines
    // rather than wrap around below zero.
    Case const cases[] = {{hedgehog.get(), 6, 5, 2, 4},
                          {hedgehog.get(), 6, 1, 0, 0},
                          {strip.get(), 4, 3, 2, 3},
                          {strip.get(), 4, 0, 0, 0}};
    for (Case const& c : cases) {
        std::unique_ptr<IInternalGeometryLoadingProgress> progress;
        LineSink sink(c.maxPrimitives, c.maxVertices);
        GeometryLoadingProgress const written = c.source->GetGeometry(progress, sink.Get());
        EXPECT_EQ(c.primitives, written.GetPrimitivesLoaded());
        EXPECT_EQ(c.vertices, written.GetVerticesLoaded());
        // The first float beyond the limit lies in the sink's spare vertex.
        EXPECT_EQ(-7.0f, sink.positions[3 * c.maxVertices]);
    }
}

TEST(LineStripSourcePolyline3f, RequestsBeyondTheLayersAreRefused)
{
    // The strip has 5 points but the borrowed normals belong to a sheet of 4.
    auto const source = LineStripSourcePolyline3f::Create(
        MakePolyline(5, false), CreateRenderData(VertexNormals(*TestSupport::gridSheet(1, 1))));
    std::unique_ptr<IInternalGeometryLoadingProgress> progress;
    // Both faults apply to this request, the absent scalars and the short normal layer. The
    // message shows that availability is checked before layer sizes.
    LineSink scalars(4, 5, true);
    EXPECT_EQ("requested vertex attributes not available from this source",
              MessageOf<std::invalid_argument>([&] { source->GetGeometry(progress, scalars.Get()); }));
    LineSink sink(4, 5);
    EXPECT_EQ("The normal layer holds 4 entries for 5 points",
              MessageOf<std::invalid_argument>([&] { source->GetGeometry(progress, sink.Get()); }));
    EXPECT_EQ(-7.0f, sink.positions[0]);
}

} // namespace

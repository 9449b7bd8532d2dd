/*
 * Checks the routines that copy mesh attributes into strided arrays: writers that repeat values
 * for each triangle corner, and writers that emit a vertex once and reach it through an index
 * table. The arrays start full of guard bytes and the writers advance the cursors, so a test can
 * see both what was written and how far the output moved. One write of all attributes by the
 * general corner routine is the reference for the 32 writers picked by flags, and a few literal
 * values pin that reference in turn. Requests for absent layers have to fail before output or
 * counters change.
 */
#include "vek/gfxgeometry/IndexedGeometryWriter.h"
#include "vek/gfxgeometry/TriangleWriterByIndex.h"

#include "Fixtures.h"

#include "testsupport/TestMeshes.h"
#include "vek/gfx/tests/AttributeLetters.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

namespace {

using namespace vek;
using namespace vek::IndexedGeometryWriter;
using GeometrySourcesTests::MessageOf;
using renderdata::OutputIterator;

using VekGfxTests::C;
using VekGfxTests::N;
using VekGfxTests::P;
using VekGfxTests::S;
using VekGfxTests::T;

// Fill value of untouched output. Comparisons cast the stored char to unsigned char or this value
// to char, because a signed char holds 0xA5 as a negative number.
constexpr unsigned char kGuard = 0xA5;

// One array per attribute with 4 guard bytes after each element, so that bytes between elements show.
struct Outputs
{
    // The strides are the element size plus the guard: 12 + 4 for position and normal, 8 + 4 for
    // texture coordinates, 4 + 4 for color and scalar.
    explicit Outputs(std::size_t i_vertices)
        : position(i_vertices * 16, kGuard), normal(i_vertices * 16, kGuard), texCoords(i_vertices * 12, kGuard),
          color(i_vertices * 8, kGuard), scalar(i_vertices * 8, kGuard)
    {
    }

    // The cursors point into the vectors, so this object must outlive them and the vectors must
    // not be resized meanwhile. Each call starts again at the first element.
    GeometrySinkOutputIterators Begin()
    {
        return {
            {position.data(), 16}, {normal.data(), 16}, {texCoords.data(), 12}, {color.data(), 8}, {scalar.data(), 8}};
    }

    // Bytes a cursor advanced over, divided by the vertices: 0 or the element's size.
    static std::size_t PerVertex(char const* ip_start, char const* ip_end, std::size_t i_stride, std::size_t i_element,
                                 std::size_t i_vertices)
    {
        // A position cursor that moved 48 bytes over 3 vertices gives 48 / 16 / 3 = 1 element per
        // vertex, times 12 bytes. Equal pointers mean that the attribute was not written at all.
        return ip_end == ip_start ? 0
                                  : (static_cast<std::size_t>(ip_end - ip_start) / i_stride / i_vertices) * i_element;
    }

    static bool GuardsKept(std::vector<char> const& i_bytes, std::size_t i_stride, std::size_t i_element)
    {
        // The remainder is the place within one stride: with stride 16 and element 12, bytes 12 to
        // 15 of each stride must still hold the guard.
        for (std::size_t at = 0; at < i_bytes.size(); ++at)
            if (at % i_stride >= i_element && static_cast<unsigned char>(i_bytes[at]) != kGuard)
                return false;
        return true;
    }

    std::vector<char> position, normal, texCoords, color, scalar;
};

// The corners name points 2, 0, 1 rather than 0, 1, 2, so a writer that copies points in storage
// order instead of following the indices gives a different result.
FaceVertexMesh OneTriangle()
{
    FaceVertexMesh mesh;
    mesh.AddPoint({1.0f, 2.0f, 3.0f});
    mesh.AddPoint({4.0f, 5.0f, 6.0f});
    mesh.AddPoint({7.0f, 8.0f, 9.0f});
    mesh.AddTriangle(2, 0, 1);
    return mesh;
}

// The three corners hold different values in each layer, so a mixed-up corner shows. Triangles all
// repeat the same three values, so a mixed-up triangle would not show here.
TIRenderLayerContainer FullCornerLayers(std::size_t i_triangles)
{
    TIRenderLayerContainer layers(std::make_shared<TIndexedLayer<std::array<Vector<float, 3>, 3>>>(
        i_triangles, std::array<Vector<float, 3>, 3>{Vector<float, 3>(0, 0, 1), Vector<float, 3>(0, 1, 0),
                                                     Vector<float, 3>(1, 0, 0)}));
    layers.SetColorLayer(std::make_shared<TIndexedLayer<std::array<Color, 3>>>(
        i_triangles, std::array<Color, 3>{Color(1, 0, 0, 1), Color(0, 1, 0, 1), Color(0, 0, 1, 0.5f)}));
    layers.SetTexcoordLayer(std::make_shared<TIndexedLayer<std::array<Vector<float, 2>, 3>>>(
        i_triangles,
        std::array<Vector<float, 2>, 3>{Vector<float, 2>(0, 0), Vector<float, 2>(1, 0), Vector<float, 2>(0, 1)}));
    layers.SetScalarLayer(
        std::make_shared<TIndexedLayer<std::array<float, 3>>>(i_triangles, std::array<float, 3>{0.25f, 0.5f, 0.75f}));
    return layers;
}

// Bytes per vertex of the 32 writers, in the order P N T C S from all written to none written.
TEST(TriangleWriterByIndex, EveryMemberWritesItsAttributesAndAddsThree)
{
    // A full vertex is 12 + 12 + 8 + 4 + 4 = 40 bytes. Row 5 has bits 4 and 1 set, which drops T
    // and S and leaves 40 - 8 - 4 = 28.
    std::size_t const expectedBytes[32] = {40, 36, 36, 32, 32, 28, 28, 24, 28, 24, 24, 20, 20, 16, 16, 12,
                                           28, 24, 24, 20, 20, 16, 16, 12, 16, 12, 12, 8,  8,  4,  4,  0};
    auto const mesh = std::make_shared<FaceVertexMesh>(OneTriangle());
    TIRenderLayerContainer const layers = FullCornerLayers(1);
    // The reference is written once with all attributes, and each row below is compared with it
    // array by array.
    Outputs full(3);
    GeometrySinkOutputIterators fullCursors = full.Begin();
    WriteTriangleVertexData(P | N | T | C | S, *mesh, 0, 1, layers, fullCursors);

    for (std::size_t row = 0; row < 32; ++row) {
        // A set bit in the row leaves an attribute out, from 16 for P down to 1 for S, so row 0
        // requests everything and row 31 nothing.
        Flags<VertexAttribute> requested;
        if (!(row & 16))
            requested |= P;
        if (!(row & 8))
            requested |= N;
        if (!(row & 4))
            requested |= T;
        if (!(row & 2))
            requested |= C;
        if (!(row & 1))
            requested |= S;
        Outputs outputs(3);
        GeometrySinkOutputIterators cursors = outputs.Begin();
        // Starting at 7 rather than 0 tells a writer that adds three from one that sets the count
        // to three.
        std::uint64_t vertexCount = 7;
        GetTriangleWriter(requested)(cursors, layers, mesh, 0, vertexCount);
        EXPECT_EQ(10u, vertexCount) << "row " << row;
        std::size_t const bytes =
            Outputs::PerVertex(outputs.position.data(), cursors.position.GetPointer(), 16, 12, 3) +
            Outputs::PerVertex(outputs.normal.data(), cursors.normal.GetPointer(), 16, 12, 3) +
            Outputs::PerVertex(outputs.texCoords.data(), cursors.texCoords.GetPointer(), 12, 8, 3) +
            Outputs::PerVertex(outputs.color.data(), cursors.color.GetPointer(), 8, 4, 3) +
            Outputs::PerVertex(outputs.scalar.data(), cursors.scalar.GetPointer(), 8, 4, 3);
        EXPECT_EQ(expectedBytes[row], bytes) << "row " << row;
        // What a member writes is what the per-corner routine writes; the rest stays guard.
        auto const same = [&](std::vector<char> const& i_written, std::vector<char> const& i_reference,
                              bool i_requested) {
            // An attribute that was not requested must leave its whole array at the guard value,
            // elements as well as gaps.
            return i_requested ? i_written == i_reference
                               : std::vector<char>(i_written.size(), static_cast<char>(kGuard)) == i_written;
        };
        auto const has = [&](VertexAttribute i_attribute) {
            return (requested & i_attribute) == Flags<VertexAttribute>(i_attribute);
        };
        EXPECT_TRUE(same(outputs.position, full.position, has(P))) << "row " << row;
        EXPECT_TRUE(same(outputs.normal, full.normal, has(N))) << "row " << row;
        EXPECT_TRUE(same(outputs.texCoords, full.texCoords, has(T))) << "row " << row;
        EXPECT_TRUE(same(outputs.color, full.color, has(C))) << "row " << row;
        EXPECT_TRUE(same(outputs.scalar, full.scalar, has(S))) << "row " << row;
    }
    // The rows above only compare with this reference, so its gaps need a check of their own.
    // Since written arrays must equal it byte for byte, the result carries over to them.
    EXPECT_TRUE(Outputs::GuardsKept(full.position, 16, 12));
    EXPECT_TRUE(Outputs::GuardsKept(full.color, 8, 4));
    float corner0[3];
    std::memcpy(corner0, full.position.data(), sizeof(corner0));
    // Corner 0 is mesh point 2, hence (7, 8, 9).
    EXPECT_EQ((std::vector<float>{7, 8, 9}), std::vector<float>(corner0, corner0 + 3));
    EXPECT_EQ('\xff', full.color[0]);             // corner 0 red
    // Two strides of 8 lead to corner 2, and byte 3 is alpha: 0.5 * 255 = 127.5, rounded up to
    // 128, which is 0x80.
    EXPECT_EQ(char(0x80), full.color[8 + 8 + 3]); // corner 2 alpha 0.5
}

TEST(IndexedGeometryWriter, ColourChannelsPackInTheirOwnOrder)
{
    struct Case
    {
        float channel;
        unsigned char byte;
    };
    // The bytes match scaling by 255, rounding to nearest and keeping the low eight bits, with no
    // clamping above 1: 1.5 gives 382.5, rounded to 383, and 383 - 256 = 127. Likewise 2.0 gives
    // 510 - 256 = 254.
    Case const cases[] = {{1.0f, 255}, {0.5f, 128}, {0.0f, 0}, {0.2f, 51}, {1.5f, 127}, {2.0f, 254}};
    for (Case const& c : cases) {
        auto const packed = PackColor(Color(c.channel, 0.0f, 0.0f, 0.0f));
        EXPECT_EQ(c.byte, packed.x) << c.channel;
    }
    auto const packed = PackColor(Color(1.0f, 0.5f, 0.0f, 0.2f));
    unsigned char bytes[4];
    // Copying the raw memory checks the order in which the channels lie in the buffer, red first
    // and alpha last, which the member names alone would not show.
    std::memcpy(bytes, &packed, 4);
    EXPECT_EQ((std::vector<unsigned char>{255, 128, 0, 51}), std::vector<unsigned char>(bytes, bytes + 4));
}

TEST(IndexedGeometryWriter, MissingLayersAreNamedInOrderBeforeAnythingIsWritten)
{
    auto const mesh = TestSupport::gridSheet(1, 1);
    struct Case
    {
        Flags<VertexAttribute> requested;
        char const* message;
    };
    // The layers used below hold normals only, so each request lacks every layer it names. The
    // first case lacks three and must report color, the second lacks two and must report texture,
    // which fixes the order of the checks.
    Case const cases[] = {
        {P | C | T | S, "If you want to write vertex color data you must pass a valid color layer"},
        {P | T | S, "If you want to write vertex texture coordinate data you must pass a valid texture layer"},
        {S, "If you want to write vertex scalar data you must pass a valid scalar layer"},
    };
    VIRenderLayerContainer const vertexLayers = CreateRenderData(GeometrySourcesTests::VertexNormals(*mesh));
    TIRenderLayerContainer const cornerLayers = CreateRenderData(GeometrySourcesTests::CornerNormals(*mesh));
    for (Case const& c : cases) {
        // Two triangles written by corner need 6 vertices, which also leaves room for the 4
        // vertices of the indexed write.
        Outputs outputs(6);
        GeometrySinkOutputIterators cursors = outputs.Begin();
        EXPECT_EQ(c.message, MessageOf<std::invalid_argument>(
                                 [&] { WriteTriangleVertexData(c.requested, *mesh, 0, 2, vertexLayers, cursors); }));
        EXPECT_EQ(c.message, MessageOf<std::invalid_argument>(
                                 [&] { WriteTriangleVertexData(c.requested, *mesh, 0, 2, cornerLayers, cursors); }));
        std::uint64_t counter = 0;
        EXPECT_EQ(c.message, MessageOf<std::invalid_argument>([&] {
                      WriteVertexData(c.requested, *mesh, 0, 4, vertexLayers, counter,
                                      std::make_shared<TIndexedLayer<unsigned long>>(4), cursors);
                  }));
        // Positions need no layer and could have been written before the failure, so an untouched
        // position array shows that the check runs ahead of all output.
        EXPECT_EQ(outputs.position, std::vector<char>(6 * 16, static_cast<char>(kGuard)));
        EXPECT_EQ(0u, counter);
    }
    // Only a container moved from lacks normals.
    VIRenderLayerContainer movedFrom = CreateRenderData(GeometrySourcesTests::VertexNormals(*mesh));
    // Moving the container out leaves its normal pointer null. No color layer was set either, so
    // the message about normals also shows that they are checked before color.
    VIRenderLayerContainer const taker(std::move(movedFrom));
    EXPECT_EQ("If you want to write vertex normal data you must pass a valid normals layer",
              MessageOf<std::invalid_argument>([&] { ValidateInputAgainstFlags(N | C, movedFrom); }));
    // Positions need no layer.
    EXPECT_NO_THROW(ValidateInputAgainstFlags(P, cornerLayers));
}

TEST(IndexedGeometryWriter, VertexDataCountsOnAndIndicesGoThroughTheTable)
{
    auto const mesh = TestSupport::gridSheet(2, 1); // 6 points, 4 triangles
    VIRenderLayerContainer const layers = CreateRenderData(GeometrySourcesTests::VertexNormals(*mesh));
    // The value 99 marks table entries that the write has not touched.
    auto const table = std::make_shared<TIndexedLayer<unsigned long>>(6, 99ul);
    Outputs outputs(3);
    GeometrySinkOutputIterators cursors = outputs.Begin();
    std::uint64_t counter = 10;
    // The range is half open: vertices 2, 3 and 4 receive the numbers 10, 11 and 12, stored in the
    // table at the vertex's own index. Their data goes to output slots 0 to 2, since the cursors
    // start at the front whatever the first vertex is.
    WriteVertexData(P | N, *mesh, 2, 5, layers, counter, table, cursors);
    EXPECT_EQ(13u, counter);
    EXPECT_EQ((std::vector<unsigned long>{99, 99, 10, 11, 12, 99}), table->GetValues());
    float normal[3];
    // One stride of 16 leads to the second vertex written, which is mesh vertex 3.
    std::memcpy(normal, outputs.normal.data() + 16, sizeof(normal)); // vertex 3
    EXPECT_EQ((std::vector<float>{3.0f, 0.5f, -3.0f}), std::vector<float>(normal, normal + 3));

    // The offset of 100 makes a table entry differ from the vertex index, so indices written
    // without the lookup would show.
    for (unsigned long vertex = 0; vertex < 6; ++vertex)
        table->SetValueAt(vertex, 100 + vertex);
    // Two triangles need 6 indices. The seventh slot must stay 0, which catches a write past the
    // end.
    std::vector<unsigned int> indices(7, 0u);
    WriteTriangleIndexData(*mesh, 1, 3, table,
                           OutputIterator<unsigned int>(reinterpret_cast<char*>(indices.data()), 4));
    std::vector<unsigned int> expected;
    for (std::size_t triangle = 1; triangle < 3; ++triangle)
        for (std::size_t corner = 0; corner < 3; ++corner)
            expected.push_back(100 + mesh->GetTriangle(triangle).GetVertexIndex(corner));
    expected.push_back(0);
    EXPECT_EQ(expected, indices);
    EXPECT_EQ("If you want to write vertex index data you must pass a valid index layer",
              MessageOf<std::invalid_argument>(
                  [&] { WriteTriangleIndexData(*mesh, 0, 1, nullptr, OutputIterator<unsigned int>()); }));
}

TEST(IndexedGeometryWriter, PerVertexTrianglesRepeatSharedVertexValues)
{
    auto const mesh = TestSupport::gridSheet(1, 1); // triangles (0, 1, 3) and (0, 3, 2)
    VIRenderLayerContainer layers = CreateRenderData(GeometrySourcesTests::VertexNormals(*mesh));
    // Point p holds 10 + p, so the output reads directly as vertex indices.
    auto const scalars = std::make_shared<TIndexedLayer<float>>(4);
    for (std::size_t point = 0; point < 4; ++point)
        scalars->SetValueAt(point, 10.0f + float(point));
    layers.SetScalarLayer(scalars);
    Outputs outputs(6);
    GeometrySinkOutputIterators cursors = outputs.Begin();
    WriteTriangleVertexData(S, *mesh, 0, 2, layers, cursors);
    std::vector<float> written;
    for (std::size_t vertex = 0; vertex < 6; ++vertex) {
        float value = 0;
        std::memcpy(&value, outputs.scalar.data() + 8 * vertex, 4);
        written.push_back(value);
    }
    // Corners 0, 1, 3 and then 0, 3, 2 give these values. Vertices 0 and 3 belong to both
    // triangles and are written twice.
    EXPECT_EQ((std::vector<float>{10, 11, 13, 10, 13, 12}), written);
    EXPECT_TRUE(Outputs::GuardsKept(outputs.scalar, 8, 4));
    EXPECT_EQ(outputs.position, std::vector<char>(6 * 16, static_cast<char>(kGuard)));
}

} // namespace

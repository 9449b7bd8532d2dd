/*
 * Checks how a geometry source hands its vertices over in passes, together with the small types
 * that carry them. The caller offers a GeometrySink whose non-empty ranges say which attributes it
 * wants and how much room there is, and keeps the progress object through which the next pass
 * resumes. QuadOutput provides the arrays behind such a sink, and its marker values reveal what a
 * pass did not write. The remaining tests cover estimates, the iterator's stride rule and the
 * adding up of progress.
 */
#include "vek/gfx/GeometrySource.h"
#include "vek/gfx/QuadTriangleSource.h"

#include "MessageOf.h"

#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <vector>

namespace {

using namespace vek;
using renderdata::OutputIterator;
using renderdata::OutputRange;
using renderdata::Vec2;
using renderdata::Vec3;
using renderdata::Vec4;
using VekGfxTests::MessageOf;

// Separate arrays for the quad's six vertices, filled with a marker so untouched entries show.
struct QuadOutput
{
    // The quad's positions lie between -1 and 1, its normals hold 0 and 1 and its texture
    // coordinates stay within 0 to 1, so a 9 can only be an entry nobody wrote.
    QuadOutput()
    {
        positions.fill({9, 9, 9});
        normals.fill({9, 9, 9});
        texCoords.fill({9, 9});
    }

    // Describes the array as tightly packed elements, with a stride of sizeof(T) and an end one
    // element past the last. The range points into the array, which has to outlive it.
    template <class T, std::size_t N> static OutputRange<T> Range(std::array<T, N>& io_array)
    {
        char* data = reinterpret_cast<char*>(io_array.data());
        return OutputRange<T>(OutputIterator<T>(data, sizeof(T)), OutputIterator<T>(data + sizeof(T) * N, sizeof(T)));
    }

    // An attribute that is not requested gets an empty range, which is how the sink learns that it
    // is unwanted. The 6 is the vertex room and matches the length of the arrays, and the empty
    // index range asks for plain vertices.
    GeometrySink Sink(std::size_t i_maxPrimitives, Flags<VertexAttribute> i_requested)
    {
        auto want = [&](VertexAttribute i_attribute) { return IsSubset(i_attribute, i_requested); };
        return GeometrySink(i_maxPrimitives, OutputRange<unsigned int>(), 6,
                            want(VertexAttribute::Position3D) ? Range(positions) : OutputRange<Vec3<float>>(),
                            want(VertexAttribute::Normal) ? Range(normals) : OutputRange<Vec3<float>>(),
                            want(VertexAttribute::TextureCoords2D) ? Range(texCoords) : OutputRange<Vec2<float>>(),
                            OutputRange<Vec4<unsigned char>>());
    }

    std::array<Vec3<float>, 6> positions;
    std::array<Vec3<float>, 6> normals;
    std::array<Vec2<float>, 6> texCoords;
};

// Colour and scalar are left out because QuadOutput has no arrays for them.
Flags<VertexAttribute> const kAll =
    VertexAttribute::Position3D | VertexAttribute::Normal | VertexAttribute::TextureCoords2D;

TEST(QuadTriangleSource, OnePrimitivePerPassResumesFromItsOwnProgress)
{
    auto const quad = QuadTriangleSource::CreateFullscreen(SizePixels(4, 4), SizePixels(4, 4));
    // A null progress means that loading has not started. The first pass fills it in, and the same
    // pointer must be handed to the later ones.
    std::unique_ptr<IInternalGeometryLoadingProgress> progress;
    QuadOutput first;
    GeometryLoadingProgress const pass1 = quad->GetGeometry(progress, first.Sink(1, kAll));
    ASSERT_NE(nullptr, progress);
    EXPECT_EQ(3u, pass1.GetVerticesLoaded());
    EXPECT_EQ(1u, pass1.GetPrimitivesLoaded());
    // Triangle 0: corners 1, 2, 3.
    EXPECT_EQ(-1.0f, first.positions[0].x);
    EXPECT_EQ(1.0f, first.positions[0].y);
    EXPECT_EQ(-1.0f, first.positions[1].y);
    EXPECT_EQ(1.0f, first.positions[2].x);
    // With room for one primitive the pass stops after three vertices, so the fourth entry keeps
    // its marker.
    EXPECT_EQ(9.0f, first.positions[3].x);

    // A fresh output shows that a pass writes from the start of its own sink, even though it
    // resumes at the second triangle.
    QuadOutput second;
    GeometryLoadingProgress const pass2 = quad->GetGeometry(progress, second.Sink(1, kAll));
    EXPECT_EQ(1u, pass2.GetPrimitivesLoaded());
    // Triangle 1: corners 1, 3, 4.
    EXPECT_EQ(-1.0f, second.positions[0].x);
    EXPECT_EQ(1.0f, second.positions[1].x);
    EXPECT_EQ(-1.0f, second.positions[1].y);
    EXPECT_EQ(1.0f, second.positions[2].y);

    // Once both triangles are delivered a further pass reports zero and writes nothing, which lets
    // a loading loop see that the source is exhausted.
    QuadOutput third;
    GeometryLoadingProgress const pass3 = quad->GetGeometry(progress, third.Sink(1, kAll));
    EXPECT_EQ(0u, pass3.GetVerticesLoaded());
    EXPECT_EQ(0u, pass3.GetPrimitivesLoaded());
    EXPECT_EQ(9.0f, third.positions[0].x);
}

TEST(QuadTriangleSource, FullscreenTextureCoordinatesAndNormals)
{
    auto const quad = QuadTriangleSource::CreateFullscreen(SizePixels(600, 400), SizePixels(1024, 512));
    std::unique_ptr<IInternalGeometryLoadingProgress> progress;
    QuadOutput out;
    EXPECT_EQ(2u, quad->GetGeometry(progress, out.Sink(2, kAll)).GetPrimitivesLoaded());
    // Triangle 0 is corners 1, 2, 3; triangle 1 is corners 1, 3, 4.
    float const su = 0.5859375f;
    // The values are 600 / 1024 and 400 / 512, the used share of the allocation. Both are exact in
    // binary, so they can be compared without a tolerance.
    float const sv = 0.78125f;
    std::array<std::array<float, 2>, 6> const expected = {{{0, sv}, {0, 0}, {su, 0}, {0, sv}, {su, 0}, {su, sv}}};
    for (std::size_t vertex = 0; vertex < 6; ++vertex) {
        EXPECT_EQ(expected[vertex][0], out.texCoords[vertex].x) << vertex;
        EXPECT_EQ(expected[vertex][1], out.texCoords[vertex].y) << vertex;
        EXPECT_EQ(0.0f, out.normals[vertex].x);
        EXPECT_EQ(0.0f, out.normals[vertex].y);
        EXPECT_EQ(1.0f, out.normals[vertex].z);
    }
    // The quad spans -1 to 1, an extent of 2, and is flat, so its depth extent is 0.
    Rect<float, 3> const bounds = quad->GetBounds();
    EXPECT_EQ(-1.0f, bounds.GetOrigin()[0]);
    EXPECT_EQ(2.0f, bounds.GetExtent()[1]);
    EXPECT_EQ(0.0f, bounds.GetExtent()[2]);
}

TEST(QuadTriangleSource, PositionsOnlyLeaveTheOtherRangesUntouched)
{
    auto const quad = QuadTriangleSource::CreateFullscreen(SizePixels(1, 1), SizePixels(1, 1));
    std::unique_ptr<IInternalGeometryLoadingProgress> progress;
    QuadOutput out;
    quad->GetGeometry(progress, out.Sink(2, VertexAttribute::Position3D));
    // The last vertex is corner 4, so this shows that the pass went through all six before the
    // other arrays are checked for markers.
    EXPECT_EQ(1.0f, out.positions[5].x);
    for (std::size_t vertex = 0; vertex < 6; ++vertex) {
        EXPECT_EQ(9.0f, out.normals[vertex].z);
        EXPECT_EQ(9.0f, out.texCoords[vertex].x);
    }
}

TEST(QuadTriangleSource, EstimatesWithinTheBudget)
{
    auto const quad = QuadTriangleSource::CreateFullscreen(SizePixels(1, 1), SizePixels(1, 1));
    // The first two members are the budget and the last two the estimate expected from it.
    struct Case
    {
        std::size_t maxVertices, maxPrimitives, vertices, primitives;
    };
    // Two vertices hold no triangle and three hold one. With 100 vertices the primitive limit of 1
    // decides, and with a limit of 9 the quad's own two triangles do.
    for (Case const c :
         {Case{2, 2, 0, 0}, Case{3, 2, 3, 1}, Case{6, 2, 6, 2}, Case{100, 1, 3, 1}, Case{100, 9, 6, 2}}) {
        std::unique_ptr<IInternalGeometryLoadingProgress> progress;
        GeometryLoadingProgress const estimate =
            quad->GetEstimatedProgress(progress, false, c.maxVertices, c.maxPrimitives);
        EXPECT_EQ(c.vertices, estimate.GetVerticesLoaded()) << c.maxVertices << " " << c.maxPrimitives;
        EXPECT_EQ(c.primitives, estimate.GetPrimitivesLoaded()) << c.maxVertices << " " << c.maxPrimitives;
    }
    std::unique_ptr<IInternalGeometryLoadingProgress> progress;
    QuadOutput out;
    // After one triangle is loaded the estimate covers what remains, so it is 1 despite the ample
    // budget.
    quad->GetGeometry(progress, out.Sink(1, kAll));
    EXPECT_EQ(1u, quad->GetEstimatedProgress(progress, false, 100, 100).GetPrimitivesLoaded());
    // The quad repeats its common corners instead of indexing them, so a request for shared
    // vertices is a logic error.
    EXPECT_EQ("asking for shared vertices but I ain't got none!",
              MessageOf<std::logic_error>([&] { quad->GetEstimatedProgress(progress, true, 6, 2); }));
}

TEST(GeometrySink, RequestedAttributesAreTheNonEmptyRanges)
{
    std::array<float, 4> scalars{};
    std::array<Vec4<unsigned char>, 4> colors{};
    QuadOutput quad;
    GeometrySink const withoutScalar = quad.Sink(2, VertexAttribute::Position3D | VertexAttribute::TextureCoords2D);
    EXPECT_EQ(VertexAttribute::Position3D | VertexAttribute::TextureCoords2D,
              withoutScalar.GetRequestedVertexAttributes());
    // The sink was built without a scalar range. It still offers an empty one whose stride is the
    // size of a float.
    EXPECT_TRUE(withoutScalar.GetScalar().IsEmpty());
    EXPECT_EQ(4u, withoutScalar.GetScalar().begin().GetStride());

    // Neither position nor normal is given here, so a sink does not insist on them.
    GeometrySink const colorAndScalar(1, OutputRange<unsigned int>(), 4, OutputRange<Vec3<float>>(),
                                      OutputRange<Vec3<float>>(), OutputRange<Vec2<float>>(), QuadOutput::Range(colors),
                                      QuadOutput::Range(scalars));
    EXPECT_EQ(VertexAttribute::VertexColor | VertexAttribute::VertexScalar,
              colorAndScalar.GetRequestedVertexAttributes());
}

TEST(OutputIterator, StrideMustHoldOffsetAndElement)
{
    char buffer[64] = {};
    // The element would end at 8 + 12 = 20, past the stride of 16, and so run into the next
    // vertex.
    EXPECT_EQ("output iterator stride must be >= (offset + sizeof(T))",
              MessageOf<std::invalid_argument>([&] { OutputIterator<Vec3<float>>(buffer, 8, 16); }));
    // Here 4 + 12 = 16 fills the stride exactly, which is still allowed.
    OutputIterator<Vec3<float>> fits(buffer, 4, 16);
    // Writing advances the iterator by one stride, so the second element starts at 4 + 16 = 20.
    fits.Write({1, 2, 3});
    fits.Write({4, 5, 6});
    float values[2];
    std::memcpy(&values[0], buffer + 4, 4);
    std::memcpy(&values[1], buffer + 20, 4);
    EXPECT_EQ(1.0f, values[0]);
    EXPECT_EQ(4.0f, values[1]);
}

TEST(GeometryLoadingProgress, AddsComponentWise)
{
    // A new progress starts at zero. Vertices and primitives are summed apart: 3 + 6 = 9 and 1 + 2
    // = 3.
    GeometryLoadingProgress total;
    total += GeometryLoadingProgress(3, 1);
    GeometryLoadingProgress const sum = total + GeometryLoadingProgress(6, 2);
    EXPECT_EQ(9u, sum.GetVerticesLoaded());
    EXPECT_EQ(3u, sum.GetPrimitivesLoaded());
}

} // namespace

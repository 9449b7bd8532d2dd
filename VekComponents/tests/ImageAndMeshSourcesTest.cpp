/*
 * Checks the adapters that turn generated meshes and Qt images into data the engine can load. The
 * generator tests verify vertex order, counts, closedness and outward winding, which the later
 * mesh source tests build on by using a generated cylinder. The image tests write pixels into
 * buffers of various strides and sizes and compare every byte, including those that must stay
 * untouched. The mesh source tests load into a sink backed by plain vectors, and death tests cover
 * inputs that are refused with a fatal message.
 */
#include "VekComponents/ImageSource.h"
#include "VekComponents/MeshGenerators.h"
#include "VekComponents/MeshGeometrySource.h"

#include "VekMesh3D/FaceVertexMesh.h"
#include "vek/gfx/GeometrySource.h"
#include "vek/math3d/Frame.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <map>
#include <memory>
#include <utility>
#include <vector>

namespace {

using PointF = vek::Point<float, 3>;

// The tolerance is needed because rim points come from sines and cosines, which rarely hit 0 or 1
// exactly in floating point.
void expectPoint(const PointF& actual, float x, float y, float z)
{
    EXPECT_NEAR(actual[0], x, 1e-6f);
    EXPECT_NEAR(actual[1], y, 1e-6f);
    EXPECT_NEAR(actual[2], z, 1e-6f);
}

TEST(MeshGenerators, CylinderHasCentresThenRimPairsAtDecreasingAngles)
{
    const auto mesh = VekComponents::generateCylinder(1.0, 2.0, 4);
    // Two centres and a bottom and top point for each of the 4 segments give 10 points. Each
    // segment has two side triangles and one in either cap, which makes 16.
    ASSERT_EQ(mesh->GetNumPoints(), 10u);
    ASSERT_EQ(mesh->GetNumTriangles(), 16u);
    expectPoint(mesh->GetPoint(0), 0, 0, 0);
    expectPoint(mesh->GetPoint(1), 0, 0, 2);
    // Angles 0, 3 pi / 2, pi, pi / 2.
    const float rim[4][2] = {{1, 0}, {0, -1}, {-1, 0}, {0, 1}};
    for (std::size_t pair = 0; pair < 4; ++pair) {
        SCOPED_TRACE(pair);
        // Pair k sits at indices 2 + 2k (bottom) and 3 + 2k (top), after the two centres.
        expectPoint(mesh->GetPoint(2 + 2 * pair), rim[pair][0], rim[pair][1], 0);
        expectPoint(mesh->GetPoint(3 + 2 * pair), rim[pair][0], rim[pair][1], 2);
    }
}

TEST(MeshGenerators, CylinderIsClosedAndFacesOutwards)
{
    for (int segments : {3, 4, 36}) {
        SCOPED_TRACE(segments);
        const auto mesh = VekComponents::generateCylinder(2.5, 20.0, segments);
        EXPECT_EQ(mesh->GetNumPoints(), std::size_t(2 * segments + 2));
        EXPECT_EQ(mesh->GetNumTriangles(), std::size_t(4 * segments));

        std::map<std::pair<std::uint32_t, std::uint32_t>, int> directedEdges;
        for (std::size_t t = 0; t < mesh->GetNumTriangles(); ++t) {
            const auto& triangle = mesh->GetTriangle(t);
            // Records each triangle side in its winding direction, with the third corner leading
            // back to the first.
            for (std::size_t corner = 0; corner < 3; ++corner)
                ++directedEdges[{triangle.GetVertexIndex(corner), triangle.GetVertexIndex((corner + 1) % 3)}];

            // The normal points away from the axis on the side and away from the middle height on the caps.
            const auto geometry = mesh->GetTriangleGeometry(t);
            // The length of the cross product does not matter, as only the sign of its dot product
            // with the outward direction is tested.
            const auto normal = vek::Cross(geometry.FirstEdge, geometry.SecondEdge);
            const PointF centre = geometry.Corner + (geometry.FirstEdge + geometry.SecondEdge) * (1.0f / 3.0f);
            // A cap triangle is flat, so neither edge changes height; a side triangle has at least
            // one edge that climbs the cylinder.
            const bool cap = std::abs(geometry.FirstEdge[2]) < 1e-6f && std::abs(geometry.SecondEdge[2]) < 1e-6f;
            // The cylinder is 20 high, so its middle is at 10: a cap at height 20 gives +10 and
            // one at 0 gives -10. On the side the centroid's x and y point away from the axis.
            const vek::Vector<float, 3> outwards =
                cap ? vek::Vector<float, 3>(0, 0, centre[2] - 10.0f) : vek::Vector<float, 3>(centre[0], centre[1], 0);
            EXPECT_GT(vek::Dot(normal, outwards), 0.0f) << "triangle " << t;
        }
        // Closed and consistently oriented: each directed edge once, and its reverse once.
        for (const auto& edge : directedEdges) {
            // An edge counted twice would mean two triangles wound against each other or
            // overlapping; an edge without its reverse would be a hole.
            EXPECT_EQ(edge.second, 1);
            EXPECT_EQ(directedEdges.count({edge.first.second, edge.first.first}), 1u);
        }
    }
}

TEST(MeshGenerators, QuadSpansTheFrame)
{
    const vek::Frame<double> frame(vek::Point<double, 3>(1, 2, 3), vek::Vector<double, 3>(1, 0, 0),
                                   vek::Vector<double, 3>(0, 1, 0), 4.0, 5.0);
    // With the corner at (1, 2, 3) and extents 4 and 5, the opposite corner is (5, 7, 3). The two
    // triangles share the diagonal from point 0 to point 2 and have the same winding.
    const auto mesh = VekComponents::generateQuad(frame);
    ASSERT_EQ(mesh->GetNumPoints(), 4u);
    expectPoint(mesh->GetPoint(0), 1, 2, 3);
    expectPoint(mesh->GetPoint(1), 5, 2, 3);
    expectPoint(mesh->GetPoint(2), 5, 7, 3);
    expectPoint(mesh->GetPoint(3), 1, 7, 3);
    ASSERT_EQ(mesh->GetNumTriangles(), 2u);
    EXPECT_EQ(mesh->GetTriangle(0), vek::FaceVertexMesh::Triangle(0, 1, 2));
    EXPECT_EQ(mesh->GetTriangle(1), vek::FaceVertexMesh::Triangle(2, 3, 0));
}

TEST(ImageSource, Rgb32ImageIsDeliveredAsRgba)
{
    QImage image(2, 1, QImage::Format_RGB32);
    image.setPixel(0, 0, qRgb(10, 20, 30));
    image.setPixel(1, 0, qRgb(40, 50, 60));
    const VekComponents::ImageSource source(image);
    EXPECT_EQ(source.GetPixelFormat(), vek::KnownPixelFormat::RGBA8);
    EXPECT_EQ(source.GetSize(), vek::SizePixels(2, 1));
    std::vector<unsigned char> pixels(8, 0);
    source.WritePixels(pixels.data(), 8, pixels.size());
    // The pixels arrive as red, green, blue, alpha bytes whatever order the image keeps in memory,
    // and the alpha of an image without transparency is 255.
    EXPECT_EQ(pixels, (std::vector<unsigned char>{10, 20, 30, 255, 40, 50, 60, 255}));
}

// A 3 x 2 image, 12 bytes a row, whose every byte tells its row and column.
std::shared_ptr<QImage> numberedImage()
{
    // The largest value is 100 + 11 + 1 = 112, which fits a byte. Counting from 1 keeps 0 free to
    // mean "not written".
    auto image = std::make_shared<QImage>(3, 2, QImage::Format_RGBA8888);
    for (int row = 0; row < image->height(); ++row)
        for (int byte = 0; byte < image->bytesPerLine(); ++byte)
            image->scanLine(row)[byte] = static_cast<unsigned char>(row * 100 + byte + 1);
    return image;
}

TEST(ImageSource, WritesRowsWithinTheDestination)
{
    struct Case
    {
        const char* name;
        std::size_t rowStride;
        std::size_t size;
        int rowsExpected;
    };
    // A row is written only if its 12 bytes fit completely. With stride 16, row 1 covers bytes 16
    // to 27 and needs a size of 28, so a size of 27 stops after row 0, and 11 has no room even for
    // that.
    const Case cases[] = {
        {"own stride, exact size: one block", 12, 24, 2}, {"own stride, larger buffer", 12, 40, 2},
        {"own stride, one row of room", 12, 12, 1},       {"larger stride, exactly stride x height", 16, 32, 2},
        {"larger stride, last row cut off", 16, 27, 1},   {"larger stride, no room", 16, 11, 0},
    };
    const auto image = numberedImage();
    const VekComponents::ImageSource source(image);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The buffer is larger than any size passed on, so a write past the stated size lands in
        // zeros and shows up in the comparison.
        std::vector<unsigned char> buffer(64, 0);
        source.WritePixels(buffer.data(), c.rowStride, c.size);
        // The padding between rows, bytes 12 to 15 with stride 16, is expected to stay 0 as well.
        std::vector<unsigned char> expected(64, 0);
        for (int row = 0; row < c.rowsExpected; ++row)
            for (int byte = 0; byte < 12; ++byte)
                expected[row * c.rowStride + byte] = static_cast<unsigned char>(row * 100 + byte + 1);
        EXPECT_EQ(buffer, expected);
    }
}

TEST(ImageSource, SmallerStrideCopiesTheFrontOfEachRow)
{
    const VekComponents::ImageSource source(numberedImage());
    std::vector<unsigned char> buffer(16, 0);
    // Eight of a row's twelve bytes are its first two pixels, so the third pixel of either row is
    // dropped instead of running into the next row.
    source.WritePixels(buffer.data(), 8, buffer.size());
    EXPECT_EQ(buffer, (std::vector<unsigned char>{1, 2, 3, 4, 5, 6, 7, 8, 101, 102, 103, 104, 105, 106, 107, 108}));
}

TEST(ImageSource, SharedImageShowsLaterChanges)
{
    auto image = numberedImage();
    const VekComponents::ImageSource source(image);
    // Changes the image after the source was made. The source refers to the shared image rather
    // than to a copy, so the new value must appear in the next write.
    image->scanLine(0)[0] = 77;
    unsigned char first = 0;
    source.WritePixels(&first, 12, 1);
    EXPECT_EQ(first, 0) << "a destination without room for a row gets nothing";
    std::vector<unsigned char> buffer(24, 0);
    source.WritePixels(buffer.data(), 12, buffer.size());
    EXPECT_EQ(buffer[0], 77);
}

TEST(ImageSource, EmptyImageWritesNothing)
{
    const VekComponents::ImageSource source{QImage()};
    EXPECT_TRUE(source.GetSize().IsEmpty());
    unsigned char byte = 9;
    // The byte is preset to 9, so any write, even of a zero, would be noticed.
    source.WritePixels(&byte, 4, 1);
    EXPECT_EQ(byte, 9);
}

TEST(ImageSourceDeathTest, SharedImageMustBeRgba8888)
{
    // An image passed by value is accepted as RGB32 and delivered as RGBA, but a shared one is
    // used as it stands and must already have the right format.
    EXPECT_DEATH(VekComponents::ImageSource(std::make_shared<QImage>(2, 2, QImage::Format_RGB32)),
                 "ImageSource: only RGBA8888 format is supported for source QImage");
}

// Memory for one load, with a sink that points into it. The sink keeps raw addresses of the
// vectors, so this object must outlive it and the vectors must not be resized meanwhile. Indices
// start as 0xFFFFFFFF, which no vertex here has, so an index left unwritten stands out.
struct MeshSink
{
    explicit MeshSink(std::size_t vertices, std::size_t primitives)
        : positions(vertices), indices(3 * primitives, 0xFFFFFFFFu)
    {
    }

    vek::GeometrySink sink()
    {
        using namespace vek::renderdata;
        auto* positionBytes = reinterpret_cast<char*>(positions.data());
        auto* indexBytes = reinterpret_cast<char*>(indices.data());
        // Each range runs from the first byte to the byte after the last element, stepping by the
        // element size; the primitive count is a third of the index count.
        return vek::GeometrySink(
            indices.size() / 3,
            OutputRange<unsigned int>(
                OutputIterator<unsigned int>(indexBytes, sizeof(unsigned int)),
                OutputIterator<unsigned int>(indexBytes + indices.size() * sizeof(unsigned int), sizeof(unsigned int))),
            positions.size(),
            OutputRange<Vec3<float>>(OutputIterator<Vec3<float>>(positionBytes, sizeof(Vec3<float>)),
                                     OutputIterator<Vec3<float>>(positionBytes + positions.size() * sizeof(Vec3<float>),
                                                                 sizeof(Vec3<float>))),
            {}, {}, {});
    }

    std::vector<vek::renderdata::Vec3<float>> positions;
    std::vector<unsigned int> indices;
};

TEST(MeshGeometrySource, WritesPointsAndIndicesInOnePass)
{
    const auto mesh = VekComponents::generateCylinder(1.0, 2.0, 4);
    const VekComponents::MeshGeometrySource source(mesh);
    EXPECT_EQ(source.GetGeometryType(), vek::GeometryType::Triangles);
    EXPECT_TRUE(source.HasSharedVertices());
    EXPECT_EQ(source.GetUniqueVertexCount(), 10u);
    EXPECT_EQ(source.GetPrimitiveCount(), 16u);
    EXPECT_EQ(source.GetAvailableVertexData().GetBits(), 1u);
    const auto bounds = source.GetBounds();
    EXPECT_EQ(bounds, mesh->GetBounds());

    MeshSink sink(10, 16);
    // Starts out null, as for a fresh load. The counts returned by the single call already equal
    // the whole mesh, so no second call is needed.
    std::unique_ptr<vek::IInternalGeometryLoadingProgress> progress;
    const auto loaded = source.GetGeometry(progress, sink.sink());
    EXPECT_EQ(loaded.GetVerticesLoaded(), 10u);
    EXPECT_EQ(loaded.GetPrimitivesLoaded(), 16u);
    for (std::size_t i = 0; i < 10; ++i)
        expectPoint(PointF(sink.positions[i].x, sink.positions[i].y, sink.positions[i].z), mesh->GetPoint(i)[0],
                    mesh->GetPoint(i)[1], mesh->GetPoint(i)[2]);
    for (std::size_t t = 0; t < 16; ++t)
        for (std::size_t corner = 0; corner < 3; ++corner)
            EXPECT_EQ(sink.indices[3 * t + corner], mesh->GetTriangle(t).GetVertexIndex(corner));
}

TEST(MeshGeometrySource, MeshWithoutTrianglesStillWritesItsPoints)
{
    auto mesh = std::make_shared<vek::FaceVertexMesh>();
    mesh->AddPoint(PointF(1, 2, 3));
    mesh->AddPoint(PointF(4, 5, 6));
    const VekComponents::MeshGeometrySource source(mesh);
    EXPECT_EQ(source.GetPrimitiveCount(), 0u);
    // Room for two points and no indices: the load must not stop early because there are no
    // triangles.
    MeshSink sink(2, 0);
    std::unique_ptr<vek::IInternalGeometryLoadingProgress> progress;
    const auto loaded = source.GetGeometry(progress, sink.sink());
    EXPECT_EQ(loaded.GetVerticesLoaded(), 2u);
    EXPECT_EQ(loaded.GetPrimitivesLoaded(), 0u);
    expectPoint(PointF(sink.positions[1].x, sink.positions[1].y, sink.positions[1].z), 4, 5, 6);
}

TEST(MeshGeometrySourceDeathTest, SinkTooSmallForTheMeshIsFatal)
{
    const VekComponents::MeshGeometrySource source(VekComponents::generateCylinder(1.0, 2.0, 4));
    std::unique_ptr<vek::IInternalGeometryLoadingProgress> progress;
    const char* text = "MeshTriangleSource: triangle source needs segmentation, which is not yet implemented";
    // Each sink is short by one in a single respect, 9 of 10 vertices here and 15 of 16 triangles
    // below, so either shortage alone has to be fatal.
    MeshSink fewerVertices(9, 16);
    EXPECT_DEATH(source.GetGeometry(progress, fewerVertices.sink()), text);
    MeshSink fewerPrimitives(10, 15);
    EXPECT_DEATH(source.GetGeometry(progress, fewerPrimitives.sink()), text);
}

} // namespace

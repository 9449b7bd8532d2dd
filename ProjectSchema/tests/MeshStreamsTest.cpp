/*
 * Fixes the byte layout of mesh vertices and triangles in streams: three 32-bit little-endian
 * integers per vertex or triangle, with coordinates scaled by 10000. Writers take a mesh and
 * readers append to one, given a count that the stream itself does not hold. Bad data shows up as
 * the stream's fail state with the complete items kept, while a null mesh throws. Vertices have to
 * be in the mesh before triangles are read, because indices are checked against them.
 */
#include "ProjectSchema/MeshStreams.h"

#include "VekMesh3D/FaceVertexMesh.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

namespace {

using vantorel::io::ReadTrianglesFromStream;
using vantorel::io::ReadVerticesFromStream;
using vantorel::io::WriteTrianglesToStream;
using vantorel::io::WriteVerticesToStream;
using Point3f = vek::Point<float, 3>;

// Builds a mesh with points and no triangles; a point's index is its position in the list.
std::shared_ptr<vek::FaceVertexMesh> MeshOf(const std::vector<Point3f>& i_points)
{
    auto mesh = std::make_shared<vek::FaceVertexMesh>();
    for (const Point3f& point : i_points) {
        mesh->AddPoint(point);
    }
    return mesh;
}

// Takes ints because a value such as 0xFF in a braced list of signed chars would be a narrowing
// error.
std::string Bytes(std::initializer_list<int> i_bytes)
{
    std::string bytes;
    for (int byte : i_bytes) {
        bytes.push_back(static_cast<char>(byte));
    }
    return bytes;
}

TEST(MeshStreams, CoordinatesAreStoredInTenThousandthsTruncatedTowardZero)
{
    std::ostringstream stream;
    // 1.23456789 scales to 12345.6789 and is cut to 12345, or 0x3039, stored as 39 30 00 00.
    // -0.00019 scales to -1.9 and becomes -1, not -2.
    WriteVerticesToStream(stream, MeshOf({Point3f(1.23456789f, -0.00019f, 0.f)}));
    EXPECT_TRUE(stream.good());
    EXPECT_EQ(Bytes({0x39, 0x30, 0x00, 0x00, 0xFF, 0xFF, 0xFF, 0xFF, 0x00, 0x00, 0x00, 0x00}), stream.str());

    std::istringstream input(stream.str());
    auto read = std::make_shared<vek::FaceVertexMesh>();
    ReadVerticesFromStream(input, read, 1);
    ASSERT_EQ(1u, read->GetNumPoints());
    EXPECT_FLOAT_EQ(1.2345f, read->GetPoint(0)[0]);
    EXPECT_EQ(12345.0f / 10000.0f, read->GetPoint(0)[0]);
    EXPECT_EQ(-1.0f / 10000.0f, read->GetPoint(0)[1]);
    EXPECT_EQ(0.0f, read->GetPoint(0)[2]);
}

TEST(MeshStreams, NegativeAndLargeCoordinatesUseAllFourBytesLittleEndian)
{
    std::ostringstream stream;
    // 200000 scales to 2000000000, still below the 32-bit limit of 2147483647. The float 0.0001f
    // lies slightly below 0.0001, so its product with 10000 must be rounded to float before
    // truncation to give 1; in double precision it would be cut to 0.
    WriteVerticesToStream(stream, MeshOf({Point3f(-1.f, 200000.f, 0.0001f)}));
    // -10000 = 0xFFFFD8F0, 2000000000 = 0x77359400, 1.
    EXPECT_EQ(Bytes({0xF0, 0xD8, 0xFF, 0xFF, 0x00, 0x94, 0x35, 0x77, 0x01, 0x00, 0x00, 0x00}), stream.str());
}

TEST(MeshStreams, UnstorableCoordinateFailsTheWriteBeforeItsVertex)
{
    // 300000 scales to 3000000000, beyond a signed 32-bit integer. Converting that, NaN or
    // infinity to an integer is undefined, so the check must come before the conversion.
    for (float bad :
         {std::numeric_limits<float>::quiet_NaN(), 300000.f, -300000.f, std::numeric_limits<float>::infinity()}) {
        std::ostringstream stream;
        WriteVerticesToStream(stream, MeshOf({Point3f(1.f, 2.f, 3.f), Point3f(0.f, bad, 0.f), Point3f()}));
        EXPECT_TRUE(stream.fail()) << bad;
        // 12 bytes are the first vertex alone. The bad value is the second coordinate, so the
        // valid x before it must not have been written either.
        EXPECT_EQ(12u, stream.str().size()) << bad;
    }
}

TEST(MeshStreams, ShortVertexStreamLeavesTheCompleteVertices)
{
    std::ostringstream stream;
    WriteVerticesToStream(stream, MeshOf({Point3f(1.f, 2.f, 3.f), Point3f(4.f, 5.f, 6.f), Point3f(7.f, 8.f, 9.f)}));
    const std::string bytes = stream.str();
    // 34 of 36 bytes remain: two whole vertices and 10 bytes of a third, which must not be added
    // in part.
    std::istringstream input(bytes.substr(0, bytes.size() - 2));
    auto read = std::make_shared<vek::FaceVertexMesh>();
    ReadVerticesFromStream(input, read, 3);
    EXPECT_TRUE(input.fail());
    ASSERT_EQ(2u, read->GetNumPoints());
    EXPECT_EQ(Point3f(4.f, 5.f, 6.f), read->GetPoint(1));
}

TEST(MeshStreams, ZeroCountReadsNothing)
{
    // The 24 bytes would be enough for two vertices, so an unmoved read position proves that a
    // count of zero touches nothing.
    std::istringstream input(std::string(24, '\0'));
    auto read = std::make_shared<vek::FaceVertexMesh>();
    ReadVerticesFromStream(input, read, 0);
    ReadTrianglesFromStream(input, read, 0);
    EXPECT_TRUE(input.good());
    EXPECT_EQ(0, input.tellg());
    EXPECT_EQ(0u, read->GetNumPoints());
}

TEST(MeshStreams, HugeStatedCountReadsWhatTheStreamHolds)
{
    std::ostringstream stream;
    WriteVerticesToStream(stream, MeshOf({Point3f(1.f, 2.f, 3.f), Point3f(4.f, 5.f, 6.f)}));
    std::istringstream input(stream.str());
    auto read = std::make_shared<vek::FaceVertexMesh>();
    // The count comes from outside the stream and may be wrong; reserving memory for it up front
    // would throw here, so storage has to grow with the data actually read.
    ReadVerticesFromStream(input, read, std::numeric_limits<std::size_t>::max());
    EXPECT_TRUE(input.fail());
    EXPECT_EQ(2u, read->GetNumPoints());
}

TEST(MeshStreams, TrianglesRoundTripInCornerOrder)
{
    auto mesh = MeshOf({Point3f(), Point3f(1.f, 0.f, 0.f), Point3f(0.f, 1.f, 0.f), Point3f(0.f, 0.f, 1.f)});
    mesh->AddTriangle(0, 2, 1);
    mesh->AddTriangle(3, 1, 2);
    std::ostringstream stream;
    WriteTrianglesToStream(stream, mesh);
    EXPECT_EQ(Bytes({0, 0, 0, 0, 2, 0, 0, 0, 1, 0, 0, 0, 3, 0, 0, 0, 1, 0, 0, 0, 2, 0, 0, 0}), stream.str());

    // The target gets four placeholder points first, because index 3 is accepted only if such a
    // point exists.
    auto read = MeshOf({Point3f(), Point3f(), Point3f(), Point3f()});
    std::istringstream input(stream.str());
    ReadTrianglesFromStream(input, read, 2);
    EXPECT_FALSE(input.fail());
    ASSERT_EQ(2u, read->GetNumTriangles());
    EXPECT_EQ(vek::FaceVertexMesh::Triangle(3, 1, 2), read->GetTriangle(1));
}

TEST(MeshStreams, TriangleIndexPastThePointsFailsTheRead)
{
    auto read = MeshOf({Point3f(), Point3f(), Point3f()});
    // The second triangle is 0, 3, 1, and with three points the highest index is 2. The first
    // triangle stays in the mesh.
    std::istringstream input(Bytes({0, 0, 0, 0, 1, 0, 0, 0, 2, 0, 0, 0, 0, 0, 0, 0, 3, 0, 0, 0, 1, 0, 0, 0}));
    ReadTrianglesFromStream(input, read, 2);
    EXPECT_TRUE(input.fail());
    ASSERT_EQ(1u, read->GetNumTriangles());
    EXPECT_EQ(vek::FaceVertexMesh::Triangle(0, 1, 2), read->GetTriangle(0));
}

TEST(MeshStreams, NullMeshIsRejected)
{
    std::ostringstream output;
    EXPECT_THROW(WriteVerticesToStream(output, nullptr), std::invalid_argument);
    std::istringstream input;
    EXPECT_THROW(ReadTrianglesFromStream(input, nullptr, 1), std::invalid_argument);
}

} // namespace

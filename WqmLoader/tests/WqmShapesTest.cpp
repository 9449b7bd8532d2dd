/*
 * Checks decoding against known geometry, first with a tetrahedron scripted by hand and then with
 * generated shapes sent through the encoder, the file writer and the loader. The encoder must
 * match the script byte for byte, which ties the two sources of codings together. Decoding
 * renumbers the points, so the round trip maps each decoded index back through decodedOrder before
 * comparing anything with the original shape.
 */
#include "WqmTestFiles.h"

#include "testsupport/wqm/WqmShapeEncoder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <vector>

namespace {

using namespace TestSupport::Wqm;
using vantorel::WqmLoadError;

using Corners = std::array<std::uint32_t, 3>;

// A triangle's corners rotated to start at the smallest index: the same triangle, facing the same way.
Corners Canonical(Corners i_corners)
{
    // For example {5, 2, 9} becomes {2, 9, 5}. Sorting the corners would give {2, 5, 9}, the same
    // triangle facing the other way, and hide a flipped face.
    std::rotate(i_corners.begin(), std::min_element(i_corners.begin(), i_corners.end()), i_corners.end());
    return i_corners;
}

TEST(WqmShapes, ScriptedTetrahedronIsClosed)
{
    std::vector<vek::FaceVertexMesh> meshes;
    ASSERT_EQ(WqmLoadError::Success,
              WqmTest::LoadBytes(File(MeshChunk(WqmTest::TetrahedronCoding()), WqmTest::Password), meshes));
    ASSERT_EQ(1u, meshes.size());
    const vek::FaceVertexMesh& mesh = meshes[0];
    EXPECT_TRUE(WqmTest::IsClosedAndConsistentlyOriented(mesh));
    // The script counts in ten-thousandths, so 10000 decodes to 1.0. Points are expected in the
    // order in which the script introduces them.
    const vek::Point<float, 3> expected[] = {
        {0.0f, 0.0f, 0.0f}, {0.0f, 1.0f, 0.0f}, {1.0f, 0.0f, 0.0f}, {0.0f, 0.0f, 1.0f}};
    ASSERT_EQ(4u, mesh.GetNumPoints());
    for (std::uint32_t point = 0; point < 4; ++point) {
        EXPECT_EQ(expected[point], mesh.GetPoint(point)) << "point " << point;
    }
}

TEST(WqmShapes, EncoderCodesTheTetrahedronAsTheScript)
{
    const EncodedMesh encoded = EncodeClosedMesh(Tetrahedron());
    EXPECT_EQ(WqmTest::TetrahedronCoding(), encoded.coding);
    EXPECT_EQ((std::vector<std::uint32_t>{0, 1, 2, 3}), encoded.decodedOrder);
}

TEST(WqmShapes, EncodedShapesDecodeClosedWithTheirCoordinates)
{
    struct Case
    {
        const char* name;
        vek::FaceVertexMesh shape;
        // Each handle of the surface needs one merge of two contours.
        std::size_t handles;
    };
    const Case cases[] = {
        {"tube with annular ends", Tube(1.75f, 2.5f, 12.0f, 24), 1},
        {"implant-sized capped cylinder", CappedCylinder(2.05f, 11.5f, 36, 12), 0},
        {"fine capped cylinder", CappedCylinder(1.8f, 13.0f, 90, 150), 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The encoder refuses open meshes, so a faulty shape is reported here under its own name
        // rather than as an exception.
        ASSERT_TRUE(WqmTest::IsClosedAndConsistentlyOriented(c.shape));
        const EncodedMesh encoded = EncodeClosedMesh(c.shape);
        // Index 6 counts the merges of two contours: one for the tube, whose hole makes a handle,
        // and none for the cylinders.
        EXPECT_EQ(c.handles, encoded.operationCounts[6]);

        std::vector<vek::FaceVertexMesh> meshes;
        ASSERT_EQ(WqmLoadError::Success,
                  WqmTest::LoadBytes(File(MeshChunk(encoded.coding), WqmTest::Password), meshes));
        ASSERT_EQ(1u, meshes.size());
        const vek::FaceVertexMesh& mesh = meshes[0];
        // Both counts must match before the loops below, which use the decoded mesh's indices to
        // read the original shape.
        ASSERT_EQ(c.shape.GetNumPoints(), mesh.GetNumPoints());
        ASSERT_EQ(c.shape.GetNumTriangles(), mesh.GetNumTriangles());
        EXPECT_TRUE(WqmTest::IsClosedAndConsistentlyOriented(mesh));

        // The largest error over all points and axes is kept, so one bad coordinate is enough to
        // fail. As an example, 1.23456 stored as 12346 ten-thousandths comes back 0.00004 off.
        float largestError = 0.0f;
        for (std::uint32_t point = 0; point < mesh.GetNumPoints(); ++point) {
            const vek::Point<float, 3>& original = c.shape.GetPoint(encoded.decodedOrder[point]);
            for (std::size_t axis = 0; axis < 3; ++axis) {
                largestError = std::max(largestError, std::fabs(mesh.GetPoint(point)[axis] - original[axis]));
            }
        }
        // Half a ten-thousandth of quantisation, and the rounding of one single-precision addition.
        EXPECT_LE(largestError, 5.0e-5f + 1.0e-6f);

        std::vector<Corners> decoded;
        std::vector<Corners> original;
        for (std::size_t triangle = 0; triangle < mesh.GetNumTriangles(); ++triangle) {
            const vek::FaceVertexMesh::Triangle& corners = mesh.GetTriangle(triangle);
            // Corners are translated to the original numbering first and rotated after, since the
            // smallest index can be another corner once renumbered.
            decoded.push_back(Canonical({encoded.decodedOrder[corners.GetVertexIndex(0)],
                                         encoded.decodedOrder[corners.GetVertexIndex(1)],
                                         encoded.decodedOrder[corners.GetVertexIndex(2)]}));
            const vek::FaceVertexMesh::Triangle& shapeCorners = c.shape.GetTriangle(triangle);
            original.push_back(Canonical(
                {shapeCorners.GetVertexIndex(0), shapeCorners.GetVertexIndex(1), shapeCorners.GetVertexIndex(2)}));
        }
        // The decoded triangles may come in another order than the shape's. Sorting both lists
        // lets one comparison find a triangle that is missing, doubled or flipped.
        std::sort(decoded.begin(), decoded.end());
        std::sort(original.begin(), original.end());
        EXPECT_EQ(original, decoded);
    }
}

TEST(WqmShapes, EncoderRefusesOpenMeshes)
{
    vek::FaceVertexMesh open;
    open.AddPoint(vek::Point<float, 3>(0.0f, 0.0f, 0.0f));
    open.AddPoint(vek::Point<float, 3>(1.0f, 0.0f, 0.0f));
    open.AddPoint(vek::Point<float, 3>(0.0f, 1.0f, 0.0f));
    // A single triangle uses the edges 0-1, 1-2 and 2-0 in one direction only; a closed mesh would
    // need each of them reversed in a neighbour.
    open.AddTriangle(0, 1, 2);
    EXPECT_THROW(EncodeClosedMesh(open), std::invalid_argument);
}

} // namespace

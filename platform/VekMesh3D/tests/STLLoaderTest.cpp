/*
 * Writes small meshes to strings in binary and ASCII STL, reads them back through the loader and
 * compares the result with the source mesh. The string helpers and Load turn each step into one
 * expression, so damaged files are made by editing the string in between. ToFaceVertexMesh then
 * turns the loaded facets into an indexed mesh, with equal corners merged or kept apart.
 */
#include "VekMesh3D/STLLoader.h"
#include "VekMesh3D/FaceVertexMesh.h"

#include "testsupport/TestMeshes.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <sstream>
#include <stdexcept>
#include <string>

namespace {

std::string BinaryOf(const vek::FaceVertexMesh& i_mesh)
{
    std::ostringstream out;
    TestSupport::writeBinaryStl(i_mesh, out);
    return out.str();
}

std::string AsciiOf(const vek::FaceVertexMesh& i_mesh)
{
    std::ostringstream out;
    TestSupport::writeAsciiStl(i_mesh, out);
    return out.str();
}

// The stream ends with this call, so the loader must have read all it needs during construction.
// Errors in a file therefore surface here, as exceptions from Load.
vek::STLLoader Load(const std::string& i_bytes)
{
    std::istringstream in(i_bytes);
    return vek::STLLoader(in);
}

TEST(STLLoader, BinaryAndTextGiveTheSameMeshWithEqualCornersMerged)
{
    const auto box = TestSupport::boxMesh({1.0, 2.0, 3.0});
    for (const std::string& file : {BinaryOf(*box), AsciiOf(*box)}) {
        const vek::STLLoader loader = Load(file);
        ASSERT_EQ(12u, loader.GetNumTriangles());
        // The 12 triangles have 36 corners, which fall on the 8 corners of the box: 8 points when
        // merged, 36 when kept apart.
        const vek::FaceVertexMesh merged = vek::ToFaceVertexMesh(loader, vek::MergeEqualPositions);
        EXPECT_EQ(8u, merged.GetNumPoints());
        ASSERT_EQ(12u, merged.GetNumTriangles());
        EXPECT_NEAR(TestSupport::enclosedVolume(*box), TestSupport::enclosedVolume(merged), 1e-4);
        // Corners are compared by position, not by index, because merging may number the points
        // differently. The comparison is exact, so neither format may lose digits of these
        // coordinates.
        for (std::size_t triangle = 0; triangle < 12; ++triangle)
            for (std::size_t corner = 0; corner < 3; ++corner)
                EXPECT_EQ(box->GetPoint(box->GetTriangle(triangle).GetVertexIndex(corner)),
                          merged.GetPoint(merged.GetTriangle(triangle).GetVertexIndex(corner)));
        const vek::FaceVertexMesh separate = vek::ToFaceVertexMesh(loader, vek::PointPerCorner);
        EXPECT_EQ(36u, separate.GetNumPoints());
        EXPECT_EQ(12u, separate.GetNumTriangles());
    }
    // Facet normals as written.
    const vek::STLLoader loader = Load(BinaryOf(*box));
    EXPECT_FLOAT_EQ(1.0f, vek::GetLength(loader.GetFacets()[0].Normal));
}

TEST(STLLoader, BrokenFilesAreRefused)
{
    const auto box = TestSupport::boxMesh({1.0, 1.0, 1.0});
    const std::string binary = BinaryOf(*box);
    std::string wrongCount = binary;
    // Byte 80 is the low byte of the little-endian triangle count that follows the 80-byte header.
    // At 50 bytes a facet the file has 84 + 12 * 50 = 684 bytes, while a count of 13 calls for
    // 734.
    wrongCount[80] = 13; // 13 triangles announced, 12 stored
    std::string text = AsciiOf(*box);
    const std::string cases[] = {
        binary.substr(0, binary.size() - 1), // truncated in the last facet
        binary.substr(0, 40),                // truncated in the header
        wrongCount,
        binary + "x",                                  // one byte too many
        "solid x\n facet normal 0 0 1\n outer loop\n", // text that stops
        "solid x\n facet normal 0 zero 1\n",           // text that is no number
        text.substr(0, text.size() - 16),              // without endsolid
        "",
    };
    for (const std::string& file : cases)
        EXPECT_THROW(Load(file), std::runtime_error) << file.size() << " bytes";
}

TEST(STLLoader, UnknownAdderModeIsRefused)
{
    const vek::STLLoader loader = Load(BinaryOf(*TestSupport::boxMesh({1.0, 1.0, 1.0})));
    EXPECT_THROW(vek::ToFaceVertexMesh(loader, static_cast<vek::EVertexAdderMode>(7)), std::invalid_argument);
}

TEST(STLLoader, EmptyBinaryFileHasNoTriangles)
{
    // 80 header bytes and a four-byte count of zero: the shortest complete binary file.
    std::string empty(84, '\0');
    EXPECT_EQ(0u, Load(empty).GetNumTriangles());
    EXPECT_EQ(0u, vek::ToFaceVertexMesh(Load(empty), vek::MergeEqualPositions).GetNumPoints());
}

} // namespace

/*
 * Runs the mesh reader on small files in a temporary directory and checks the points, triangles
 * and texture coordinate layer it gives. The adder mode decides how many points a file yields:
 * equal positions merge into one, or each triangle corner gets its own; the layer has one entry
 * per point either way. Input that cannot be read must give a null mesh and add no layer. The last
 * test exercises the layer container alone.
 */
#include "VekMesh3D/FileToFaceVertexMesh.h"
#include "VekMesh3D/FaceVertexMesh.h"
#include "VekMesh3D/MeshLayerContainer.h"
#include "VekMesh3D/TIndexedLayer.h"

#include "testsupport/TempDir.h"
#include "testsupport/TestMeshes.h"

#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

namespace {

using namespace vek;

// A unit square in two triangles with a texture coordinate per corner, and one corner shared by both faces.
constexpr char c_texturedSquare[] = "v 0 0 0\nv 1 0 0\nv 1 1 0\nv 0 1 0\n"
                                    "vt 0 0\nvt 1 0\nvt 1 1\nvt 0 1\n"
                                    "f 1/1 2/2 3/3\nf 1/1 3/3 4/4\n";

// The stream is a temporary, destroyed at the end of its statement, so the file is flushed and
// closed before the path is returned. Binary mode keeps line ends as given.
std::string Write(TestSupport::TempDir const& i_dir, std::string const& i_name, std::string const& i_text)
{
    std::string const path = i_dir.file(i_name).string();
    std::ofstream(path, std::ios::binary) << i_text;
    return path;
}

TEST(FileToFaceVertexMesh, ReadsBinaryStlByItsExtension)
{
    TestSupport::TempDir dir;
    std::string const path = dir.file("box.STL").string();
    {
        // The block ends the stream's life, so the file is complete before it is read below.
        std::ofstream out(path, std::ios::binary);
        TestSupport::writeBinaryStl(*TestSupport::boxMesh(Vector<double, 3>(1.0, 2.0, 3.0)), out);
    }
    MeshLayerContainer layers;
    auto const mesh = FileToFaceVertexMesh(path, layers, MergeEqualPositions);
    ASSERT_NE(nullptr, mesh);
    // A box has 8 corners and 6 * 2 = 12 triangles; with a point per corner that makes 12 * 3 = 36
    // points.
    EXPECT_EQ(8u, mesh->GetNumPoints());
    EXPECT_EQ(12u, mesh->GetNumTriangles());
    EXPECT_FALSE(layers.HasTwoComponentLayers());
    EXPECT_EQ(36u, FileToFaceVertexMesh(path, layers, PointPerCorner)->GetNumPoints());
}

TEST(FileToFaceVertexMesh, ObjTextureCoordinatesBecomeTexCoords1PerPoint)
{
    TestSupport::TempDir dir;
    std::string const path = Write(dir, "square.Obj", c_texturedSquare);
    struct Case
    {
        EVertexAdderMode mode;
        std::size_t points;
    };
    // The two triangles have 6 corners on 4 positions, so merging gives 4 points and a point per
    // corner gives 6.
    for (Case const item : {Case{MergeEqualPositions, 4u}, Case{PointPerCorner, 6u}}) {
        MeshLayerContainer layers;
        auto const mesh = FileToFaceVertexMesh(path, layers, item.mode);
        ASSERT_NE(nullptr, mesh);
        EXPECT_EQ(item.points, mesh->GetNumPoints());
        ASSERT_EQ(2u, mesh->GetNumTriangles());
        EXPECT_EQ(std::vector<std::string>{"TexCoords1"}, layers.GetTwoComponentLayerNames());
        auto const texCoords = layers.GetTwoComponentLayer("TexCoords1");
        ASSERT_EQ(item.points, texCoords->GetSize());
        // Each corner's coordinate equals its position's x and y in this square.
        for (std::size_t t = 0; t < mesh->GetNumTriangles(); ++t)
            for (std::size_t corner = 0; corner < 3; ++corner) {
                // Going through the triangle's index, the check holds whatever order the reader
                // numbers the points in.
                std::uint32_t const point = mesh->GetTriangle(t).GetVertexIndex(corner);
                EXPECT_EQ(mesh->GetPoint(point)[0], texCoords->GetValueAt(point)[0]);
                EXPECT_EQ(mesh->GetPoint(point)[1], texCoords->GetValueAt(point)[1]);
            }
        EXPECT_EQ(nullptr, layers.GetTwoComponentLayer("TexCoords2"));
    }
}

TEST(FileToFaceVertexMesh, QuadsAreSplitAndUntexturedObjAddsNoLayer)
{
    TestSupport::TempDir dir;
    MeshLayerContainer layers;
    auto const mesh = FileToFaceVertexMesh(Write(dir, "quad.obj", "v 0 0 0\nv 1 0 0\nv 1 1 0\nv 0 1 0\nf 1 2 3 4\n"),
                                           layers, MergeEqualPositions);
    ASSERT_NE(nullptr, mesh);
    EXPECT_EQ(4u, mesh->GetNumPoints());
    EXPECT_EQ(2u, mesh->GetNumTriangles());
    EXPECT_FALSE(layers.HasTwoComponentLayers());
}

TEST(FileToFaceVertexMesh, UnreadableInputGivesNoMeshAndLeavesTheLayers)
{
    TestSupport::TempDir dir;
    // Each entry fails for its own reason: no such file, an extension that is not read although
    // the text is valid OBJ, a face naming vertex 9 of 3, no face at all, 90 bytes where a binary
    // STL needs 84 for header and count and 50 per triangle, and a directory.
    std::string const broken[] = {
        dir.file("missing.obj").string(),
        Write(dir, "square.ply", c_texturedSquare),
        Write(dir, "bad-index.obj", "v 0 0 0\nv 1 0 0\nv 1 1 0\nvt 0 0\nf 1/1 2/1 9/1\n"),
        Write(dir, "no-faces.obj", "v 0 0 0\nv 1 0 0\n"),
        Write(dir, "truncated.stl", std::string(90, '\0')),
        dir.path().string() + "/",
    };
    for (std::string const& path : broken) {
        MeshLayerContainer layers;
        EXPECT_EQ(nullptr, FileToFaceVertexMesh(path, layers, MergeEqualPositions)) << path;
        EXPECT_FALSE(layers.HasTwoComponentLayers()) << path;
    }
    // The extension is one that is read, so the refusal must come from the path being a directory.
    std::filesystem::create_directory(dir.file("folder.obj"));
    MeshLayerContainer layers;
    EXPECT_EQ(nullptr, FileToFaceVertexMesh(dir.file("folder.obj").string(), layers, MergeEqualPositions));
}

TEST(MeshLayerContainer, FindsLayersByNameAndRefusesNull)
{
    MeshLayerContainer layers;
    auto const first = std::make_shared<TIndexedLayer<Vector<float, 2>>>(3);
    auto const second = std::make_shared<TIndexedLayer<Vector<float, 2>>>(5);
    layers.AddTwoComponentLayer("TexCoords1", first);
    layers.AddTwoComponentLayer("TexCoords1", second);
    // A later layer under the same name replaces the earlier one, and the name is listed once.
    EXPECT_EQ(second, layers.GetTwoComponentLayer("TexCoords1"));
    EXPECT_THROW(layers.AddTwoComponentLayer("TexCoords2", nullptr), std::invalid_argument);
    EXPECT_EQ(std::vector<std::string>{"TexCoords1"}, layers.GetTwoComponentLayerNames());
}

} // namespace

/*
 * Checks that an STL mesh, written to disk and loaded back, turns into a triangle source with
 * usable normals. StlFile writes a known mesh once and opens it afresh on each Load, so a test can
 * alter the file between loads. The first test runs the conversion methods over binary and ASCII
 * input and compares the loaded triangles with the source mesh and the sphere's geometry. The
 * others cover point merging, method values outside the supported set, and files cut short.
 */
#include "vek/gfxgeometry/ToTriangleSourceFVMesh.h"

#include "Fixtures.h"

#include "testsupport/TempDir.h"
#include "testsupport/TestMeshes.h"

#include <gtest/gtest.h>

#include <fstream>
#include <string>

namespace {

using namespace vek;
using GeometrySourcesTests::ExpectedTriangles;
using GeometrySourcesTests::MessageOf;
using GeometrySourcesTests::Sorted;

// An angle in radians, pi / 6.
constexpr float kThirtyDegrees = 0.5235988f;

// The mesh written as an STL file, binary or ASCII, and read back as the 3D view reads it: from a file stream.
class StlFile
{
public:
    StlFile(FaceVertexMesh const& i_mesh, bool i_binary) : m_path(m_dir.file(i_binary ? "mesh.stl" : "text.stl"))
    {
        // Binary mode keeps the stream from translating newline bytes, which would corrupt the
        // binary form on Windows. The stream closes when the constructor returns, so the file is
        // complete before the first Load.
        std::ofstream out(m_path, std::ios::binary);
        if (i_binary)
            TestSupport::writeBinaryStl(i_mesh, out);
        else
            TestSupport::writeAsciiStl(i_mesh, out);
    }

    // Opens the file again on every call, so a change of its size after construction shows up in
    // the next load.
    STLLoader Load() const
    {
        std::ifstream in(m_path, std::ios::binary);
        return STLLoader(in);
    }

    std::filesystem::path const& Path() const { return m_path; }

private:
    // Must stay declared before m_path: members are initialised in declaration order, and m_path
    // is built from m_dir.
    TestSupport::TempDir m_dir;
    std::filesystem::path m_path;
};

// Whatever the method, the source offers positions and normals only, over the file's triangles, and its
// normals are unit and point out of the closed mesh.
TEST(ToTriangleSourceFVMesh, EveryMethodGivesOutwardUnitNormals)
{
    auto const sphere = TestSupport::icosphere(3.0, 2, {1.0, 2.0, 3.0});
    for (bool const binary : {true, false}) {
        StlFile const file(*sphere, binary);
        STLLoader const loader = file.Load();
        struct Case
        {
            std::shared_ptr<TriangleSourceFVMesh> source;
            // True where the source must hold its normals per triangle corner, false where it must
            // hold them per vertex; exactly one of the two layers may be present.
            bool perCorner;
        };
        Case const cases[] = {
            {ToTriangleSourceFVMesh(loader, MergeEqualPositions, Flat), true},
            {ToTriangleSourceFVMesh(loader, MergeEqualPositions, Average), false},
            {ToTriangleSourceFVMesh(loader, MergeEqualPositions, AngleWeighted), false},
            {ToTriangleSourceFVMesh(loader, PointPerCorner, AngleWeighted), false},
            {ToTriangleSourceFVMesh(loader, kThirtyDegrees, Heuristic), true},
            {ToTriangleSourceFVMesh(loader, kThirtyDegrees, HeuristicAngleWeighted), true},
        };
        for (Case const& c : cases) {
            TriangleSourceFVMesh const& source = *c.source;
            EXPECT_EQ(c.perCorner, source.GetTIRenderData().has_value());
            EXPECT_EQ(!c.perCorner, source.GetVIRenderData().has_value());
            EXPECT_EQ(VertexAttribute::Position3D | VertexAttribute::Normal, source.GetAvailableVertexData());
            ASSERT_EQ(sphere->GetNumTriangles(), source.GetPrimitiveCount());

            TestGL::LoadResult const loaded = TestGL::LoadTriangles(source);
            EXPECT_EQ("", loaded.breach);
            // Both sides are sorted because the load order may differ from the mesh order.
            ASSERT_EQ(ExpectedTriangles(source), Sorted(loaded.triangles));
            for (TestGL::LoadedTriangle const& triangle : loaded.triangles)
                for (std::size_t corner = 0; corner < 3; ++corner) {
                    // A loaded triangle is a flat run of floats, six per corner: position, then
                    // normal. Corner 2 starts at index 12, with its normal at 15. Subtracting the
                    // sphere's centre (1, 2, 3) gives the outward direction.
                    Vector<float, 3> const outward(triangle[6 * corner] - 1.0f, triangle[6 * corner + 1] - 2.0f,
                                                   triangle[6 * corner + 2] - 3.0f);
                    Vector<float, 3> const normal(triangle[6 * corner + 3], triangle[6 * corner + 4],
                                                  triangle[6 * corner + 5]);
                    EXPECT_NEAR(1.0f, GetLength(normal), 1e-5f);
                    // The normal has unit length, so this bounds the cosine of its angle to the
                    // outward direction: above 0.9 means within about 26 degrees. An inward normal
                    // would give a negative value.
                    EXPECT_GT(Dot(normal, outward), 0.9f * GetLength(outward));
                }
        }
    }
}

// The sharp-edge overload merges equal corners whatever the angle: a box keeps its 8 points.
TEST(ToTriangleSourceFVMesh, SharpEdgesConvertWithEqualCornersMerged)
{
    StlFile const file(*TestSupport::boxMesh({1.0, 1.0, 1.0}), true);
    STLLoader const loader = file.Load();
    // A box's faces meet at about 1.57 radians, so the angles lie on both sides of that: 0 and
    // 0.52 below it, 3.0 above it.
    for (float const angle : {0.0f, kThirtyDegrees, 3.0f})
        EXPECT_EQ(8u, ToTriangleSourceFVMesh(loader, angle, HeuristicAngleWeighted)->GetMesh()->GetNumPoints());
    // Without merging, each of the 12 triangles keeps three points of its own: 12 * 3 = 36.
    EXPECT_EQ(36u, ToTriangleSourceFVMesh(loader, PointPerCorner, Flat)->GetMesh()->GetNumPoints());
}

TEST(ToTriangleSourceFVMesh, UnknownMethodsAndBrokenFilesThrow)
{
    StlFile const file(*TestSupport::boxMesh({1.0, 1.0, 1.0}), true);
    STLLoader const loader = file.Load();
    EXPECT_EQ("Unknown or unsupported normals mode.", MessageOf<std::invalid_argument>([&] {
                  ToTriangleSourceFVMesh(loader, MergeEqualPositions, static_cast<ENormalsMethod>(3));
              }));
    // std::invalid_argument derives from std::logic_error, so it must be caught first. The
    // expected text is then reached only by a logic_error that is not an invalid_argument, unlike
    // the normals mode above.
    std::string message;
    try {
        ToTriangleSourceFVMesh(loader, kThirtyDegrees, static_cast<ESharpEdgesMethod>(2));
    } catch (std::invalid_argument const&) {
        message = "invalid_argument";
    } catch (std::logic_error const& e) {
        message = e.what();
    }
    EXPECT_EQ("Unknown sharp edge preservation method", message);

    // A truncated file and one whose count disagrees with its size.
    std::filesystem::resize_file(file.Path(), std::filesystem::file_size(file.Path()) - 10);
    EXPECT_THROW(file.Load(), std::runtime_error);
    // Binary STL is 84 bytes plus 50 per triangle, so the box takes 684. The first cut leaves 674,
    // in the middle of a record; this one leaves 634 = 84 + 11 * 50, eleven whole records under a
    // header that still counts 12.
    std::filesystem::resize_file(file.Path(), std::filesystem::file_size(file.Path()) - 40);
    EXPECT_THROW(file.Load(), std::runtime_error);
}

} // namespace

/*
 * Checks how the geometry of a mesh becomes two fragments, one for vertices and one for triangles,
 * stored under the names that the mesh record gives. A test builds a mesh and a record for it,
 * opens a save context over a committed project and calls writeMesh. It then looks at the
 * context's fragment index, the stored bytes, the reported progress and the log. The state of the
 * head matters: a name it already has is carried over, any other is written. The remaining tests
 * cover coordinate limits, cancellation, empty meshes, reused names and absent geometry.
 */
#include "SaveFixture.h"

#include "Saving/Writers/internal/MeshWriting.h"

#include "ProjectSchema/Mesh.h"
#include "ProjectSchema/Uuid.h"
#include "VekMesh3D/FaceVertexMesh.h"
#include "testsupport/LogCapture4cplus.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>
#include <string>

namespace {

using Saving::Writers::internal::meshWorkSize;
using Saving::Writers::internal::writeMesh;
using namespace SavingTest;

// The counts come from the mesh, but the ids are new on each call. Two records for the same mesh
// therefore name different fragments, and none of these names is in a project committed earlier.
vantorel::Mesh recordFor(const vek::FaceVertexMesh& mesh)
{
    vantorel::Mesh record;
    record.VerticesCount = mesh.GetNumPoints();
    record.VerticesId = vantorel::Uuid::Generate();
    record.TrianglesCount = mesh.GetNumTriangles();
    record.TrianglesId = vantorel::Uuid::Generate();
    return record;
}

// Taking unsigned char lets the lists hold values above 0x7F without a narrowing conversion, and
// building from iterators keeps zero bytes that would end a C string.
std::string bytes(std::initializer_list<unsigned char> values)
{
    return std::string(values.begin(), values.end());
}

// A committed project without meshes; each test writes into a save context over it.
class MeshWriting : public testing::Test
{
protected:
    MeshWriting()
    {
        // Gives the project a head that holds none of the mesh names, so meshes written over it
        // are really stored and not carried over.
        fixture.writer().addFragment("Unrelated", "x", "text/plain", false);
        fixture.commit();
    }

    ProjectFixture fixture;
};

TEST(MeshWorkSize, CountsEveryVertexAndTriangleTwiceIn32Bits)
{
    vantorel::Mesh mesh;
    mesh.VerticesCount = 1000;
    mesh.TrianglesCount = 2000;
    // Both counts are doubled: 2 * (1000 + 2000) = 6000.
    EXPECT_EQ(6000u, meshWorkSize(mesh));
    mesh.VerticesCount = (std::uint64_t(1) << 32) + 3;
    mesh.TrianglesCount = 4;
    // 2^32 + 3 is reduced to 3, which gives 2 * (3 + 4) = 14.
    EXPECT_EQ(14u, meshWorkSize(mesh)) << "each count is taken modulo 2^32";
}

TEST_F(MeshWriting, StoresCoordinatesAsTruncatedTenThousandthsAndIndicesAsIs)
{
    auto mesh = std::make_shared<vek::FaceVertexMesh>();
    mesh->AddPoint(vek::Point<float, 3>(12.5f, -3.25f, 0.1f));
    mesh->AddPoint(vek::Point<float, 3>(1.2345679f, -0.00019f, 0.0f));
    mesh->AddPoint(vek::Point<float, 3>(0.0f, 0.0f, 1.0f));
    mesh->AddTriangle(0, 1, 2);
    const vantorel::Mesh record = recordFor(*mesh);
    auto progress = std::make_shared<ScriptedProgress>();
    const auto context = fixture.open(progress);

    ASSERT_TRUE(writeMesh(*context, record, mesh));

    const std::string vertices = readNewFragment(*context, record.VerticesId.GetValue());
    // Three vertices of three coordinates, each a 4-byte integer, make 36 bytes.
    ASSERT_EQ(36u, vertices.size());
    // The integers are little-endian: 12.5 becomes 125000 = 0x0001E848, -3.25 becomes -32500 =
    // 0xFFFF810C and 0.1 becomes 1000 = 0x000003E8.
    EXPECT_EQ(bytes({0x48, 0xE8, 0x01, 0x00, 0x0C, 0x81, 0xFF, 0xFF, 0xE8, 0x03, 0x00, 0x00}), vertices.substr(0, 12));
    // The scaled values are about 12345.68 and -1.9. Rounding to nearest would give 12346 and -2,
    // so this vertex tells truncation from rounding.
    EXPECT_EQ(bytes({0x39, 0x30, 0x00, 0x00, 0xFF, 0xFF, 0xFF, 0xFF, 0x00, 0x00, 0x00, 0x00}), vertices.substr(12, 12))
        << "12345 and -1: truncated toward zero";
    EXPECT_EQ(bytes({0x00, 0x00, 0x00, 0x00, 0x01, 0x00, 0x00, 0x00, 0x02, 0x00, 0x00, 0x00}),
              readNewFragment(*context, record.TrianglesId.GetValue()));
    EXPECT_EQ("application/vertices", mimeTypeOf(*context, record.VerticesId.GetValue()));
    EXPECT_EQ("application/triangles", mimeTypeOf(*context, record.TrianglesId.GetValue()));
    // Three vertices and one triangle count as 2 * (3 + 1) = 8 units of work.
    EXPECT_EQ(qint64(meshWorkSize(record)), progress->reported());
}

TEST_F(MeshWriting, HalvesInTheHeadAreCarriedOverByNameWhateverTheGeometry)
{
    ProjectFixture stored("stored.vantorel");
    const vantorel::Mesh record = stored.writer().addMesh(*makeTetrahedron());
    stored.commit();
    const vek::FragmentIndex head = stored.open()->projectLog->GetHead().GetIndex();

    // The same names over other geometry: only the names count.
    const auto changed = makeTetrahedron(5.0f);
    auto progress = std::make_shared<ScriptedProgress>();
    const auto context = stored.open(progress);
    ASSERT_TRUE(writeMesh(*context, record, changed));
    // The index of a save context starts empty and this project stores nothing but the mesh, so an
    // index equal to the head means that both halves were taken over.
    EXPECT_EQ(*context->fragmentIndex, head);
    // Carrying a half over must advance the progress by the same amount as writing it, or the
    // total would not be reached.
    EXPECT_EQ(qint64(meshWorkSize(record)), progress->reported());

    // What writing the changed geometry would have stored is not in the file.
    const auto elsewhere = fixture.open();
    // The other project's head lacks these names, so here the changed geometry is written and gets
    // a fragment id. The stored project must not know that id.
    ASSERT_TRUE(writeMesh(*elsewhere, record, changed));
    EXPECT_FALSE(context->fragmentStore->HasFragmentWithId(
        elsewhere->fragmentIndex->GetFragmentIdByName(record.VerticesId.GetValue())));
}

TEST_F(MeshWriting, OneHalfCanBeWrittenWhileTheOtherIsCarriedOver)
{
    ProjectFixture stored("stored.vantorel");
    const vantorel::Mesh original = stored.writer().addMesh(*makeTetrahedron());
    stored.commit();

    vantorel::Mesh record = original;
    // Only the vertices get a new name. The triangles keep the one in the head, so the two halves
    // have to be decided separately.
    record.VerticesId = vantorel::Uuid::Generate();
    const auto context = stored.open();
    ASSERT_TRUE(writeMesh(*context, record, makeTetrahedron(1.0f)));

    const vek::FragmentIndex& head = context->projectLog->GetHead().GetIndex();
    EXPECT_EQ(head.GetFragmentIdByName(original.TrianglesId.GetValue()),
              context->fragmentIndex->GetFragmentIdByName(record.TrianglesId.GetValue()));
    EXPECT_FALSE(head.HasFragmentIdByName(record.VerticesId.GetValue()));
    // Four vertices of 12 bytes each make 48 bytes, which shows that the vertices were written in
    // full.
    EXPECT_EQ(48u, readNewFragment(*context, record.VerticesId.GetValue()).size());
}

TEST_F(MeshWriting, CoordinatesThatCannotBeStoredFailTheMesh)
{
    // The scaled coordinate must fit a signed 32-bit integer, whose largest value is 2147483647.
    // As a float, 214748.3648f is 214748.359375, and its single-precision product with 10000
    // rounds to 2147483648, one too many. NaN and infinity have no integer value at all.
    const float unstorable[] = {std::numeric_limits<float>::quiet_NaN(), 214748.3648f, -214748.45f,
                                std::numeric_limits<float>::infinity()};
    for (const float coordinate : unstorable) {
        auto mesh = makeTetrahedron();
        auto spoiled = std::make_shared<vek::FaceVertexMesh>();
        for (std::size_t index = 0; index < mesh->GetNumPoints(); ++index)
            spoiled->AddPoint(mesh->GetPoint(index));
        // The bad coordinate comes in the fifth and last point, after four good ones, so the empty
        // index below shows that no partial vertices fragment is kept.
        spoiled->AddPoint(vek::Point<float, 3>(0.0f, coordinate, 0.0f));
        const vantorel::Mesh record = recordFor(*spoiled);
        const auto context = fixture.open();
        TestSupport::LogCapture4cplus log;

        EXPECT_FALSE(writeMesh(*context, record, spoiled)) << coordinate;
        EXPECT_TRUE(log.contains("SurfaceWriter: failed to write mesh vertices to stream.")) << coordinate;
        EXPECT_TRUE(context->fragmentIndex->IsEmpty()) << coordinate;
    }
}

TEST_F(MeshWriting, TheLargestStorableCoordinatesAreWritten)
{
    auto mesh = std::make_shared<vek::FaceVertexMesh>();
    // The second coordinate is the float -214748.359375. It has the same magnitude as the positive
    // value that fails above, but its product rounds to -2147483648, which a signed 32-bit integer
    // can still hold.
    mesh->AddPoint(vek::Point<float, 3>(214748.34f, -214748.36f, 0.0f));
    const vantorel::Mesh record = recordFor(*mesh);
    const auto context = fixture.open();
    EXPECT_TRUE(writeMesh(*context, record, mesh));
}

TEST_F(MeshWriting, CancellationAfterTheVerticesKeepsThemAndSkipsTheTriangles)
{
    const auto mesh = makeTetrahedron();
    const vantorel::Mesh record = recordFor(*mesh);
    auto progress = std::make_shared<ScriptedProgress>();
    // The vertices fragment is baked between the two advances of its count.
    progress->cancelWhen([](qint64 value) { return value >= 8; });
    const auto context = fixture.open(progress);
    TestSupport::LogCapture4cplus log;

    EXPECT_FALSE(writeMesh(*context, record, mesh));
    EXPECT_TRUE(context->fragmentIndex->HasFragmentIdByName(record.VerticesId.GetValue()));
    EXPECT_FALSE(context->fragmentIndex->HasFragmentIdByName(record.TrianglesId.GetValue()));
    EXPECT_TRUE(log.find("SurfaceWriter").empty()) << "cancellation is no failure to report";
}

TEST_F(MeshWriting, CancellationBeforeBakingStoresNothing)
{
    const auto mesh = makeTetrahedron();
    const vantorel::Mesh record = recordFor(*mesh);
    auto progress = std::make_shared<ScriptedProgress>();
    // The first advance already reaches 4, so the cancellation is seen before the vertices are
    // baked.
    progress->cancelWhen([](qint64 value) { return value >= 4; });
    const auto context = fixture.open(progress);

    EXPECT_FALSE(writeMesh(*context, record, mesh));
    EXPECT_TRUE(context->fragmentIndex->IsEmpty());
}

TEST_F(MeshWriting, AnEmptyMeshIsStoredAsTwoEmptyStreams)
{
    const auto mesh = std::make_shared<vek::FaceVertexMesh>();
    const vantorel::Mesh record = recordFor(*mesh);
    auto progress = std::make_shared<ScriptedProgress>();
    const auto context = fixture.open(progress);

    // Both names must still be stored, although there is no content and the work is 2 * (0 + 0) =
    // 0.
    ASSERT_TRUE(writeMesh(*context, record, mesh));
    EXPECT_EQ("", readNewFragment(*context, record.VerticesId.GetValue()));
    EXPECT_EQ("", readNewFragment(*context, record.TrianglesId.GetValue()));
    EXPECT_EQ(0, progress->reported());
}

TEST_F(MeshWriting, SharedIdsSucceedOnlyForTheSameContent)
{
    const vantorel::Mesh record = recordFor(*makeTetrahedron());
    // All three writes use one context. The first puts the names into its index, and the later
    // ones meet them there.
    const auto context = fixture.open();
    ASSERT_TRUE(writeMesh(*context, record, makeTetrahedron()));
    EXPECT_TRUE(writeMesh(*context, record, makeTetrahedron())) << "the same content bakes to the same fragment";

    TestSupport::LogCapture4cplus log;
    // The record still carries the same names, but the other geometry bakes to another fragment,
    // and a name in use cannot be given a second one.
    EXPECT_FALSE(writeMesh(*context, record, makeTetrahedron(2.0f)));
    EXPECT_TRUE(log.contains("SurfaceWriter: failed to write mesh: Attempt to overwrite fragment id for name in use."));
}

TEST_F(MeshWriting, AMissingGeometryIsRefused)
{
    const vantorel::Mesh record = recordFor(*makeTetrahedron());
    const auto context = fixture.open();
    TestSupport::LogCapture4cplus log;
    EXPECT_FALSE(writeMesh(*context, record, nullptr));
    EXPECT_TRUE(log.contains("SurfaceWriter: missing mesh geometry"));
    EXPECT_TRUE(context->fragmentIndex->IsEmpty());
}

} // namespace

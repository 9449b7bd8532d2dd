/*
 * Builds complete files in memory, from mesh script through chunks to the sealed outer layer, and
 * loads them with WqmLoader. The first tests cover the layers and the caller's stream, the later
 * ones the mesh coding: which triangles the operations produce, how point deltas are decoded and
 * which codings are refused. Throughout, a refused file must leave the caller's mesh vector as it
 * was, which is why those tests start from prefilled meshes.
 */
#include "WqmTestFiles.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <iomanip>
#include <string>
#include <vector>

namespace {

using namespace TestSupport::Wqm;
using vantorel::WqmLoadError;
using WqmTest::LoadBytes;
using WqmTest::P4Delta;
using WqmTest::Password;
using WqmTest::StartTriangle;
using WqmTest::TetrahedronCoding;
using Triangles = std::vector<std::array<std::uint32_t, 3>>;

// Keeps the triangles in mesh order and the corners in stored order, so comparisons against it
// also pin the winding and the first corner: {0, 1, 2} and {1, 2, 0} count as different.
std::vector<std::array<std::uint32_t, 3>> TrianglesOf(const vek::FaceVertexMesh& i_mesh)
{
    Triangles triangles;
    for (std::size_t index = 0; index < i_mesh.GetNumTriangles(); ++index) {
        const vek::FaceVertexMesh::Triangle& triangle = i_mesh.GetTriangle(index);
        triangles.push_back({triangle.GetVertexIndex(0), triangle.GetVertexIndex(1), triangle.GetVertexIndex(2)});
    }
    return triangles;
}

// Bytes that would mean something if they were read: the terminator, blanks, an operation.
const std::string Junk("\xff\x00 \n\x01junk\x07", 10);

TEST(WqmLoader, LoadsFilesByTheirLayers)
{
    const std::string tetrahedron = MeshChunk(TetrahedronCoding());
    const std::string triangle = MeshChunk(StartTriangle().End().GetBytes());
    const std::string wholeFile = File(tetrahedron, Password);
    struct Case
    {
        const char* name;
        std::string bytes;
        WqmLoadError expected;
        std::vector<std::size_t> triangleCounts;
    };
    // Where the data breaks off decides the result. An end inside a chunk header, a skipped body
    // or a mesh chunk whose coding is complete keeps the meshes read so far; a cut within an
    // operand or the compressed body is BadFormat. The third argument of Chunk declares a body
    // longer than what follows. Several DATA chunks in one IVSTL chunk continue the same mesh: the
    // second extends the contour that the first left open, giving 1 + 3 = 4 triangles.
    const Case cases[] = {
        {"empty file", "", WqmLoadError::BadFormat, {}},
        {"another mark", "XATZ" + wholeFile.substr(4), WqmLoadError::BadFormat, {}},
        {"mark only", "MATZ", WqmLoadError::BadPassword, {}},
        {"wrong password", File(tetrahedron, "4kz9b6rm9t3j0arl"), WqmLoadError::BadPassword, {}},
        {"another inner mark",
         Seal("PI" + DecipheredStream(tetrahedron).substr(2), Password),
         WqmLoadError::BadPassword,
         {}},
        {"no chunks", File("", Password), WqmLoadError::Success, {}},
        {"no mesh chunk", File(Chunk("NOTE", Junk) + Chunk("X", ""), Password), WqmLoadError::Success, {}},
        {"two meshes in file order", File(tetrahedron + triangle, Password), WqmLoadError::Success, {4, 1}},
        {"open contours before a mesh that starts anew",
         File(triangle + triangle, Password),
         WqmLoadError::Success,
         {1, 1}},
        {"other chunks skipped at both levels",
         File(Chunk("NOTE", Junk) +
                  Chunk("IVSTL", Chunk("DATA", StartTriangle().End().GetBytes()) + Chunk("INFO", Junk) +
                                     Chunk("DATA", WqmMeshScript()
                                                       .ExpandToNewPoint(P4Delta)
                                                       .ExpandToNextPoint()
                                                       .CloseContour()
                                                       .End()
                                                       .GetBytes())) +
                  Chunk("TAIL", Junk),
              Password),
         WqmLoadError::Success,
         {4}},
        {"mesh chunk of body length 0", File(Chunk("IVSTL", "") + triangle, Password), WqmLoadError::Success, {0, 1}},
        {"stream ends inside a chunk header",
         File(tetrahedron + triangle.substr(0, 7), Password),
         WqmLoadError::Success,
         {4}},
        {"stream ends inside a skipped body",
         File(tetrahedron + Chunk("NOTE", "abc", 1000), Password),
         WqmLoadError::Success,
         {4}},
        {"stream ends inside a mesh chunk",
         File(Chunk("IVSTL", Chunk("DATA", TetrahedronCoding()), 5000), Password),
         WqmLoadError::Success,
         {4}},
        {"delta cut in the middle",
         File(tetrahedron + MeshChunk(StartTriangle().Byte(0x1a).Raw(std::string("\x10\x27\x00", 3)).GetBytes()),
              Password),
         WqmLoadError::BadFormat,
         {}},
        {"damaged compressed body", Seal("IPreservdthis is no zlib data", Password), WqmLoadError::BadFormat, {}},
        {"file cut inside the compressed body",
         wholeFile.substr(0, wholeFile.size() - 10),
         WqmLoadError::BadFormat,
         {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The old content serves both outcomes: a failed load must leave it alone, and a
        // successful one must replace it, since the sizes compared below count only the meshes of
        // the file.
        std::vector<vek::FaceVertexMesh> meshes = WqmTest::Prefilled();
        ASSERT_EQ(c.expected, LoadBytes(c.bytes, meshes));
        if (c.expected != WqmLoadError::Success) {
            EXPECT_TRUE(WqmTest::IsPrefilled(meshes));
            continue;
        }
        ASSERT_EQ(c.triangleCounts.size(), meshes.size());
        for (std::size_t mesh = 0; mesh < meshes.size(); ++mesh) {
            EXPECT_EQ(c.triangleCounts[mesh], meshes[mesh].GetNumTriangles()) << "mesh " << mesh;
        }
    }
}

TEST(WqmLoader, FailedCallerStreamIsBadFormat)
{
    std::istringstream stream(File(MeshChunk(TetrahedronCoding()), Password));
    // The bytes themselves are valid, so the error can come only from the state of the stream.
    stream.setstate(std::ios::failbit);
    std::vector<vek::FaceVertexMesh> meshes = WqmTest::Prefilled();
    EXPECT_EQ(WqmLoadError::BadFormat, vantorel::WqmLoader::Load(meshes, stream, Password));
    EXPECT_TRUE(WqmTest::IsPrefilled(meshes));
}

TEST(WqmLoader, CallerStreamStaysOpenAfterTheFile)
{
    std::istringstream stream(File(MeshChunk(TetrahedronCoding()), Password));
    std::vector<vek::FaceVertexMesh> meshes;
    ASSERT_EQ(WqmLoadError::Success, vantorel::WqmLoader::Load(meshes, stream, Password));
    // The reader has borrowed the stream; the caller can still use it.
    stream.clear();
    // Clearing the state has to come first, because seekg does nothing while failbit is set.
    stream.seekg(0);
    std::string mark;
    // The width stops the extraction after four characters; without it, >> would run on into the
    // enciphered bytes up to the next blank.
    stream >> std::setw(4) >> mark;
    EXPECT_EQ("MATZ", mark);
}

// In the traces P1, P2 and P3 are the points 0, 1 and 2 of the start triangle, whose contour is
// [P1, P2, P3] with the current edge P1 to P2. An expansion adds the triangle (end of the edge,
// start of the edge, third point). So a new point V gives {1, 0, 3}, goes between P1 and P2 and
// becomes the start of the current edge; the next point then gives {1, 3, 2} and takes P2 off the
// contour.
TEST(WqmLoader, OperationsAttachTrianglesToTheCurrentEdge)
{
    const WqmMeshScript::Coordinates away{3, 4, 5};
    struct Case
    {
        const char* name;
        WqmMeshScript script;
        Triangles triangles;
    };
    // Expanding to the previous point drops the current point: from V between P1 and P2 it adds
    // {1, 3, 0}, and P2 becomes current, so the next new point yields {2, 1, 4}. Positions count
    // from 0 through all contours in turn. In the split, position 3 of [P1, V, P2, P3] is P3; in
    // the merge, position 3 is the lone P2 behind [P1, P2, P3], and the shift before it has led
    // from that lone point back to P1. A new shell numbers its points on from the existing ones.
    const Case cases[] = {
        {"tetrahedron", WqmTest::TetrahedronOperations(), {{0, 1, 2}, {1, 0, 3}, {1, 3, 2}, {0, 2, 3}}},
        {"shift from the last point wraps to the first",
         StartTriangle().ShiftCurrentEdge().ShiftCurrentEdge().ShiftCurrentEdge().ExpandToNewPoint(away),
         {{0, 1, 2}, {1, 0, 3}}},
        {"previous point",
         StartTriangle().ExpandToNewPoint(away).ExpandToPreviousPoint().ExpandToNewPoint(away),
         {{0, 1, 2}, {1, 0, 3}, {1, 3, 0}, {2, 1, 4}}},
        // After the split the contours are [P1, V, P3] and the current [P3, P2]; closing the current one moves
        // on to the first.
        {"split, then close both contours",
         StartTriangle()
             .ExpandToNewPoint(away)
             .ExpandToPointOnContour(3)
             .ExpandToNewPoint(away)
             .CloseContour()
             .CloseContour(),
         {{0, 1, 2}, {1, 0, 3}, {1, 3, 2}, {1, 2, 4}, {1, 4, 2}, {3, 0, 2}}},
        // [P2] splits off as a contour of one point; the merge inserts it twice after P1 and leaves the first
        // visit current, so the next new point goes between the two visits.
        {"merge with a contour of one point",
         StartTriangle()
             .ExpandToPointOnContour(1)
             .ShiftCurrentEdge()
             .ExpandToPointOnBorder(3)
             .ExpandToNewPoint(away)
             .ExpandToNextPoint(),
         {{0, 1, 2}, {1, 0, 1}, {1, 0, 1}, {1, 1, 3}, {1, 3, 1}}},
        {"close the last contour, then start a new shell in the same mesh",
         WqmTest::TetrahedronOperations().StartNewShell({1, 1, 1}, {2, 2, 2}, {3, 3, 3}),
         {{0, 1, 2}, {1, 0, 3}, {1, 3, 2}, {0, 2, 3}, {4, 5, 6}}},
        {"shift without contours does nothing",
         WqmTest::TetrahedronOperations().ShiftCurrentEdge().ShiftCurrentEdge(),
         {{0, 1, 2}, {1, 0, 3}, {1, 3, 2}, {0, 2, 3}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Copied because the cases are const and End() still has to be applied to the script.
        WqmMeshScript script = c.script;
        std::vector<vek::FaceVertexMesh> meshes;
        ASSERT_EQ(WqmLoadError::Success, LoadBytes(File(MeshChunk(script.End().GetBytes()), Password), meshes));
        ASSERT_EQ(1u, meshes.size());
        EXPECT_EQ(c.triangles, TrianglesOf(meshes[0]));
    }
}

TEST(WqmLoader, NewPointDeltas)
{
    // Deltas are stored in units of 1/10000. The division runs in double and is rounded to float
    // once.
    const auto scaled = [](double i_value) { return static_cast<float>(i_value / 10000.0); };
    struct Case
    {
        const char* name;
        std::uint8_t operation;
        std::array<std::uint32_t, 3> values;
        vek::Point<float, 3> expected;
    };
    // The low three bits of the operation byte select the new point (2), and bits 3 and 4 hold the
    // bytes per delta less one: 0x02 is one byte, 0x0a two, 0x12 three, 0x1a four. Bits 7, 6 and 5
    // negate x, y and z. Only four-byte values carry a sign of their own: 0xffffd8f0 is -10000,
    // thus -1.0, and bit 7 turns it into 1.0, whereas the three-byte 0xffffff stays positive.
    const Case cases[] = {
        {"one byte is never negative", 0x02, {255, 1, 0}, {scaled(255), scaled(1), 0.0f}},
        {"sign bits", 0x02 | 0x80 | 0x20, {1, 2, 3}, {-scaled(1), scaled(2), -scaled(3)}},
        {"two bytes", 0x0a | 0x40, {0x1234, 0xffff, 0}, {scaled(0x1234), -scaled(0xffff), 0.0f}},
        {"three bytes", 0x12, {0xabcdef, 0, 0xffffff}, {scaled(0xabcdef), 0.0f, scaled(0xffffff)}},
        {"four bytes with the top bit set are negative",
         0x1a,
         {0xffffd8f0u, 20000, 0x80000000u},
         {-1.0f, 2.0f, scaled(-2147483648.0)}},
        {"the sign bit negates a negative four-byte delta", 0x1a | 0x80, {0xffffd8f0u, 0, 0}, {1.0f, 0.0f, 0.0f}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // C is P1 at the origin.
        const std::string coding = StartTriangle().ExpandToNewPointRaw(c.operation, c.values).End().GetBytes();
        std::vector<vek::FaceVertexMesh> meshes;
        ASSERT_EQ(WqmLoadError::Success, LoadBytes(File(MeshChunk(coding), Password), meshes));
        // The start triangle takes the indices 0 to 2, so the new point is the one at index 3.
        ASSERT_EQ(4u, meshes.at(0).GetNumPoints());
        for (std::size_t axis = 0; axis < 3; ++axis) {
            EXPECT_FLOAT_EQ(c.expected[axis], meshes[0].GetPoint(3)[axis]) << "axis " << axis;
        }
    }
}

TEST(WqmLoader, MalformedCodingsAreBadFormat)
{
    const WqmMeshScript::Coordinates away{3, 4, 5};
    // Contours [P1, V, P3] and, current, [P3, P2].
    const auto twoContours = [&] { return StartTriangle().ExpandToNewPoint(away).ExpandToPointOnContour(3); };
    // Contours [P1, P2, P3] and, current, [P2].
    const auto onePointContour = [] { return StartTriangle().ExpandToPointOnContour(1); };
    // Adds the terminator, so that a case built with it can fail only through its operations; the
    // cases about missing or cut data call MeshChunk directly.
    const auto mesh = [](WqmMeshScript i_script) { return MeshChunk(i_script.End().GetBytes()); };
    struct Case
    {
        const char* name;
        std::string chunks;
    };
    // A split must aim at the current contour and a merge at another one. With twoContours,
    // positions 0 to 2 belong to [P1, V, P3] and 3 and 4 to the current [P3, P2]: splitting
    // towards 0 and merging with 3 are therefore refused, and 5 is past the end. Positions take
    // four bytes, so two or three are a cut operand. The bytes 0x08, 0x80 and 0xf8 have zero low
    // bits like a plain shift, but a shift allows no higher bits. Contours do not carry over from
    // one mesh chunk to the next.
    const Case cases[] = {
        {"new point without a contour", mesh(WqmMeshScript().ExpandToNewPoint(away))},
        {"next point without a contour", mesh(WqmMeshScript().ExpandToNextPoint())},
        {"previous point without a contour", mesh(WqmMeshScript().ExpandToPreviousPoint())},
        {"point on the contour without a contour", mesh(WqmMeshScript().ExpandToPointOnContour(0))},
        {"point on a border without a contour", mesh(WqmMeshScript().ExpandToPointOnBorder(0))},
        {"closing without a contour", mesh(WqmMeshScript().CloseContour())},
        {"next point after the last contour closed", mesh(WqmTest::TetrahedronOperations().ExpandToNextPoint())},
        {"split position beyond every contour", mesh(StartTriangle().ExpandToPointOnContour(3))},
        {"merge position beyond every contour", mesh(twoContours().ExpandToPointOnBorder(5))},
        {"largest position", mesh(StartTriangle().ExpandToPointOnContour(0xffffffffu))},
        {"split towards another contour", mesh(twoContours().ExpandToPointOnContour(0))},
        {"merge with the current contour", mesh(twoContours().ExpandToPointOnBorder(3))},
        {"next point on a contour of one point", mesh(onePointContour().ExpandToNextPoint())},
        {"previous point on a contour of one point", mesh(onePointContour().ExpandToPreviousPoint())},
        {"coding without its terminator", MeshChunk(StartTriangle().ExpandToNewPoint(away).GetBytes())},
        {"first shell cut short", MeshChunk(WqmMeshScript().Byte(1).Raw(std::string(20, '\0')).GetBytes())},
        {"split position cut short", MeshChunk(StartTriangle().Byte(5).Raw(std::string("\x01\x00", 2)).GetBytes())},
        {"merge position cut short", MeshChunk(StartTriangle().Byte(6).Raw(std::string(3, '\0')).GetBytes())},
        {"shift with bit 3 set", mesh(StartTriangle().Byte(0x08))},
        {"shift with bit 7 set", mesh(StartTriangle().Byte(0x80))},
        {"shift with bits 3 to 7 set", mesh(StartTriangle().Byte(0xf8))},
        {"new point from a point of the previous mesh",
         mesh(StartTriangle()) + mesh(WqmMeshScript().ExpandToNewPoint(away))},
        {"triangle of points of the previous mesh",
         mesh(StartTriangle().ExpandToNewPoint(away)) + mesh(WqmMeshScript().ExpandToNextPoint())},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<vek::FaceVertexMesh> meshes = WqmTest::Prefilled();
        EXPECT_EQ(WqmLoadError::BadFormat, LoadBytes(File(c.chunks, Password), meshes));
        // Also holds for the last two cases, whose first mesh is valid: meshes decoded before the
        // error are not handed out.
        EXPECT_TRUE(WqmTest::IsPrefilled(meshes));
    }
}

} // namespace

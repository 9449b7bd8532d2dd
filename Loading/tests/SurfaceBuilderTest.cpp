/*
 * Exercises the surface builders on meshes stored in a project: the work estimate, decoding with
 * corner normals, the optional bad-edge check, damaged streams and cancellation. A test writes
 * mesh fragments and a surface record that refers to them by id, calls open() to commit and reopen
 * the project, then creates a builder from the id and runs build(). Results are read from the DOM
 * object, the units in the shared progress and the captured log. For V vertices and T triangles
 * the stages report V, T, T and, with the check enabled, another T units, and most expected
 * numbers below derive from that.
 */
#include "ProjectFixture.h"
#include "RecordingProgress.h"
#include "testsupport/StoredPlanning.h"

#include "Loading/Builders/BoneGraftBuilder.h"
#include "Loading/Builders/CertifiedSurfaceBuilder.h"
#include "Loading/Builders/Registry.h"
#include "Loading/Builders/SurfaceBuilder.h"

#include "Model/Dom/Nerve.h"
#include "Model/Dom/SoftTissue.h"
#include "ProjectSchema/MeshStreams.h"
#include "ProjectSchema/Nerve.h"
#include "ProjectSchema/SoftTissue.h"
#include "testsupport/LogCapture4cplus.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <limits>
#include <memory>
#include <ostream>
#include <sstream>
#include <string>
#include <vector>

using Loading::Builders::BoneGraftBuilder;
using Loading::Builders::CertifiedSurfaceBuilder;
using Loading::Builders::SurfaceBuilder;
using TestSupport::idNumber;

namespace {

using NerveBuilder = SurfaceBuilder<Model::Dom::Nerve>;
using SoftTissueBuilder = CertifiedSurfaceBuilder<Model::Dom::SoftTissue>;

// Gives the plain stream of a mesh's vertices, before any compression, so that tests can shorten
// it or store it under a record that disagrees with it. The mesh is copied because the writer
// takes a shared pointer.
std::string vertexBytes(const vek::FaceVertexMesh& mesh)
{
    std::ostringstream bytes;
    vantorel::io::WriteVerticesToStream(bytes, std::make_shared<const vek::FaceVertexMesh>(mesh));
    return bytes.str();
}

// The counterpart for triangles. Keeping the two streams apart lets a test pair the triangles of
// one mesh with the vertices of another.
std::string triangleBytes(const vek::FaceVertexMesh& mesh)
{
    std::ostringstream bytes;
    vantorel::io::WriteTrianglesToStream(bytes, std::make_shared<const vek::FaceVertexMesh>(mesh));
    return bytes.str();
}

class SurfaceBuilding : public testing::Test
{
protected:
    // A test that stops before open() leaves the context null, and there is then no registry to
    // clear.
    void TearDown() override
    {
        if (context)
            context->registry->clear();
    }

    // Commits what was written and opens it with a recording progress.
    void open()
    {
        // Everything a test stores must be written before this point. Builders must be created
        // after it, since they take the context that is set here.
        project.commit();
        context = project.open();
        context->progress = progress;
    }

    // T is the schema type of the stored record, not the DOM type the builder is instantiated
    // with. The mesh record holds counts and fragment ids; its fragments have to be written
    // separately. Returns the id under which a builder finds the surface.
    template <class T> std::string addSurface(unsigned number, const vantorel::Mesh& mesh, const std::string& name)
    {
        project.writer().addObject(TestSupport::makeSurface<T>(idNumber(number), mesh, name));
        return idNumber(number).GetValue();
    }

    LoadingTest::ProjectFixture project;
    // May be replaced within a test, but the context keeps its own pointer, so a new object must
    // also be assigned to context->progress.
    std::shared_ptr<LoadingTest::RecordingProgress> progress = std::make_shared<LoadingTest::RecordingProgress>();
    std::shared_ptr<Loading::Context> context;
};

// The estimate is the units decoding reports: V + 2T, and T more with the bad-edge check; damaged counts saturate.
struct WorkSizeCase
{
    const char* name;
    // Counts as the record states them; no fragment stands behind them in these cases.
    std::uint64_t vertices;
    std::uint64_t triangles;
    bool checkBadEdges;
    int expected;
};

void PrintTo(const WorkSizeCase& scenario, std::ostream* out)
{
    *out << scenario.name;
}

class SurfaceWorkSize : public SurfaceBuilding, public testing::WithParamInterface<WorkSizeCase>
{
};

// The ids are freshly generated and nothing is stored under them, so the estimate has to come from
// the counts in the record without reading the mesh.
TEST_P(SurfaceWorkSize, CountsWhatDecodingReports)
{
    vantorel::Mesh record;
    record.VerticesCount = GetParam().vertices;
    record.VerticesId = vantorel::Uuid::Generate();
    record.TrianglesCount = GetParam().triangles;
    record.TrianglesId = vantorel::Uuid::Generate();
    const std::string id = addSurface<vantorel::SoftTissue>(1, record, "Gum");
    open();
    auto builder = SoftTissueBuilder::create(id, context);
    ASSERT_TRUE(builder);
    // The option must be set before the estimate is taken, because it decides whether the last T
    // units are included.
    builder->setCheckBadEdges(GetParam().checkBadEdges);
    EXPECT_EQ(builder->calculateWorkSize(), GetParam().expected);
}

// The value a count of -1 takes when stored as an unsigned 64-bit number.
constexpr std::uint64_t kMaximal = std::numeric_limits<std::uint64_t>::max();

// Plain is 10 + 2 x 20 = 50, and the check adds 20 to make 70. 3000000000 fits in 64 bits but not
// in an int. With both counts maximal, V + 3T would wrap around even in 64 bits, so the sum itself
// must saturate and not just the final conversion.
INSTANTIATE_TEST_SUITE_P(
    SurfaceBuilder, SurfaceWorkSize,
    testing::Values(WorkSizeCase{"Empty", 0, 0, true, 0}, WorkSizeCase{"Plain", 10, 20, false, 50},
                    WorkSizeCase{"WithBadEdgeCheck", 10, 20, true, 70},
                    WorkSizeCase{"BeyondThirtyTwoBits", 3000000000u, 0, false, std::numeric_limits<int>::max()},
                    WorkSizeCase{"CountMinusOne", kMaximal, kMaximal, true, std::numeric_limits<int>::max()}),
    [](const testing::TestParamInfo<WorkSizeCase>& info) { return std::string(info.param.name); });

TEST_F(SurfaceBuilding, UnreadSurfaceCountsNoWork)
{
    open();
    // The builder is constructed directly instead of through create(), and no surface was stored
    // under this id, so it has no counts to work from.
    EXPECT_EQ(NerveBuilder(idNumber(1).GetValue(), context).calculateWorkSize(), 0);
}

TEST_F(SurfaceBuilding, DecodesTheMeshWithCornerNormalsReportingExactlyItsWorkSize)
{
    // This torus has 3 x 4 = 12 points and two triangles for each of them, 24 in all.
    const vek::FaceVertexMesh stored = TestSupport::torus(3, 4);
    const std::string id = addSurface<vantorel::Nerve>(1, project.writer().addMesh(stored), "Canal");
    open();
    auto builder = NerveBuilder::create(id, context);
    ASSERT_TRUE(builder);
    ASSERT_TRUE(builder->build());

    const auto meshes = builder->getDomObject()->getMeshes();
    ASSERT_EQ(meshes.size(), 1u);
    EXPECT_EQ(meshes[0]->GetNumPoints(), 12u);
    EXPECT_EQ(meshes[0]->GetNumTriangles(), 24u);
    // One triangle and one point are compared with the original: indices must survive exactly,
    // coordinates within 0.0001 on each axis.
    EXPECT_EQ(meshes[0]->GetTriangle(5), stored.GetTriangle(5));
    for (std::size_t axis = 0; axis < 3; ++axis)
        EXPECT_NEAR(meshes[0]->GetPoint(7)[axis], stored.GetPoint(7)[axis], 1e-4f);
    const auto normals = builder->getDomObject()->getNormalLayers();
    ASSERT_EQ(normals.size(), 1u);
    ASSERT_TRUE(normals[0]);
    // A normal layer has one entry per triangle, not per vertex, and each entry holds the normals
    // of that triangle's corners.
    EXPECT_EQ(normals[0]->GetSize(), 24u);
    EXPECT_FALSE(builder->getDomObject()->hasBadEdges());
    EXPECT_EQ(progress->reportedUnits(), builder->calculateWorkSize());
    // 12 + 48 = 60 units. The check is not enabled here, so the third T is missing.
    EXPECT_EQ(builder->calculateWorkSize(), 12 + 2 * 24);
}

TEST_F(SurfaceBuilding, OnlyACheckedSurfaceIsMarkedForItsBadEdges)
{
    // The local name hides the fixture's open(), hence the explicit this-> below. Both surfaces
    // share this one mesh, so any difference in the outcome comes from the option alone.
    const vantorel::Mesh open = project.writer().addMesh(TestSupport::openSquare());
    const std::string tissueId = addSurface<vantorel::SoftTissue>(1, open, "Gum");
    const std::string nerveId = addSurface<vantorel::Nerve>(2, open, "Canal");
    this->open();
    // Created after the project is opened, so it holds lines from the builders and not from
    // opening.
    TestSupport::LogCapture4cplus log;

    auto tissue = SoftTissueBuilder::create(tissueId, context);
    tissue->setCheckBadEdges(true);
    ASSERT_TRUE(tissue->build());
    EXPECT_TRUE(tissue->getDomObject()->hasBadEdges());
    // The check is left off for the nerve, so the same open mesh gets neither a mark nor a log
    // line.
    auto nerve = NerveBuilder::create(nerveId, context);
    ASSERT_TRUE(nerve->build());
    EXPECT_FALSE(nerve->getDomObject()->hasBadEdges());

    const auto lines = log.find("has bad edges");
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0].message, "SurfaceBuilder: mesh of surface 'Gum' has bad edges.");
    // A bad edge does not fail the build, and its line is logged at a lower level than the 30000
    // of the damage warnings.
    EXPECT_EQ(lines[0].level, 20000);
    // Both builds report into one progress, so the totals add up: V + 3T for the tissue and V + 2T
    // for the nerve.
    EXPECT_EQ(progress->reportedUnits(), tissue->calculateWorkSize() + nerve->calculateWorkSize());
}

// A damaged mesh fails the build with one warning, reports only the lumps it finished and sets no mesh.
struct SurfaceBuilderDamageCase
{
    const char* name;
    // Writes the vertex and triangle fragments of the record for a tetrahedron.
    std::function<void(TestSupport::ProjectFileWriter&, vantorel::Mesh&)> write;
    const char* warning;
    // Units of the stages finished before the failure: 0 when the vertices fail, 4 when they were
    // read and the triangles fail.
    qint64 reportedUnits;
};

// Prints the name alone, since the stored function has no readable form.
void PrintTo(const SurfaceBuilderDamageCase& scenario, std::ostream* out)
{
    *out << scenario.name;
}

class DamagedMesh : public SurfaceBuilding, public testing::WithParamInterface<SurfaceBuilderDamageCase>
{
};

TEST_P(DamagedMesh, FailsTheBuildWithOneWarning)
{
    // Starts as a correct record of a tetrahedron, with 4 vertices and 4 triangles, which the case
    // then contradicts through its fragments or its counts.
    vantorel::Mesh record;
    record.VerticesCount = 4;
    record.VerticesId = vantorel::Uuid::Generate();
    record.TrianglesCount = 4;
    record.TrianglesId = vantorel::Uuid::Generate();
    // Must run before the surface is added: a case may change the counts in `record`, and
    // addSurface stores the record as it stands.
    GetParam().write(project.writer(), record);
    const std::string id = addSurface<vantorel::Nerve>(1, record, "Canal");
    open();
    auto builder = NerveBuilder::create(id, context);
    ASSERT_TRUE(builder);
    TestSupport::LogCapture4cplus log;

    EXPECT_FALSE(builder->build());
    const auto lines = log.lines();
    // All captured lines are counted here, not just those with the builder's prefix, so a second
    // message from another source would fail the test as well.
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0].message, GetParam().warning);
    EXPECT_EQ(lines[0].level, 30000);
    EXPECT_EQ(progress->reportedUnits(), GetParam().reportedUnits);
    // The vertices may have been read by then, but a partly decoded mesh must not reach the DOM
    // object.
    EXPECT_TRUE(builder->getDomObject()->getMeshes().empty());
}

// Stores both fragments compressed, which the last argument selects, under the ids the record
// refers to.
void writeBoth(TestSupport::ProjectFileWriter& writer, const vantorel::Mesh& record, const std::string& vertices,
               const std::string& triangles)
{
    writer.addFragment(record.VerticesId.GetValue(), vertices, "application/vertices", true);
    writer.addFragment(record.TrianglesId.GetValue(), triangles, "application/triangles", true);
}

INSTANTIATE_TEST_SUITE_P(
    SurfaceBuilder, DamagedMesh,
    testing::Values(SurfaceBuilderDamageCase{"VertexFragmentOneByteShort",
                                             [](TestSupport::ProjectFileWriter& writer, vantorel::Mesh& record) {
                                                 // A single missing byte is enough: the stream no
                                                 // longer holds the 4 vertices the record promises.
                                                 const std::string vertices = vertexBytes(TestSupport::tetrahedron());
                                                 writeBoth(writer, record, vertices.substr(0, vertices.size() - 1),
                                                           triangleBytes(TestSupport::tetrahedron()));
                                             },
                                             "SurfaceBuilder: failed to read mesh vertices from stream.", 0},
                    SurfaceBuilderDamageCase{"VertexCountMinusOne",
                                             [](TestSupport::ProjectFileWriter& writer, vantorel::Mesh& record) {
                                                 // The fragments are intact and the count alone is
                                                 // wrong, so the read has to fail with the ordinary
                                                 // warning instead of attempting an allocation of
                                                 // that size.
                                                 record.VerticesCount = kMaximal;
                                                 writeBoth(writer, record, vertexBytes(TestSupport::tetrahedron()),
                                                           triangleBytes(TestSupport::tetrahedron()));
                                             },
                                             "SurfaceBuilder: failed to read mesh vertices from stream.", 0},
                    SurfaceBuilderDamageCase{"VertexFragmentNotCompressed",
                                             [](TestSupport::ProjectFileWriter& writer, vantorel::Mesh& record) {
                                                 // The bytes are correct but stored uncompressed,
                                                 // while the triangles beside them are stored as
                                                 // usual, so the failure must come from the vertices.
                                                 writer.addFragment(record.VerticesId.GetValue(),
                                                                    vertexBytes(TestSupport::tetrahedron()),
                                                                    "application/vertices", false);
                                                 writer.addFragment(record.TrianglesId.GetValue(),
                                                                    triangleBytes(TestSupport::tetrahedron()),
                                                                    "application/triangles", true);
                                             },
                                             "SurfaceBuilder: failed to read mesh vertices from stream.", 0},
                    SurfaceBuilderDamageCase{"TriangleFragmentShort",
                                             [](TestSupport::ProjectFileWriter& writer, vantorel::Mesh& record) {
                                                 const std::string triangles =
                                                     triangleBytes(TestSupport::tetrahedron());
                                                 // The vertices are intact, so their 4 units are
                                                 // reported before the shortened triangle stream
                                                 // fails.
                                                 writeBoth(writer, record, vertexBytes(TestSupport::tetrahedron()),
                                                           triangles.substr(0, triangles.size() - 12));
                                             },
                                             "SurfaceBuilder: failed to read mesh triangles from stream.", 4},
                    SurfaceBuilderDamageCase{"TriangleIndexPastTheVertices",
                                             [](TestSupport::ProjectFileWriter& writer, vantorel::Mesh& record) {
                                                 // The added point has index 4 and the added triangle
                                                 // uses it. Only the triangles of this mesh are
                                                 // stored, beside the tetrahedron's vertices 0 to 3,
                                                 // so index 4 points past the end.
                                                 vek::FaceVertexMesh fivePoints = TestSupport::tetrahedron();
                                                 fivePoints.AddPoint({2.0f, 2.0f, 2.0f});
                                                 fivePoints.AddTriangle(1, 2, 4);
                                                 // The count is raised to match the longer stream, so
                                                 // the index is what fails and not the length.
                                                 record.TrianglesCount = 5;
                                                 writeBoth(writer, record, vertexBytes(TestSupport::tetrahedron()),
                                                           triangleBytes(fivePoints));
                                             },
                                             "SurfaceBuilder: failed to read mesh triangles from stream.", 4},
                    SurfaceBuilderDamageCase{"MissingVertexFragment",
                                             [](TestSupport::ProjectFileWriter& writer, vantorel::Mesh& record) {
                                                 // With no vertex fragment stored, the failure arises
                                                 // when the fragment is looked up, before any
                                                 // decoding, and the message differs from that of a
                                                 // damaged stream.
                                                 writer.addFragment(record.TrianglesId.GetValue(),
                                                                    triangleBytes(TestSupport::tetrahedron()),
                                                                    "application/triangles", true);
                                             },
                                             "SurfaceBuilder: failed to read mesh: No fragment id by that name", 0}),
    [](const testing::TestParamInfo<SurfaceBuilderDamageCase>& info) { return std::string(info.param.name); });

TEST_F(SurfaceBuilding, CancellationAtEachCheckPointLeavesTheSurfaceWithoutMeshes)
{
    const vantorel::Mesh record = project.writer().addMesh(TestSupport::torus(3, 4));
    const std::string id = addSurface<vantorel::SoftTissue>(1, record, "Gum");
    open();
    // Before decoding, after the vertices, the triangles, the normals and the bad-edge check (V 12, T 24).
    for (qint64 cancelAt : {0, 12, 36, 60, 84}) {
        // Names the current limit in any failure message, as all five rounds run the same lines.
        SCOPED_TRACE(cancelAt);
        // A fresh progress for each round keeps units and cancellation from carrying over. It has
        // to be in the context before the round's builder is created.
        progress = std::make_shared<LoadingTest::RecordingProgress>();
        progress->cancelAfter(cancelAt);
        context->progress = progress;
        auto builder = SoftTissueBuilder::create(id, context);
        builder->setCheckBadEdges(true);
        TestSupport::LogCapture4cplus log;
        EXPECT_FALSE(builder->build());
        EXPECT_TRUE(builder->getDomObject()->getMeshes().empty());
        // Each limit is the end of a stage: 12, 12 + 24 = 36, 60 and 84. At 84 all the work has
        // been reported, yet a cancellation still keeps the mesh from being set.
        EXPECT_EQ(progress->reportedUnits(), cancelAt);
        EXPECT_TRUE(log.find("SurfaceBuilder").empty()) << "a cancellation is no failure to report";
    }
}

// Corner normals of a point shared by many triangles of one normal: once 30 seconds of uncancellable work.
TEST_F(SurfaceBuilding, ManyCopiesOfOneTriangleLoadAndCanBeCancelledAfterTheirNormals)
{
    // Three points carry every triangle, so each point is shared by all 80000 of them. Work that
    // grows with the square of the triangles at a point would show here as a very long run.
    vek::FaceVertexMesh copies;
    copies.AddPoint({0.0f, 0.0f, 0.0f});
    copies.AddPoint({1.0f, 0.0f, 0.0f});
    copies.AddPoint({0.0f, 1.0f, 0.0f});
    const std::uint64_t triangles = 80000;
    for (std::uint64_t index = 0; index < triangles; ++index)
        copies.AddTriangle(0, 1, 2);
    const vantorel::Mesh record = project.writer().addMesh(copies);
    const std::string id = addSurface<vantorel::SoftTissue>(1, record, "Copies");
    open();

    auto builder = SoftTissueBuilder::create(id, context);
    builder->setCheckBadEdges(true);
    ASSERT_TRUE(builder->build());
    const auto normals = builder->getDomObject()->getNormalLayers();
    ASSERT_EQ(normals.size(), 1u);
    ASSERT_TRUE(normals[0]);
    ASSERT_EQ(normals[0]->GetSize(), triangles);
    // The first and the last triangle stand for the rest. The corners run counterclockwise in the
    // xy plane, so (1,0,0) x (0,1,0) gives a normal along +z, and its length must come out as
    // exactly 1.
    for (std::size_t triangle : {std::size_t(0), std::size_t(triangles - 1)}) {
        for (const vek::Vector<float, 3>& normal : normals[0]->GetValueAt(triangle))
            EXPECT_EQ(normal[2], 1.0f) << triangle;
    }

    // Cancelled right after the normals: the next check point stops the build.
    progress = std::make_shared<LoadingTest::RecordingProgress>();
    // 3 + 2 x 80000 = 160003 units cover the vertices, triangles and normals; the bad-edge check
    // would add another 80000.
    progress->cancelAfter(static_cast<qint64>(3 + 2 * triangles));
    context->progress = progress;
    auto cancelled = SoftTissueBuilder::create(id, context);
    cancelled->setCheckBadEdges(true);
    EXPECT_FALSE(cancelled->build());
    EXPECT_TRUE(cancelled->getDomObject()->getMeshes().empty());
    EXPECT_EQ(progress->reportedUnits(), static_cast<qint64>(3 + 2 * triangles));
}

TEST_F(SurfaceBuilding, BoneGraftCountsAndReportsBothMeshes)
{
    const vantorel::Mesh ring = project.writer().addMesh(TestSupport::torus(25, 40));
    // The totals below rest on these counts, so the test stops here if the torus differs.
    ASSERT_EQ(ring.VerticesCount, 1000u);
    ASSERT_EQ(ring.TrianglesCount, 2000u);
    project.writer().addObject(TestSupport::makeBoneGraft(idNumber(1), ring, ring));
    open();
    auto builder = BoneGraftBuilder::create(idNumber(1).GetValue(), context);
    ASSERT_TRUE(builder);
    // One mesh is 1000 + 2 x 2000 = 5000 units and the graft has two. The check adds 2000 to each,
    // which gives 2 x 7000 = 14000.
    EXPECT_EQ(builder->calculateWorkSize(), 10000);
    builder->setCheckBadEdges(true);
    EXPECT_EQ(builder->calculateWorkSize(), 14000);

    ASSERT_TRUE(builder->build());
    EXPECT_EQ(progress->reportedUnits(), 14000);
    EXPECT_EQ(builder->getDomObject()->getMeshes().size(), 2u);
    // One normal layer per mesh, although both records refer to the same stored fragments.
    EXPECT_EQ(builder->getDomObject()->getNormalLayers().size(), 2u);
    EXPECT_FALSE(builder->getDomObject()->hasBadEdges());
}

TEST_F(SurfaceBuilding, BoneGraftWithAnOpenBottomIsMarkedWithoutExaminingTheTop)
{
    // The same open mesh serves as bottom and top, so examining both would log the bad-edge line
    // twice.
    const vantorel::Mesh open = project.writer().addMesh(TestSupport::openSquare());
    project.writer().addObject(TestSupport::makeBoneGraft(idNumber(1), open, open));
    this->open();
    auto builder = BoneGraftBuilder::create(idNumber(1).GetValue(), context);
    builder->setCheckBadEdges(true);
    TestSupport::LogCapture4cplus log;

    ASSERT_TRUE(builder->build());
    EXPECT_TRUE(builder->getDomObject()->hasBadEdges());
    EXPECT_EQ(log.find("has bad edges").size(), 1u) << "the top mesh is not examined again";
    // The work size still includes the check of the top mesh, so its units must be reported even
    // though the check itself is left out.
    EXPECT_EQ(progress->reportedUnits(), builder->calculateWorkSize());
}

} // namespace

/*
 * Runs the surface, bone graft and scan writers against a stored planning and checks the fragment
 * index they build for the next save. A context opened on the project holds the project log, whose
 * head is the last stored state, and a new index that a writer's write() fills with names and
 * fragment ids. The same id under a name in both means the stored fragment is reused; a differing
 * id, or a name the stored index lacks, means new content was written. The scripted progress adds
 * up the reported work and can cancel at a chosen value, and captured logs tell failures apart.
 */
#include "PlanningFixture.h"

#include "Saving/Writers/BoneGraftWriter.h"
#include "Saving/Writers/ScanWriter.h"
#include "Saving/Writers/SurfaceWriter.h"

#include "Model/Dom/FixationScrew.h"
#include "Model/Dom/Implant.h"
#include "Model/Dom/RestorativeSpace.h"
#include "Model/Dom/UntypedObject.h"
#include "ProjectSchema/BoneGraft.h"
#include "ProjectSchema/Deserializer.h"
#include "ProjectSchema/Fixation.h"
#include "ProjectSchema/Implant.h"
#include "ProjectSchema/ProjectSchemaVersion.h"
#include "ProjectSchema/Scan.h"
#include "ProjectSchema/UntypedSurface.h"
#include "VekMesh3D/FaceVertexMesh.h"
#include "testsupport/LogCapture4cplus.h"

#include <gtest/gtest.h>
#include <pugixml.hpp>

#include <iterator>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

namespace {

using namespace SavingTest;
using Saving::Writers::BoneGraftWriter;
using Saving::Writers::ScanWriter;
using Saving::Writers::SurfaceWriter;

std::string name(const vantorel::Uuid& id)
{
    return id.GetValue();
}

// Every name of the new index maps to what the head holds under it.
void expectCarriedOver(const Saving::Context& context, const std::vector<std::string>& names)
{
    // The ASSERTs below leave only this helper, not the calling test, so a test goes on after a
    // missing name. Both indexes are asked for the name first, so that the ids are compared only
    // where both exist.
    const vek::FragmentIndex& head = context.projectLog->GetHead().GetIndex();
    for (const std::string& entry : names) {
        ASSERT_TRUE(head.HasFragmentIdByName(entry)) << entry;
        ASSERT_TRUE(context.fragmentIndex->HasFragmentIdByName(entry)) << entry;
        EXPECT_EQ(head.GetFragmentIdByName(entry), context.fragmentIndex->GetFragmentIdByName(entry)) << entry;
    }
}

// The fallback text cannot be an element name, so a document that fails to parse shows up as a
// failed comparison with the expected root. The name is copied into the returned string before the
// parsed document that owns it is destroyed.
std::string rootOf(const std::string& document)
{
    pugi::xml_document parsed;
    return parsed.load_string(document.c_str()) ? parsed.document_element().name() : "<unparsable>";
}

// The constructor opens the context from the planning and hands it the progress, so both must be
// declared before it: members are initialised in the order of declaration. The writers' work is
// therefore reported to the same progress object that the tests read and cancel.
class Writers : public testing::Test
{
protected:
    Writers() : progress(std::make_shared<ScriptedProgress>()), context(planning.project.open(progress)) {}

    PlanningFixture planning;
    std::shared_ptr<ScriptedProgress> progress;
    std::shared_ptr<Saving::Context> context;
};

TEST_F(Writers, AnUnchangedSurfaceIsCarriedOverWhole)
{
    const auto writer = SurfaceWriter<Model::Dom::Implant>::create(planning.implant, context);
    ASSERT_TRUE(writer);
    // Vertices and triangles weigh two units each, so a mesh of four vertices and four triangles
    // gives 2 * (4 + 4) = 16.
    EXPECT_EQ(16, writer->calculateWorkSize());
    ASSERT_TRUE(writer->write());

    const vantorel::Mesh& mesh = planning.implant->getData().Mesh;
    expectCarriedOver(*context, {name(planning.implant->getId()), name(mesh.VerticesId), name(mesh.TrianglesId)});
    // Carried over fragments still report their full work, so the progress reaches its total
    // though no mesh is written anew.
    EXPECT_EQ(16, progress->reported());
}

TEST_F(Writers, AMovedSurfaceGetsANewDocumentAndKeepsItsMesh)
{
    const auto moved = vek::Matrix<double>::Translate(5.0, 0.0, 0.0);
    planning.implant->setTransform(moved);
    ASSERT_TRUE(SurfaceWriter<Model::Dom::Implant>::create(planning.implant, context)->write());

    const std::string id = name(planning.implant->getId());
    // The document keeps its name, the implant's id, but that name must now lead to another
    // fragment than the stored one.
    EXPECT_NE(planning.storedIndex().GetFragmentIdByName(id), context->fragmentIndex->GetFragmentIdByName(id));
    vantorel::Implant read;
    std::istringstream document(readNewFragment(*context, id));
    vantorel::io::Deserializer reader(document, "Implant", vantorel::GetProjectSchemaVersion());
    Process(reader, read);
    EXPECT_EQ(moved, read.Transform);
    const vantorel::Mesh& mesh = planning.implant->getData().Mesh;
    // Only the transform changed, so the mesh keeps its ids and its fragments are shared with the
    // stored planning.
    expectCarriedOver(*context, {name(mesh.VerticesId), name(mesh.TrianglesId)});
}

TEST_F(Writers, NewGeometryIsStoredUnderTheNewMeshIds)
{
    const auto geometry = makeTetrahedron(7.0f);
    ASSERT_TRUE(planning.restorativeSpace->setMeshes({geometry}, false, {}, true));
    // The ids are taken after setMeshes, which gives the mesh new ones; the check below makes sure
    // that the stored index does not know them, so what is read later can only come from this
    // write.
    const vantorel::Mesh& mesh = planning.restorativeSpace->getData().Mesh;
    ASSERT_FALSE(planning.storedIndex().HasFragmentIdByName(name(mesh.VerticesId)));

    ASSERT_TRUE(SurfaceWriter<Model::Dom::RestorativeSpace>::create(planning.restorativeSpace, context)->write());
    const std::string vertices = readNewFragment(*context, name(mesh.VerticesId));
    // Four vertices of three coordinates at four bytes each make 48 bytes; four triangles of three
    // indices come to the same size.
    ASSERT_EQ(48u, vertices.size());
    // 70000 is 0x00011170, stored with its lowest byte first. The length is passed because the
    // last byte is zero, at which a plain C string would end after three bytes.
    EXPECT_EQ(std::string("\x70\x11\x01\x00", 4), vertices.substr(0, 4)) << "7.0 stored as 70000";
    EXPECT_EQ(48u, readNewFragment(*context, name(mesh.TrianglesId)).size());
}

TEST_F(Writers, ASurfaceWithoutItsMeshIsNotSaved)
{
    // The copied data still names the mesh's fragments, but the new object is never given
    // geometry. Those ids alone are not enough for the writer, which fails and logs the id of the
    // surface.
    auto data = std::make_shared<vantorel::Implant>(planning.implant->getData());
    data->Id = idNumber(99);
    const auto bare = std::make_shared<Model::Dom::Implant>(data);
    TestSupport::LogCapture4cplus log;
    EXPECT_FALSE(SurfaceWriter<Model::Dom::Implant>::create(bare, context)->write());
    EXPECT_TRUE(log.contains("SurfaceWriter: missing mesh of surface, id: " + name(data->Id)));
}

TEST_F(Writers, DocumentsAreNamedAfterTheirSchemaClass)
{
    auto fixationData = std::make_shared<vantorel::Fixation>();
    fixationData->Id = idNumber(30);
    fixationData->Mesh = planning.implant->getData().Mesh;
    fixationData->ImplantLibraryModel = planning.implant->getData().ImplantLibraryModel;
    // A fixation needs a valid restorative space id to be written at all, even where only the name
    // of its root element matters.
    fixationData->RestorativeSpaceId = idNumber(10);
    auto untypedData = std::make_shared<vantorel::UntypedSurface>();
    untypedData->Id = idNumber(31);
    untypedData->Mesh = planning.implant->getData().Mesh;

    // ObjectWriter is used directly since neither object has geometry loaded, which SurfaceWriter
    // would refuse. The root comes from the schema type, so a FixationScrew is stored as Fixation
    // and an UntypedObject as UntypedSurface.
    ASSERT_TRUE(Saving::Writers::ObjectWriter<Model::Dom::FixationScrew>::create(
                    std::make_shared<Model::Dom::FixationScrew>(fixationData), context)
                    ->write());
    ASSERT_TRUE(Saving::Writers::ObjectWriter<Model::Dom::UntypedObject>::create(
                    std::make_shared<Model::Dom::UntypedObject>(untypedData), context)
                    ->write());
    EXPECT_EQ("Fixation", rootOf(readNewFragment(*context, name(fixationData->Id))));
    EXPECT_EQ("UntypedSurface", rootOf(readNewFragment(*context, name(untypedData->Id))));
}

TEST_F(Writers, AFixationWithoutRestorativeSpaceIsRefused)
{
    auto fixationData = std::make_shared<vantorel::Fixation>();
    fixationData->Id = idNumber(30);
    fixationData->Mesh = planning.implant->getData().Mesh;
    fixationData->ImplantLibraryModel = planning.implant->getData().ImplantLibraryModel;
    TestSupport::LogCapture4cplus log;
    // This fixation has no loaded geometry either, yet the message expected is about its document:
    // the document is attempted before the missing mesh can end the write. A document that fails
    // must leave no name in the index.
    EXPECT_FALSE(SurfaceWriter<Model::Dom::FixationScrew>::create(
                     std::make_shared<Model::Dom::FixationScrew>(fixationData), context)
                     ->write());
    EXPECT_TRUE(log.contains("exception: Cannot write invalid Uuid value, path: /Fixation/RestorativeSpaceId"));
    EXPECT_FALSE(context->fragmentIndex->HasFragmentIdByName(name(fixationData->Id)));
}

TEST(BoneGraftWriter, CountsBothMeshes)
{
    auto data = std::make_shared<vantorel::BoneGraft>();
    data->BottomMesh.VerticesCount = 1000;
    data->BottomMesh.TrianglesCount = 2000;
    data->TopMesh.VerticesCount = 10;
    data->TopMesh.TrianglesCount = 20;
    // The work size comes from the counts in the data alone, so neither a context nor loaded
    // geometry is needed: 2 * (1000 + 2000) + 2 * (10 + 20) = 6060.
    const auto writer = BoneGraftWriter::create(std::make_shared<Model::Dom::BoneGraft>(data), nullptr);
    EXPECT_EQ(6060, writer->calculateWorkSize());
}

TEST_F(Writers, AnUnchangedBoneGraftCarriesOverItsFourMeshFragments)
{
    const auto writer = BoneGraftWriter::create(planning.boneGraft, context);
    ASSERT_TRUE(writer->write());
    const vantorel::BoneGraft& data = planning.boneGraft->getData();
    // Five names are expected: the document's own, then vertices and triangles for each of the two
    // meshes.
    expectCarriedOver(*context, {name(data.Id), name(data.BottomMesh.VerticesId), name(data.BottomMesh.TrianglesId),
                                 name(data.TopMesh.VerticesId), name(data.TopMesh.TrianglesId)});
    EXPECT_EQ(writer->calculateWorkSize(), progress->reported());
}

TEST_F(Writers, TheFirstMeshIsTheBottomAndTheSecondTheTop)
{
    ASSERT_TRUE(planning.boneGraft->setMeshes({makeTetrahedron(7.0f), makeTetrahedron(8.0f)}, false, {}, true));
    ASSERT_TRUE(BoneGraftWriter::create(planning.boneGraft, context)->write());
    const vantorel::BoneGraft& data = planning.boneGraft->getData();
    // The first coordinate tells the meshes apart: 7.0 is stored as 70000 (70 11 01 00) and 8.0 as
    // 80000, or 0x00013880 (80 38 01 00). Swapping the two meshes would fail both checks.
    EXPECT_EQ(std::string("\x70\x11\x01\x00", 4),
              readNewFragment(*context, name(data.BottomMesh.VerticesId)).substr(0, 4));
    EXPECT_EQ(std::string("\x80\x38\x01\x00", 4),
              readNewFragment(*context, name(data.TopMesh.VerticesId)).substr(0, 4));
}

TEST_F(Writers, ABoneGraftNeedsBothMeshes)
{
    ASSERT_TRUE(planning.boneGraft->setMeshes({makeTetrahedron()}, false, {}, false));
    TestSupport::LogCapture4cplus log;
    EXPECT_FALSE(BoneGraftWriter::create(planning.boneGraft, context)->write());
    EXPECT_TRUE(log.contains("SurfaceWriter: missing mesh of surface, id: " + name(planning.boneGraft->getId())));
    // The one mesh given is not stored either, so the number of meshes has to be checked before
    // the first is written.
    EXPECT_FALSE(
        context->fragmentIndex->HasFragmentIdByName(name(planning.boneGraft->getData().BottomMesh.VerticesId)));
}

TEST_F(Writers, CancellationAfterTheBottomMeshSkipsTheTop)
{
    const vantorel::BoneGraft& data = planning.boneGraft->getData();
    // The limit is exactly the work of the bottom mesh, two units per vertex and triangle, so the
    // cancellation takes effect once that mesh is reported and before the top one starts. What was
    // recorded until then stays in the index.
    progress->cancelWhen([&data](qint64 value) {
        return value >= qint64(2 * (data.BottomMesh.VerticesCount + data.BottomMesh.TrianglesCount));
    });
    EXPECT_FALSE(BoneGraftWriter::create(planning.boneGraft, context)->write());
    EXPECT_TRUE(context->fragmentIndex->HasFragmentIdByName(name(data.BottomMesh.TrianglesId)));
    EXPECT_FALSE(context->fragmentIndex->HasFragmentIdByName(name(data.TopMesh.VerticesId)));
}

TEST(ScanWriter, WeighsEverySliceByItsImageSize)
{
    auto data = std::make_shared<vantorel::Scan>();
    data->ImageSize = vek::Size<int, 2>(512, 512);
    data->SliceImages.resize(200);
    const auto writer = ScanWriter::create(std::make_shared<Model::Dom::Scan>(data), nullptr);
    // Each slice of 512 by 512 weighs 5120 units, and 200 * 5120 = 1024000.
    EXPECT_EQ(1024000, writer->calculateWorkSize());

    // The scan shares this data with the test, and the writer computes its size at each call, so
    // emptying the list after the writer was created brings the result to 0.
    data->SliceImages.clear();
    EXPECT_EQ(0, writer->calculateWorkSize());
}

TEST_F(Writers, SlicesAreNamedAgainWithoutBeingRead)
{
    for (const bool modified : {false, true}) {
        // Each round opens its own context, so names recorded by the first cannot satisfy the
        // second. The unmodified round must come first because the mark is not taken back.
        const auto localContext = planning.project.open(progress);
        if (modified)
            planning.scan->getRevision().markModified();
        const auto writer = ScanWriter::create(planning.scan, localContext);
        ASSERT_TRUE(writer->write()) << modified;
        expectCarriedOver(*localContext, {name(idNumber(20)), name(idNumber(21))});
        // Only the presence of the document is checked, as a modified scan may get a new fragment
        // for it while its slices keep theirs.
        EXPECT_TRUE(localContext->fragmentIndex->HasFragmentIdByName(name(planning.scan->getId())));
    }
}

TEST_F(Writers, AScanWithoutSlicesWritesItsDocumentOnly)
{
    auto data = std::make_shared<vantorel::Scan>(planning.scan->getData());
    data->SliceImages.clear();
    const auto writer = ScanWriter::create(std::make_shared<Model::Dom::Scan>(data), context);
    EXPECT_EQ(0, writer->calculateWorkSize());
    ASSERT_TRUE(writer->write());
    // The single entry is the scan's document, which adds nothing to the work size.
    EXPECT_EQ(1, std::distance(context->fragmentIndex->begin(), context->fragmentIndex->end()));
}

TEST_F(Writers, ASliceNamedTwiceIsRecordedOnce)
{
    auto data = std::make_shared<vantorel::Scan>(planning.scan->getData());
    data->SliceImages.push_back(data->SliceImages.front());
    const auto writer = ScanWriter::create(std::make_shared<Model::Dom::Scan>(data), context);
    ASSERT_TRUE(writer->write());
    // The repeated slice counts in the work size and must be reported too, or the progress would
    // end short of its total.
    EXPECT_EQ(writer->calculateWorkSize(), progress->reported());
    expectCarriedOver(*context, {name(idNumber(20)), name(idNumber(21))});
}

TEST_F(Writers, ASliceMissingFromTheFileFailsTheScan)
{
    auto data = std::make_shared<vantorel::Scan>(planning.scan->getData());
    // The second slice now has an id that the stored planning lacks. Slices are handled in order,
    // so the first is already recorded when the write fails; the result of write(), not the index,
    // tells whether the scan is complete.
    data->SliceImages[1].ImageId = idNumber(29);
    TestSupport::LogCapture4cplus log;
    EXPECT_FALSE(ScanWriter::create(std::make_shared<Model::Dom::Scan>(data), context)->write());
    EXPECT_TRUE(log.contains("ScanWriter: missing slice image's fragment with id " + name(idNumber(29))));
    EXPECT_TRUE(context->fragmentIndex->HasFragmentIdByName(name(idNumber(20)))) << "slices before it stay recorded";
}

TEST_F(Writers, CancellationBetweenSlicesStopsQuietly)
{
    // 5120 is the weight of one 512 by 512 slice, so the write stops after the first slice and
    // before the second.
    progress->cancelWhen([](qint64 value) { return value >= 5120; });
    TestSupport::LogCapture4cplus log;
    EXPECT_FALSE(ScanWriter::create(planning.scan, context)->write());
    EXPECT_TRUE(context->fragmentIndex->HasFragmentIdByName(name(idNumber(20))));
    EXPECT_FALSE(context->fragmentIndex->HasFragmentIdByName(name(idNumber(21))));
    // A cancelled write returns false just as a failed one does; the difference is that it logs no
    // error.
    EXPECT_TRUE(log.find("ScanWriter").empty());
}

} // namespace

/*
 * Saves whole documents and loads them again to check that nothing is lost and that unchanged
 * parts are not stored anew. The fixture writes a planning with many object types into a project
 * file and keeps the index of its head. Each test loads that file into a document, may change it,
 * saves it and then compares either the reloaded document or the fragment ids in the new head.
 * Objects are compared through their serialized text, and surfaces also by their points and
 * triangles. The last tests follow the modification history and the cache over several revisions.
 */
#include "PlanningFixture.h"

#include "Saving/Saver.h"
#include "Saving/internal/SaveContext.h"

#include "Loading/Loading.h"
#include "Model/Document.h"
#include "Model/DocumentCache.h"
#include "Model/Dom/Abutment.h"
#include "Model/Dom/Bone.h"
#include "Model/Dom/BoneGraft.h"
#include "Model/Dom/DistanceMeasurement2D.h"
#include "Model/Dom/DistanceMeasurement3D.h"
#include "Model/Dom/FixationScrew.h"
#include "Model/Dom/Implant.h"
#include "Model/Dom/Nerve.h"
#include "Model/Dom/PanoramicCurve.h"
#include "Model/Dom/Patient.h"
#include "Model/Dom/Planning.h"
#include "Model/Dom/PlasterModel.h"
#include "Model/Dom/Prosthesis.h"
#include "Model/Dom/RealTooth.h"
#include "Model/Dom/RestorativeSpace.h"
#include "Model/Dom/Scan.h"
#include "Model/Dom/Sinus.h"
#include "Model/Dom/SoftTissue.h"
#include "Model/Dom/Tube.h"
#include "Model/Dom/UntypedObject.h"
#include "Model/Dom/VantorelGuide.h"
#include "Model/Dom/VirtualTeethGroup.h"
#include "Model/Dom/VirtualTooth.h"
#include "Model/Dom/WaxUpTooth.h"
#include "ProjectSchema/Bone.h"
#include "ProjectSchema/Case.h"
#include "ProjectSchema/Nerve.h"
#include "ProjectSchema/PlasterModel.h"
#include "ProjectSchema/Prosthesis.h"
#include "ProjectSchema/RealTooth.h"
#include "ProjectSchema/RestorativeSpace.h"
#include "ProjectSchema/Serializer.h"
#include "ProjectSchema/Sinus.h"
#include "ProjectSchema/SoftTissue.h"
#include "ProjectSchema/UntypedSurface.h"
#include "ProjectSchema/VirtualTooth.h"
#include "ProjectSchema/WaxUpTooth.h"
#include "VekMesh3D/FaceVertexMesh.h"
#include "testsupport/StoredPlanning.h"
#include "vek/revisions/FragmentBasedProjectRevisionStore.h"

#include <QFile>

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <set>
#include <sstream>
#include <string>
#include <type_traits>
#include <utility>

namespace {

// The stored document of the item when it is exactly a T; false otherwise.
template <class T> bool documentIf(const Model::Item& item, std::string& document)
{
    // Comparing the meta objects accepts the exact class only. A qobject_cast would also accept a
    // derived class and serialize it as its base.
    if (item.metaObject() != &T::staticMetaObject)
        return false;
    using Schema = std::decay_t<decltype(std::declval<const T&>().getData())>;
    std::ostringstream stream;
    {
        // The inner block ends the serializer's life before the text is taken from the stream, so
        // anything it still writes on destruction is included.
        vantorel::io::Serializer writer(stream, Schema::GetInternalName());
        Process(writer, static_cast<const T&>(item).getData());
    }
    document = stream.str();
    return true;
}

std::string documentOf(const Model::Item& item)
{
    using namespace Model::Dom;
    std::string document;
    // At most one of these tests can match, since each wants an exact class, and the chain stops
    // at the match. An item of a class not in the list gives a text with its class name in place
    // of a document.
    const bool known = documentIf<Abutment>(item, document) || documentIf<Bone>(item, document) ||
                       documentIf<BoneGraft>(item, document) || documentIf<DistanceMeasurement2D>(item, document) ||
                       documentIf<DistanceMeasurement3D>(item, document) || documentIf<FixationScrew>(item, document) ||
                       documentIf<Implant>(item, document) || documentIf<Nerve>(item, document) ||
                       documentIf<PanoramicCurve>(item, document) || documentIf<Patient>(item, document) ||
                       documentIf<PlasterModel>(item, document) || documentIf<Prosthesis>(item, document) ||
                       documentIf<RealTooth>(item, document) || documentIf<RestorativeSpace>(item, document) ||
                       documentIf<Scan>(item, document) || documentIf<Sinus>(item, document) ||
                       documentIf<SoftTissue>(item, document) || documentIf<Tube>(item, document) ||
                       documentIf<UntypedObject>(item, document) || documentIf<VantorelGuide>(item, document) ||
                       documentIf<VirtualTeethGroup>(item, document) || documentIf<VirtualTooth>(item, document) ||
                       documentIf<WaxUpTooth>(item, document);
    return known ? document : std::string("<no writer class: ") + item.metaObject()->className() + ">";
}

// For the planning and the case, whose data is compared although they are not items in the
// document's index.
template <class T> std::string documentOfValue(const T& value)
{
    std::ostringstream stream;
    {
        vantorel::io::Serializer writer(stream, T::GetInternalName());
        Process(writer, value);
    }
    return stream.str();
}

// Sorting by id allows items of two documents to be paired without relying on the order in which
// they were loaded.
std::map<std::string, std::shared_ptr<Model::Item>> itemsById(const Model::Document& document)
{
    std::map<std::string, std::shared_ptr<Model::Item>> items;
    for (const auto& item : document.getIndex())
        items[item->getId().GetValue()] = item;
    return items;
}

// Meshes are paired by position, and points must be equal without tolerance. The assertions on the
// counts leave this function early, so the loops do not index past the shorter side, while the
// calling test goes on with its next item.
void expectSameMeshes(const Model::Dom::Surface& expected, const Model::Dom::Surface& actual, const std::string& id)
{
    const auto expectedMeshes = expected.getMeshes();
    const auto actualMeshes = actual.getMeshes();
    ASSERT_EQ(expectedMeshes.size(), actualMeshes.size()) << id;
    for (std::size_t mesh = 0; mesh < expectedMeshes.size(); ++mesh) {
        EXPECT_EQ(expectedMeshes[mesh]->GetPoints(), actualMeshes[mesh]->GetPoints()) << id;
        ASSERT_EQ(expectedMeshes[mesh]->GetNumTriangles(), actualMeshes[mesh]->GetNumTriangles()) << id;
        for (std::size_t triangle = 0; triangle < expectedMeshes[mesh]->GetNumTriangles(); ++triangle) {
            for (std::size_t corner = 0; corner < 3; ++corner)
                EXPECT_EQ(expectedMeshes[mesh]->GetTriangle(triangle).GetVertexIndex(corner),
                          actualMeshes[mesh]->GetTriangle(triangle).GetVertexIndex(corner))
                    << id;
        }
    }
}

// The planning of the loading tests with an object of every stored type, written into a project file.
class RoundTrip : public testing::Test
{
protected:
    RoundTrip()
    {
        // Two stored geometries serve all surfaces, so many objects start out with the same mesh
        // names. The torus differs from the tetrahedron, which lets the bone graft with one of
        // each reveal swapped meshes.
        const vantorel::Mesh closed = project.writer().addMesh(TestSupport::tetrahedron());
        const vantorel::Mesh ring = project.writer().addMesh(TestSupport::torus(6, 4));
        planning.add(TestSupport::makeScan(project.writer(), TestSupport::idNumber(1), {-4.0, -3.75, -3.5}));
        // Must be the id of the scan added just above, as the planning finds its scan through it.
        planning.planning.ScanId = TestSupport::idNumber(1);
        planning.add(TestSupport::makePatient(planning.caseData.PatientId));
        planning.add(TestSupport::makeCurve(TestSupport::idNumber(2)));
        planning.add(TestSupport::makeMeasurement2d(TestSupport::idNumber(3)));
        // Refers to the implant with number 7, which is added further down. The link is only an id
        // and a type name, so it can be made before its target.
        const vantorel::ObjectReference onImplant(TestSupport::idNumber(7), "Implant");
        planning.add(TestSupport::makeMeasurement3d(TestSupport::idNumber(4), &onImplant));
        planning.add(
            TestSupport::makeSurface<vantorel::RestorativeSpace>(TestSupport::idNumber(5), closed, "Space 36"));
        planning.add(
            TestSupport::makeSurface<vantorel::RestorativeSpace>(TestSupport::idNumber(6), closed, "Space 46"));
        // Needed twice: the implant refers to this id, and the abutment is stored under it.
        const vantorel::Uuid abutmentId = TestSupport::idNumber(8);
        planning.add(TestSupport::makeImplant(TestSupport::idNumber(7), closed, TestSupport::idNumber(5), &abutmentId));
        planning.add(TestSupport::makeAbutment(abutmentId, closed));
        planning.add(TestSupport::makeFixation(TestSupport::idNumber(9), closed, TestSupport::idNumber(6)));
        // The first tube belongs to the implant (7) and the second to the fixation (9), and the
        // guide below refers to both tubes. This covers a chain of references over several
        // objects.
        planning.add(TestSupport::makeTube(TestSupport::idNumber(10), closed, TestSupport::idNumber(7)));
        planning.add(TestSupport::makeTube(TestSupport::idNumber(11), closed, TestSupport::idNumber(9)));
        planning.add(TestSupport::makeGuide(TestSupport::idNumber(12), closed,
                                            {TestSupport::idNumber(10), TestSupport::idNumber(11)}));
        // The group below must list exactly the ids under which the teeth are added here.
        std::vector<vantorel::Uuid> teeth{TestSupport::idNumber(13), TestSupport::idNumber(14)};
        for (const vantorel::Uuid& tooth : teeth)
            planning.add(TestSupport::makeSurface<vantorel::VirtualTooth>(tooth, closed, "Tooth"));
        planning.add(TestSupport::makeTeethGroup(TestSupport::idNumber(15), teeth));
        planning.add(TestSupport::makeBoneGraft(TestSupport::idNumber(16), closed, ring));
        planning.add(TestSupport::makeSurface<vantorel::Nerve>(TestSupport::idNumber(17), closed, "Nerve"));
        planning.add(TestSupport::makeSurface<vantorel::Bone>(TestSupport::idNumber(18), ring, "Mandible"));
        planning.add(TestSupport::makeSurface<vantorel::PlasterModel>(TestSupport::idNumber(19), closed, "Plaster"));
        planning.add(TestSupport::makeSurface<vantorel::Prosthesis>(TestSupport::idNumber(20), closed, "Prosthesis"));
        planning.add(TestSupport::makeSurface<vantorel::RealTooth>(TestSupport::idNumber(21), closed, "Tooth 37"));
        planning.add(TestSupport::makeSurface<vantorel::Sinus>(TestSupport::idNumber(22), closed, "Sinus"));
        planning.add(TestSupport::makeSurface<vantorel::SoftTissue>(TestSupport::idNumber(23), ring, "Gingiva"));
        planning.add(
            TestSupport::makeSurface<vantorel::UntypedSurface>(TestSupport::idNumber(24), closed, "Scan body"));
        planning.add(TestSupport::makeSurface<vantorel::WaxUpTooth>(TestSupport::idNumber(25), closed, "Wax-up"));
        // With the current product already in last place, a save has no record to add. Without
        // this the case would be rewritten on each first save, and the tests that expect reused
        // fragments would fail.
        planning.caseData.ModificationHistory.HistoryItems = {SavingTest::thisProduct()};
        planning.finish();
        // Read from the file itself after the planning is finished, as the state that later heads
        // are compared with.
        storedIndex = project.open()->projectLog->GetHead().GetIndex();
    }

    bool load(const QString& path, Model::Document& document)
    {
        return Loading::load(path, document, std::make_shared<Core::Progress>(true));
    }

    bool save(const QString& path, Model::Document& document)
    {
        return saver.save(path, document, std::make_shared<Core::Progress>(true));
    }

    // Opens the file anew on each call, so it sees the latest commit. The index is returned by
    // value because the context it comes from is gone when the call ends.
    vek::FragmentIndex headIndex(const QString& path) const
    {
        return Saving::internal::createContext(path, std::make_shared<Core::Progress>(true))
            ->projectLog->GetHead()
            .GetIndex();
    }

    // Must stay before the planning writer, which is initialized with this project's writer.
    // Members are initialized in the order of their declaration.
    SavingTest::ProjectFixture project;
    TestSupport::PlanningWriter planning{project.writer()};
    vek::FragmentIndex storedIndex;
    Saving::Saver saver;
};

TEST_F(RoundTrip, EveryObjectRewrittenLoadsBackEqual)
{
    Model::Document loaded;
    ASSERT_TRUE(load(project.path(), loaded));
    // The numbers 1 to 25 and the patient make 26. The planning and the case are not in the index.
    ASSERT_EQ(26u, loaded.getIndex().size());
    // Every document and every mesh goes through the writers, not around them.
    for (const auto& item : loaded.getIndex()) {
        // Without this mark the save would take the stored document over and its writer would not
        // be tested.
        item->getRevision().markModified();
        // Marking the item is not enough for its geometry. Setting the same meshes again with true
        // as the last argument makes the save store them under new names, which is checked further
        // down.
        if (auto* surface = qobject_cast<Model::Dom::Surface*>(item.get())) {
            ASSERT_TRUE(
                surface->setMeshes(surface->getMeshes(), surface->hasBadEdges(), surface->getNormalLayers(), true));
        }
    }
    // Saving to another path leaves the first project file as it was and also covers a save into a
    // file that does not exist yet.
    const QString copy = QString::fromStdString(project.folder().file("copy.vantorel").string());
    ASSERT_TRUE(save(copy, loaded));

    Model::Document reloaded;
    ASSERT_TRUE(load(copy, reloaded));
    // Taken after the save, so that the reloaded items are compared with the data as the save left
    // it, new mesh names included.
    const auto before = itemsById(loaded);
    const auto after = itemsById(reloaded);
    ASSERT_EQ(before.size(), after.size());
    // With equal sizes and every id found again, there can be neither a lost nor an extra item.
    for (const auto& [id, item] : before) {
        const auto found = after.find(id);
        ASSERT_NE(found, after.end()) << id;
        EXPECT_STREQ(item->metaObject()->className(), found->second->metaObject()->className()) << id;
        EXPECT_EQ(documentOf(*item), documentOf(*found->second)) << id;
        if (const auto* surface = qobject_cast<const Model::Dom::Surface*>(item.get())) {
            const auto* read = qobject_cast<const Model::Dom::Surface*>(found->second.get());
            expectSameMeshes(*surface, *read, id);
            // A name missing from the first index cannot come from the old fragments. If the save
            // had carried the meshes over, the geometry would match as well, and only this check
            // would notice.
            EXPECT_FALSE(storedIndex.HasFragmentIdByName(read->getSurfaceData()->getMesh().VerticesId.GetValue()))
                << id << ": read from the fragments the save wrote";
        }
    }
    // The planning and the case are not reached by the loop over the items, so they are compared
    // here.
    EXPECT_EQ(documentOfValue(loaded.getPlanning()->getData()), documentOfValue(reloaded.getPlanning()->getData()));
    EXPECT_EQ(documentOfValue(loaded.getCaseData()), documentOfValue(reloaded.getCaseData()));
    EXPECT_EQ(reloaded.getPath(), copy);
}

TEST_F(RoundTrip, AnUnchangedSaveReusesEveryFragment)
{
    Model::Document loaded;
    ASSERT_TRUE(load(project.path(), loaded));
    ASSERT_TRUE(save(project.path(), loaded));
    // Comparing whole indexes covers meshes, slice images and the case along with the objects. A
    // fragment written again with the same content keeps its id and does not disturb the result.
    EXPECT_EQ(storedIndex, headIndex(project.path()));

    Model::Document reloaded;
    EXPECT_TRUE(load(project.path(), reloaded));
}

TEST_F(RoundTrip, AMovedImplantIsWrittenWithItsTransformAndTheRestIsReused)
{
    Model::Document loaded;
    ASSERT_TRUE(load(project.path(), loaded));
    const auto items = itemsById(loaded);
    const auto implant = std::static_pointer_cast<Model::Dom::Implant>(items.at(TestSupport::idNumber(7).GetValue()));
    // The three offsets can be represented exactly in binary, and the reloaded transform is
    // compared without tolerance, so the matrix must survive being stored digit for digit.
    const vek::Matrix<double> moved = vek::Matrix<double>::Translate(1.5, -2.0, 0.25) * implant->getTransform();
    implant->setTransform(moved);
    // What follows the implant (its abutment, its restorative space) moves with it.
    std::set<std::string> movedIds;
    // The set is taken before the save, from the flags that setTransform left. It holds whatever
    // moved along, so the test need not name the followers.
    for (const auto& [id, item] : items) {
        if (item->isModified())
            movedIds.insert(id);
    }
    // Without this check an empty set would let the loop below pass with the implant left
    // unwritten.
    ASSERT_EQ(1u, movedIds.count(TestSupport::idNumber(7).GetValue()));
    ASSERT_TRUE(save(project.path(), loaded));

    const vek::FragmentIndex after = headIndex(project.path());
    // Objects are stored under their ids. A name in the moved set must have a new fragment, and
    // any other name must keep its old one. Names of meshes and images are not ids of items, so
    // their count is 0 and their fragments must be the same: moving an implant leaves its mesh
    // alone.
    for (const auto& [name, fragment] : storedIndex)
        EXPECT_EQ(movedIds.count(name) == 0, fragment == after.GetFragmentIdByName(name)) << name;
    // The loop sees only names from the old index. The equal number of entries shows that the save
    // did not add names of its own.
    EXPECT_EQ(std::distance(storedIndex.begin(), storedIndex.end()), std::distance(after.begin(), after.end()));

    Model::Document reloaded;
    ASSERT_TRUE(load(project.path(), reloaded));
    EXPECT_EQ(moved,
              std::static_pointer_cast<Model::Dom::Implant>(itemsById(reloaded).at(TestSupport::idNumber(7).GetValue()))
                  ->getTransform());
}

TEST_F(RoundTrip, ThisProgramIsRecordedOnceInTheHistory)
{
    planning.caseData.ModificationHistory.HistoryItems.clear();
    // A second head whose case has no history: written by an older program.
    project.writer().addObject(planning.caseData, vantorel::Case::GetInternalName());
    // Only the case was added again, and the test relies on the new head still having the other
    // fragments, as it loads the whole planning from it.
    project.commit();

    Model::Document first;
    ASSERT_TRUE(load(project.path(), first));
    ASSERT_TRUE(save(project.path(), first));
    Model::Document second;
    ASSERT_TRUE(load(project.path(), second));
    // The count went from none to one, through the file and not only in memory.
    ASSERT_EQ(1u, second.getCaseData().ModificationHistory.HistoryItems.size());
    EXPECT_EQ(SavingTest::thisProduct(), second.getCaseData().ModificationHistory.HistoryItems.back());

    const vek::FragmentId caseAfterFirst = headIndex(project.path()).GetFragmentIdByName("Case");
    // This time the last record is the current product, so nothing is added and the case must keep
    // its fragment.
    ASSERT_TRUE(save(project.path(), second));
    EXPECT_EQ(caseAfterFirst, headIndex(project.path()).GetFragmentIdByName("Case"));
    EXPECT_EQ(1u, second.getCaseData().ModificationHistory.HistoryItems.size());
}

TEST_F(RoundTrip, TheCacheIsTakenBackUntilAnotherRevisionFollows)
{
    Model::Document loaded;
    ASSERT_TRUE(load(project.path(), loaded));
    // The cache is not part of the planning's objects, so it has to come back by a way of its own.
    loaded.getCache().setValue(QStringLiteral("SafeGuide"), QStringLiteral("true"));
    ASSERT_TRUE(save(project.path(), loaded));

    Model::Document reloaded;
    ASSERT_TRUE(load(project.path(), reloaded));
    EXPECT_EQ(QStringLiteral("true"), reloaded.getCache().getValue(QStringLiteral("SafeGuide")));

    // A revision that no save made leaves the cache behind.
    {
        // Commits the head's own index once more. The content stays the same and only the revision
        // is new, which shows that the cache belongs to a revision and not to the content. The
        // block releases the context before the file is loaded again.
        auto store = Saving::internal::createContext(project.path(), std::make_shared<Core::Progress>(true));
        store->projectLog->Commit(store->projectLog->GetHead().GetIndex());
    }
    Model::Document later;
    ASSERT_TRUE(load(project.path(), later));
    // The load itself must still succeed, as a cache left behind means an empty cache and not an
    // error.
    EXPECT_TRUE(later.getCache().getData().empty());
}

} // namespace

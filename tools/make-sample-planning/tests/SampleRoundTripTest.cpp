/*
 * Makes the sample's content anew in memory and checks that a copy of the built project file gives
 * the same back. The fixture hands each test its own copy and an unloaded document; most tests
 * load the copy and look objects up by id, which works only because making the content twice
 * yields the same ids. ExpectedObjects flattens the content into a list that one loop can compare
 * with the loaded items. The revision log is read from the file itself, through openLog or the
 * sqlcipher program, so those checks see what was stored and not what the document holds in
 * memory.
 */
#include "SampleFixture.h"

#include "tools/make-sample-planning/Phantom.h"
#include "tools/make-sample-planning/SampleContent.h"
#include "tools/make-sample-planning/SampleWriter.h"

#include "Model/Document.h"
#include "Model/Dom/Abutment.h"
#include "Model/Dom/Bone.h"
#include "Model/Dom/DistanceMeasurement2D.h"
#include "Model/Dom/DistanceMeasurement3D.h"
#include "Model/Dom/FixationScrew.h"
#include "Model/Dom/Implant.h"
#include "Model/Dom/Nerve.h"
#include "Model/Dom/PanoramicCurve.h"
#include "Model/Dom/Patient.h"
#include "Model/Dom/Planning.h"
#include "Model/Dom/RealTooth.h"
#include "Model/Dom/RestorativeSpace.h"
#include "Model/Dom/Scan.h"
#include "Model/Dom/SoftTissue.h"
#include "Model/Dom/Tube.h"
#include "Model/Dom/VantorelGuide.h"
#include "Model/Dom/VirtualTeethGroup.h"
#include "Model/Dom/VirtualTooth.h"
#include "ProjectSchema/ProjectSchemaEncryptionKey.h"
#include "VekMesh3D/FaceVertexMesh.h"
#include "vek/imaging/IRegularImageBlock.h"

#include <gmock/gmock.h>

#include <cstdio>
#include <fstream>
#include <set>
#include <sstream>

namespace SamplePlanningTest {
namespace {

using SamplePlanning::Phantom;
using SamplePlanning::SampleContent;
using SamplePlanning::SampleSize;

// One stored object as the sample made it.
struct Expected
{
    // The key under which itemsById must list the loaded object.
    std::string id;
    // Compared with the loaded item's getClassName(), while typeName below is compared with
    // getTypeName() and with the types in the planning's references.
    std::string className;
    std::string typeName;
    std::string name;
    // Null for objects added without a surface; the test then skips all geometry checks, so
    // transform counts only when mesh is set.
    std::shared_ptr<vek::FaceVertexMesh> mesh;
    vek::Matrix<double> transform;
};

// Pairs each data object of the content with the document class that must represent it after
// loading. An object left out here makes the count check in LoadsEveryObjectAsMade fail. The
// content is held by reference and must outlive this list.
class ExpectedObjects
{
public:
    explicit ExpectedObjects(const SampleContent& content) : m_content(content)
    {
        // The patient and the scan go through the add that takes a name; the others get theirs
        // from Displayable.Name.
        add<Model::Dom::Patient>(*content.patient, content.patient->Name);
        add<Model::Dom::Scan>(*content.scan, "");
        add<Model::Dom::PanoramicCurve>(*content.panoramicCurve);
        addSurface<Model::Dom::Bone>(*content.bone);
        addSurface<Model::Dom::SoftTissue>(*content.softTissue);
        for (const auto& tooth : content.teeth)
            addSurface<Model::Dom::RealTooth>(*tooth);
        for (const auto& nerve : content.nerves)
            addSurface<Model::Dom::Nerve>(*nerve);
        // Each planned implant contributes five objects, each with its own id and mesh.
        for (const auto& planned : content.implants) {
            addSurface<Model::Dom::Implant>(*planned.implant);
            addSurface<Model::Dom::Abutment>(*planned.abutment);
            addSurface<Model::Dom::RestorativeSpace>(*planned.restorativeSpace);
            addSurface<Model::Dom::Tube>(*planned.tube);
            addSurface<Model::Dom::VirtualTooth>(*planned.virtualTooth);
        }
        addSurface<Model::Dom::FixationScrew>(*content.fixation);
        addSurface<Model::Dom::RestorativeSpace>(*content.fixationSpace);
        addSurface<Model::Dom::Tube>(*content.fixationTube);
        addSurface<Model::Dom::VantorelGuide>(*content.guide);
        add<Model::Dom::VirtualTeethGroup>(*content.virtualTeeth);
        add<Model::Dom::DistanceMeasurement2D>(*content.boneWidth);
        add<Model::Dom::DistanceMeasurement3D>(*content.nerveDistance);
    }

    const std::vector<Expected>& all() const { return m_objects; }

private:
    // DomType can't be deduced from the argument, so callers name it; DataType follows from the
    // data. One supplies the class name through Qt's meta object, the other the stored type name.
    template <class DomType, class DataType> void add(const DataType& data, const std::string& name)
    {
        Expected expected;
        expected.id = data.Id.GetValue();
        expected.className = DomType::staticMetaObject.className();
        expected.typeName = DataType::GetInternalName();
        expected.name = name;
        m_objects.push_back(expected);
    }
    template <class DomType, class DataType> void add(const DataType& data)
    {
        add<DomType>(data, data.Displayable.Name);
    }
    template <class DomType, class DataType> void addSurface(const DataType& data)
    {
        add<DomType>(data);
        // Relies on add having just pushed the entry, so back() is the object at hand. Meshes are
        // kept beside the data in the content, under the object's id.
        m_objects.back().mesh = m_content.meshes.at(data.Id.GetValue());
        m_objects.back().transform = data.Transform;
    }

    const SampleContent& m_content;
    std::vector<Expected> m_objects;
};

// Compares the 4 x 4 elements one by one and goes on after a difference, so that a failure shows
// every element that is off. A tolerance of 0.0 demands equal numbers.
void expectSameMatrix(const vek::Matrix<double>& expected, const vek::Matrix<double>& actual, double tolerance)
{
    for (int row = 0; row < 4; ++row) {
        for (int column = 0; column < 4; ++column)
            EXPECT_NEAR(expected(row, column), actual(row, column), tolerance) << "(" << row << ", " << column << ")";
    }
}

// Points and triangles must come in the same order, not just describe the same shape. A failed
// ASSERT leaves only this function; the calling test carries on.
void expectSameMesh(const vek::FaceVertexMesh& expected, const vek::FaceVertexMesh& actual)
{
    // Equal counts come first, because the loops below index both meshes with the expected mesh's
    // range.
    ASSERT_EQ(expected.GetNumPoints(), actual.GetNumPoints());
    ASSERT_EQ(expected.GetNumTriangles(), actual.GetNumTriangles());
    for (std::size_t index = 0; index < expected.GetNumPoints(); ++index) {
        for (std::size_t axis = 0; axis < 3; ++axis)
            ASSERT_NEAR(expected.GetPoint(index)[axis], actual.GetPoint(index)[axis], 1e-4) << "point " << index;
    }
    for (std::size_t index = 0; index < expected.GetNumTriangles(); ++index)
        ASSERT_EQ(expected.GetTriangle(index), actual.GetTriangle(index)) << "triangle " << index;
}

// Gives null both for an unknown id and for an object of another class, so one check of the result
// covers both.
template <class T>
std::shared_ptr<T> as(const std::map<std::string, std::shared_ptr<Model::Item>>& items, const vantorel::Uuid& id)
{
    const auto found = items.find(id.GetValue());
    return found == items.end() ? nullptr : std::dynamic_pointer_cast<T>(found->second);
}

// Turns a revision's index into plain strings, from an object's id or other entry name to the id
// of its fragment. Two revisions share a fragment where the values under one name are equal.
std::map<std::string, std::string> entries(const vek::FragmentIndex& index)
{
    std::map<std::string, std::string> result;
    for (const auto& entry : index)
        result[entry.first] = entry.second.ToString();
    return result;
}

class SampleRoundTripTest : public ::testing::Test
{
protected:
    // Members are built in the order of their declaration, so phantom has to stay declared before
    // content, whose making reads it.
    SampleRoundTripTest() : content(SamplePlanning::makeSampleContent(phantom, SampleSize::Small)) {}
    // Runs before the members are destroyed, so the document is already marked closed when its own
    // destructor starts.
    ~SampleRoundTripTest() override { document.setClosed(); }

    Phantom phantom;
    SampleContent content;
    SampleCopy sample;
    Model::Document document;
};

TEST_F(SampleRoundTripTest, LoadsEveryObjectAsMade)
{
    load(sample.path(), document);
    const ExpectedObjects expected(content);
    const auto items = itemsById(document);
    // Together with the lookup of each expected id below, the equal count shows that the file
    // holds no further objects.
    EXPECT_EQ(expected.all().size(), items.size());

    // Collects id and type of every expected object for the comparison with the planning's
    // references after the loop; as both sides are sets, the order of the references doesn't
    // matter.
    std::set<std::pair<std::string, std::string>> references;
    for (const Expected& object : expected.all()) {
        SCOPED_TRACE(object.className + " " + object.name);
        const auto found = items.find(object.id);
        // Ends the whole test when an object is missing, since found is dereferenced next.
        ASSERT_NE(items.end(), found);
        const std::shared_ptr<Model::Item>& item = found->second;
        EXPECT_STREQ(object.className.c_str(), item->getClassName());
        EXPECT_EQ(object.typeName, item->getTypeName());
        // Loading alone must not mark an object as changed.
        EXPECT_FALSE(item->isModified());
        references.insert({object.id, object.typeName});
        // Items that aren't a Dom::Object have no getName() to ask and skip this check.
        if (const auto shown = std::dynamic_pointer_cast<Model::Dom::Object>(item)) {
            EXPECT_EQ(QString::fromStdString(object.name), shown->getName());
        }
        if (!object.mesh)
            continue;
        const auto surface = std::dynamic_pointer_cast<Model::Dom::Surface>(item);
        ASSERT_TRUE(surface);
        ASSERT_EQ(1u, surface->getMeshes().size());
        expectSameMesh(*object.mesh, *surface->getMeshes().front());
        EXPECT_TRUE(surface->isClosed());
        EXPECT_FALSE(surface->hasBadEdges());
        // No tolerance here: the transform has to survive storing and loading without any
        // rounding.
        expectSameMatrix(object.transform, surface->getTransform(), 0.0);
    }

    const std::shared_ptr<Model::Dom::Planning> planning = document.getPlanning();
    ASSERT_TRUE(planning);
    EXPECT_EQ(content.caseData.PlanningId, planning->getId());
    EXPECT_EQ(vantorel::JawType::Mandible, planning->getJawType());
    EXPECT_EQ(content.scan->Id, planning->getData().ScanId);
    std::set<std::pair<std::string, std::string>> planned;
    for (const vantorel::ObjectReference& reference : planning->getObjectReferences())
        planned.insert({reference.Id.GetValue(), reference.Type});
    // Every object of the sample, patient and scan included, must be referenced by the planning
    // with its right type, and nothing else may be.
    EXPECT_EQ(references, planned);

    const vantorel::Case& caseData = document.getCaseData();
    EXPECT_EQ(content.caseData.Id, caseData.Id);
    EXPECT_EQ(content.patient->Id, caseData.PatientId);
    EXPECT_EQ("make-sample-planning", caseData.ModificationHistory.UnsupportedCreatorName);
    ASSERT_EQ(1u, caseData.ModificationHistory.HistoryItems.size());
    EXPECT_EQ(vantorel::Version(SamplePlanning::kApplicationVersion),
              caseData.ModificationHistory.HistoryItems[0].Version);
    EXPECT_EQ("Sample Patient (fictional)", as<Model::Dom::Patient>(items, content.patient->Id)->getData().Name);
}

// Links are stored as ids and must come back as pointers between the loaded objects. The
// comparisons are of pointers, so an equal copy of the target would fail. Where both ends know
// each other, as implant and abutment do, both directions are checked.
TEST_F(SampleRoundTripTest, LoadsEveryLink)
{
    load(sample.path(), document);
    const auto items = itemsById(document);
    const auto guide = as<Model::Dom::VantorelGuide>(items, content.guide->Id);
    const auto group = as<Model::Dom::VirtualTeethGroup>(items, content.virtualTeeth->Id);
    ASSERT_TRUE(guide);
    ASSERT_TRUE(group);

    for (const SamplePlanning::PlannedImplant& planned : content.implants) {
        SCOPED_TRACE(planned.toothNumber);
        const auto implant = as<Model::Dom::Implant>(items, planned.implant->Id);
        const auto abutment = as<Model::Dom::Abutment>(items, planned.abutment->Id);
        const auto space = as<Model::Dom::RestorativeSpace>(items, planned.restorativeSpace->Id);
        const auto tube = as<Model::Dom::Tube>(items, planned.tube->Id);
        const auto crown = as<Model::Dom::VirtualTooth>(items, planned.virtualTooth->Id);
        ASSERT_TRUE(implant && abutment && space && tube && crown);
        EXPECT_EQ(abutment, implant->getAbutment());
        EXPECT_EQ(implant, abutment->getImplant());
        EXPECT_EQ(space, implant->getRestorativeSpace());
        EXPECT_EQ(implant, space->getScrew());
        EXPECT_EQ(implant, tube->getScrew());
        EXPECT_EQ(guide, tube->getVantorelGuide());
        EXPECT_EQ(group, crown->getGroup());
        EXPECT_TRUE(implant->isSpecified());
        EXPECT_DOUBLE_EQ(planned.implant->ScrewParametricModel.TotalLength, implant->getTotalLength());
    }
    const auto fixation = as<Model::Dom::FixationScrew>(items, content.fixation->Id);
    const auto fixationSpace = as<Model::Dom::RestorativeSpace>(items, content.fixationSpace->Id);
    const auto fixationTube = as<Model::Dom::Tube>(items, content.fixationTube->Id);
    ASSERT_TRUE(fixation && fixationSpace && fixationTube);
    EXPECT_EQ(fixationSpace, fixation->getRestorativeSpace());
    EXPECT_EQ(fixation, fixationTube->getScrew());
    EXPECT_EQ(guide, fixationTube->getVantorelGuide());

    // Vectors and not sets: the guide must list its tubes in the stored order.
    std::vector<std::string> tubeIds;
    for (const auto& tube : guide->getTubes())
        tubeIds.push_back(tube.lock()->getId().GetValue());
    std::vector<std::string> storedTubeIds;
    for (const auto& id : content.guide->TubeIds)
        storedTubeIds.push_back(id.GetValue());
    EXPECT_EQ(storedTubeIds, tubeIds);
    EXPECT_EQ(4u, guide->getScrews().size());

    // The implant is point 0 and the nerve point 1. With the crest at 40 mm and a length of 10 mm
    // the apex lies at 30 mm; the canal's top is at 25.4 mm, which leaves 4.6 mm between them.
    const auto distance = as<Model::Dom::DistanceMeasurement3D>(items, content.nerveDistance->Id);
    ASSERT_TRUE(distance);
    // Looked up as Surface, the base class, to compare with the measured point's object, which is
    // held weakly and has to be locked first.
    EXPECT_EQ(as<Model::Dom::Surface>(items, content.implants.at(2).implant->Id), distance->getPoint(0).object.lock());
    EXPECT_EQ(as<Model::Dom::Surface>(items, content.nerves.at(0)->Id), distance->getPoint(1).object.lock());
    // Apex of the 10 mm implant 46 at the crest, 40 mm, to the top of the canal at 24 + 1.4 mm.
    EXPECT_NEAR(4.6, distance->getValue(), 1e-9);
    const auto width = as<Model::Dom::DistanceMeasurement2D>(items, content.boneWidth->Id);
    ASSERT_TRUE(width);
    EXPECT_NEAR(2.0 * phantom.getBone().halfWidthAt(35.25), width->getValue(), 1e-9);
    EXPECT_EQ(vantorel::SliceSetType::Axial, width->getSliceSetType());

    const auto curve = as<Model::Dom::PanoramicCurve>(items, content.panoramicCurve->Id);
    ASSERT_TRUE(curve && curve->getCurve());
    // The curve's normal points buccally: at the midline that is towards the chin, -y.
    // The curve starts 2 mm into the arch.
    const vek::Vector<double, 3> normal = curve->getNormal(phantom.getArch().getMidline() - 2.0);
    // The arch's midline position less 2 mm is the same spot counted from the curve's own start.
    // For a normal of length 1, a deviation of 1e-3 in y lets the direction turn by about 2.6
    // degrees.
    EXPECT_NEAR(-1.0, normal[1], 1e-3);
}

// Every voxel of the loaded scan is the phantom's value at its centre, through the loader's 8-bit view.
TEST_F(SampleRoundTripTest, LoadedScanIsThePhantom)
{
    load(sample.path(), document);
    // The map of items is a temporary; the shared pointer that as returns keeps the scan alive
    // beyond this line.
    const auto scan = as<Model::Dom::Scan>(itemsById(document), content.scan->Id);
    ASSERT_TRUE(scan);
    const std::shared_ptr<vek::IRegularImageBlock> block = scan->getImageBlock();
    ASSERT_TRUE(block);
    const SamplePlanning::ScanGrid& grid = content.grid;
    // The sizes are asserted before the loops, which read the block at every position of the grid.
    ASSERT_EQ(static_cast<unsigned long>(grid.columns), block->GetSize().GetColumns());
    ASSERT_EQ(static_cast<unsigned long>(grid.rows), block->GetSize().GetRows());
    ASSERT_EQ(static_cast<unsigned long>(grid.slices), block->GetSize().GetSlices());
    EXPECT_NEAR(grid.sliceSpacing, block->GetVoxelSize()[2], 1e-12);
    EXPECT_NEAR(0.0, scan->getPhysicalOrigin()[2], 1e-12);

    std::map<int, int> histogram;
    // Counted and not asserted per voxel, so a wrong scan gives one failure with a number instead
    // of one for each voxel.
    int mismatches = 0;
    for (int slice = 0; slice < grid.slices; ++slice) {
        // Depends on the slice alone, so it is worked out once per slice and reused for all its
        // rows and columns.
        const Phantom::Level level = phantom.level(grid.tablePosition(slice));
        for (int row = 0; row < grid.rows; ++row) {
            for (int column = 0; column < grid.columns; ++column) {
                const int value = phantom.valueAt(phantom.column(grid.columnX(column), grid.rowY(row)), level);
                ++histogram[value];
                const vek::Point<unsigned long, 3> voxel(column, row, slice);
                // The integer division drops the remainder: 1000 and 1007 both become 62.
                // Differences within one such step of 16 can't be seen in the loaded block.
                if (block->GetValueAt(voxel) != value / 16)
                    ++mismatches;
            }
        }
    }
    EXPECT_EQ(0, mismatches);
    // Guards against a comparison that matches but covers too little: each tissue's exact value
    // must occur in at least one voxel. For an absent value operator[] yields 0, which fails the
    // check.
    for (const int tissue : {Phantom::kAir, Phantom::kSoftTissue, Phantom::kCancellousBone, Phantom::kCorticalBone,
                             Phantom::kNerve, Phantom::kDentin, Phantom::kEnamel})
        EXPECT_GT(histogram[tissue], 0) << tissue;
}

// Saves twice, first without a change and then with one implant moved, and compares the fragment
// ids of the successive heads to see which objects were written anew.
TEST_F(SampleRoundTripTest, SavingUnchangedReusesEveryFragmentAndAMovedImplantComesBack)
{
    load(sample.path(), document);
    // Taken before the first save, which moves the head. Each openLog call opens the file again
    // and so sees the latest save.
    const vek::ProjectRevision loaded = openLog(sample.filePath()).GetHead();

    ASSERT_TRUE(save(document));
    const vek::ProjectRevision unchanged = openLog(sample.filePath()).GetHead();
    // Saving without a change still adds a revision on top of the loaded one, but its index names
    // the very same fragments.
    EXPECT_NE(loaded.GetId(), unchanged.GetId());
    ASSERT_TRUE(unchanged.GetParentId());
    EXPECT_EQ(loaded.GetId(), *unchanged.GetParentId());
    EXPECT_EQ(entries(loaded.GetIndex()), entries(unchanged.GetIndex()));

    const auto items = itemsById(document);
    const SamplePlanning::PlannedImplant& planned = content.implants.at(1);
    const auto implant = as<Model::Dom::Implant>(items, planned.implant->Id);
    const auto abutment = as<Model::Dom::Abutment>(items, planned.abutment->Id);
    ASSERT_TRUE(implant && abutment);
    const vek::Matrix<double> moved = vek::Matrix<double>::Translate(0.75, -0.5, 0.25) * implant->getTransform();
    implant->setTransform(moved);
    ASSERT_TRUE(save(document));

    // The implant and what follows it are written anew; everything else, meshes included, is carried over.
    const vek::ProjectRevision changed = openLog(sample.filePath()).GetHead();
    const auto before = entries(unchanged.GetIndex());
    const auto after = entries(changed.GetIndex());
    // Equal sizes, and each later name found in the earlier index, mean that both revisions name
    // the same entries; only the fragment ids may differ.
    ASSERT_EQ(before.size(), after.size());
    std::set<std::string> rewritten;
    for (const auto& entry : after) {
        ASSERT_EQ(1u, before.count(entry.first)) << entry.first;
        if (before.at(entry.first) != entry.second)
            rewritten.insert(entry.first);
    }
    // The tube is not among them: it stays where it was when its implant moves, as the exact
    // comparison of its transform below confirms.
    EXPECT_EQ((std::set<std::string>{planned.implant->Id.GetValue(), planned.abutment->Id.GetValue(),
                                     planned.restorativeSpace->Id.GetValue()}),
              rewritten);

    // A second document, so that the transforms come from the saved file and not from the objects
    // moved in memory.
    Model::Document reloaded;
    load(sample.path(), reloaded);
    const auto reloadedItems = itemsById(reloaded);
    expectSameMatrix(moved, as<Model::Dom::Implant>(reloadedItems, planned.implant->Id)->getTransform(), 1e-12);
    // The test never moves the abutment itself; its transform in the first document, after the
    // implant's move, is what the file must hold.
    expectSameMatrix(abutment->getTransform(),
                     as<Model::Dom::Abutment>(reloadedItems, planned.abutment->Id)->getTransform(), 1e-12);
    expectSameMatrix(planned.tube->Transform, as<Model::Dom::Tube>(reloadedItems, planned.tube->Id)->getTransform(),
                     0.0);
    // The fixture's destructor closes only its own document, so this one is closed here.
    reloaded.setClosed();
}

std::string hexKey()
{
    std::string text;
    char digits[3];
    for (const unsigned char byte : vantorel::GetProjectSchemaEncryptionKey()) {
        std::snprintf(digits, sizeof digits, "%02x", byte);
        text += digits;
    }
    return text;
}

TEST_F(SampleRoundTripTest, CommandLineToolFindsTheRevisionLog)
{
    const vek::ProjectRevision head = openLog(sample.filePath()).GetHead();
    ASSERT_TRUE(head.GetParentId());
    // The stream in the next statement is a temporary, closed at the statement's end, so the
    // script is complete before sqlcipher reads it. The key has to come first, and page size and
    // iteration count before the first query, as sqlcipher opens the database with them.
    const std::string script = sample.folder().file("log.sql").string();
    std::ofstream(script) << "PRAGMA key = '" << hexKey() << "';\n"
                          << "PRAGMA cipher_page_size = 32768;\n"
                          << "PRAGMA kdf_iter = 64000;\n"
                          << "SELECT 'head=' || value FROM Property WHERE key = 'HEAD';\n"
                          << "SELECT 'revision=' || id FROM Fragment WHERE mime_type = 'text/xml' ORDER BY id;\n"
                          << "SELECT CAST(data AS TEXT) FROM Blob WHERE id = (SELECT blob_id FROM Fragment"
                          << " WHERE id = (SELECT value FROM Property WHERE key = 'HEAD'));\n";
    std::string output;
    // Needs the sqlcipher program on the path. The output is printed on failure, as it holds the
    // program's error text too.
    ASSERT_EQ(0, runCommand("sqlcipher '" + sample.filePath() + "' < '" + script + "'", output)) << output;

    std::set<std::string> heads;
    std::set<std::string> revisions;
    std::istringstream lines(output);
    for (std::string line; std::getline(lines, line);) {
        // Picks out the lines that begin with the labels from the queries; the revision document's
        // text is in the same output. "head=" is 5 characters long and "revision=" 9.
        if (line.rfind("head=", 0) == 0)
            heads.insert(line.substr(5));
        if (line.rfind("revision=", 0) == 0)
            revisions.insert(line.substr(9));
    }
    const std::string headId = head.GetId().ToString();
    const std::string parentId = head.GetParentId()->ToString();
    EXPECT_EQ(std::set<std::string>{headId}, heads);
    // The slices' revision and the planning's revision on top of it.
    EXPECT_EQ((std::set<std::string>{headId, parentId}), revisions);
    // The head's revision document names its parent.
    EXPECT_THAT(output, ::testing::HasSubstr("<Parent>" + parentId + "</Parent>"));

    // Opening the stream again replaces the first script. The exit code of this run is left aside;
    // the message is what counts.
    std::ofstream(script) << "PRAGMA key = '" << std::string(64, '0') << "';\nSELECT * FROM Property;\n";
    runCommand("sqlcipher '" + sample.filePath() + "' < '" + script + "'", output);
    EXPECT_THAT(output, ::testing::HasSubstr("file is encrypted or is not a database"));
}

} // namespace
} // namespace SamplePlanningTest

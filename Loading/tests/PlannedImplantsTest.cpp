/*
 * Stores small plannings of scans, implants, screws, tubes, guides and teeth in a project file,
 * loads them with Loading::load, and checks the links between the resulting objects, or the
 * warning and error code of a load that fails. A test adds its objects under numbered ids, calls
 * finish() and only then load(), which reads the project by its path. The outcome is read from
 * what the fixture keeps: the document's index, the recorded progress and the captured log.
 * WrongKindOfDependency reuses the fixture to run one test body over several wrongly linked
 * plannings.
 */
#include "ProjectFixture.h"
#include "RecordingProgress.h"
#include "testsupport/StoredPlanning.h"

#include "Loading/Builders/ScanBuilder.h"
#include "Loading/ErrorCodes.h"
#include "Loading/Loading.h"

#include "Model/Document.h"
#include "Model/Dom/Abutment.h"
#include "Model/Dom/FixationScrew.h"
#include "Model/Dom/Implant.h"
#include "Model/Dom/RestorativeSpace.h"
#include "Model/Dom/Scan.h"
#include "Model/Dom/Tube.h"
#include "Model/Dom/VantorelGuide.h"
#include "Model/Dom/VirtualTeethGroup.h"
#include "Model/Dom/VirtualTooth.h"
#include "ProjectSchema/Nerve.h"
#include "ProjectSchema/RestorativeSpace.h"
#include "ProjectSchema/VirtualTooth.h"
#include "testsupport/LogCapture4cplus.h"
#include "vek/imaging/IRegularImageBlock.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

using TestSupport::idNumber;

namespace {

// googletest builds a new fixture object for each test, so the same numbers can serve as ids in
// several tests without their objects meeting.
class PlannedImplants : public testing::Test
{
protected:
    bool load() { return Loading::load(project.path(), document, progress); }

    // Searches the index for the object with this numbered id and casts it to T. Null means either
    // that no object has the id or that the object is of another type, so check the result before
    // using it where the load itself is in doubt.
    template <class T> std::shared_ptr<T> find(unsigned number) const
    {
        for (const auto& item : document.getIndex()) {
            if (item->getId() == idNumber(number))
                return std::dynamic_pointer_cast<T>(item);
        }
        return nullptr;
    }

    // Counts the captured lines at WARN or above: log4cplus gives WARN the level 30000, ERROR
    // 40000 and INFO 20000, so errors count here too and information does not.
    int warningCount() const
    {
        int count = 0;
        for (const auto& line : log.lines())
            count += line.level >= 30000;
        return count;
    }

    // The order of these members matters: planning and closed are initialized from
    // project.writer(), and C++ initializes members in the order they are declared, so project has
    // to stay ahead of both.
    LoadingTest::ProjectFixture project;
    TestSupport::PlanningWriter planning{project.writer()};
    vantorel::Mesh closed = project.writer().addMesh(TestSupport::tetrahedron());
    Model::Document document;
    std::shared_ptr<LoadingTest::RecordingProgress> progress = std::make_shared<LoadingTest::RecordingProgress>();
    TestSupport::LogCapture4cplus log;
};

// Numbers that idNumber turns into ids. They run on from 1, which makes FirstToothNumber 11; the
// teeth take 11 and the numbers after it, so a new enumerator belongs before FirstToothNumber or
// it would share an id with a tooth.
enum PlannedImplantsObjectNumber : unsigned
{
    ScanNumber = 1,
    ImplantSpaceNumber,
    FixationSpaceNumber,
    ImplantAbutmentNumber,
    ImplantNumber,
    FixationScrewNumber,
    ImplantTubeNumber,
    FixationTubeNumber,
    GuideNumber,
    GroupNumber,
    FirstToothNumber,
};

TEST_F(PlannedImplants, LoadWithEveryLinkBetweenThem)
{
    // The slice positions are 0.25 apart throughout; uneven gaps would fail the load, as
    // UnevenSlicesFailTheLoadWithTheirErrorCode shows.
    planning.add(TestSupport::makeScan(project.writer(), idNumber(ScanNumber), {-4.0, -3.75, -3.5}));
    planning.planning.ScanId = idNumber(ScanNumber);
    for (unsigned number : {ImplantSpaceNumber, FixationSpaceNumber})
        planning.add(TestSupport::makeSurface<vantorel::RestorativeSpace>(idNumber(number), closed, "Space"));
    planning.add(TestSupport::makeAbutment(idNumber(ImplantAbutmentNumber), closed));
    // makeImplant takes the abutment by pointer, with null for an implant that has none, so the id
    // needs a named variable.
    const vantorel::Uuid abutmentId = idNumber(ImplantAbutmentNumber);
    planning.add(TestSupport::makeImplant(idNumber(ImplantNumber), closed, idNumber(ImplantSpaceNumber), &abutmentId));
    planning.add(TestSupport::makeFixation(idNumber(FixationScrewNumber), closed, idNumber(FixationSpaceNumber)));
    // A tube names the screw it belongs to, here once an implant and once a fixation screw; both
    // must come back from getScrew().
    planning.add(TestSupport::makeTube(idNumber(ImplantTubeNumber), closed, idNumber(ImplantNumber)));
    planning.add(TestSupport::makeTube(idNumber(FixationTubeNumber), closed, idNumber(FixationScrewNumber)));
    planning.add(TestSupport::makeGuide(idNumber(GuideNumber), closed,
                                        {idNumber(ImplantTubeNumber), idNumber(FixationTubeNumber)}));
    std::vector<vantorel::Uuid> teeth;
    for (unsigned tooth = 0; tooth < 4; ++tooth) {
        teeth.push_back(idNumber(FirstToothNumber + tooth));
        planning.add(TestSupport::makeSurface<vantorel::VirtualTooth>(teeth.back(), closed, "Tooth"));
    }
    planning.add(TestSupport::makeTeethGroup(idNumber(GroupNumber), teeth));
    planning.finish();

    ASSERT_TRUE(load());
    EXPECT_EQ(warningCount(), 0);
    // One scan, two spaces, an abutment, an implant, a fixation screw, two tubes, a guide, four
    // teeth and their group make 14, so nothing is lost and nothing extra is indexed.
    EXPECT_EQ(document.getIndex().size(), 14u);
    EXPECT_EQ(progress->reportedUnits(), progress->getTotal());

    const auto implant = find<Model::Dom::Implant>(ImplantNumber);
    const auto fixation = find<Model::Dom::FixationScrew>(FixationScrewNumber);
    const auto guide = find<Model::Dom::VantorelGuide>(GuideNumber);
    // Stops the test if one of the three is missing. Without this, a null implant would compare
    // equal to a null link below and the check would pass for the wrong reason.
    ASSERT_TRUE(implant && fixation && guide);
    EXPECT_EQ(find<Model::Dom::Abutment>(ImplantAbutmentNumber)->getImplant(), implant);
    EXPECT_EQ(find<Model::Dom::RestorativeSpace>(ImplantSpaceNumber)->getScrew(), implant);
    EXPECT_EQ(find<Model::Dom::RestorativeSpace>(FixationSpaceNumber)->getScrew(), fixation);
    EXPECT_EQ(find<Model::Dom::Tube>(ImplantTubeNumber)->getScrew(), implant);
    EXPECT_EQ(find<Model::Dom::Tube>(FixationTubeNumber)->getScrew(), fixation);
    for (unsigned number : {ImplantTubeNumber, FixationTubeNumber})
        EXPECT_EQ(find<Model::Dom::Tube>(number)->getVantorelGuide(), guide);
    const auto group = find<Model::Dom::VirtualTeethGroup>(GroupNumber);
    ASSERT_TRUE(group);
    for (unsigned tooth = 0; tooth < 4; ++tooth)
        EXPECT_EQ(find<Model::Dom::VirtualTooth>(FirstToothNumber + tooth)->getGroup(), group);
    // Surface is a common base of these four types, so the cast in find succeeds for each of them
    // and one loop can check their meshes.
    for (unsigned number : {ImplantNumber, FixationScrewNumber, ImplantTubeNumber, GuideNumber})
        EXPECT_EQ(find<Model::Dom::Surface>(number)->getMeshes().size(), 1u);

    const auto block = find<Model::Dom::Scan>(ScanNumber)->getImageBlock();
    ASSERT_TRUE(block);
    EXPECT_EQ(block->GetSize()[0], 4u);
    EXPECT_EQ(block->GetSize()[1], 3u);
    EXPECT_EQ(block->GetSize()[2], 3u);
    // The expected value goes through the builder's own filterSliceValue, because the block holds
    // filtered values and not the stored ones.
    EXPECT_EQ(block->GetValueAt({1, 2, 1}), Loading::Builders::ScanBuilder::filterSliceValue(1000 + 16 * 9));
}

TEST_F(PlannedImplants, ScanLoadsThePlanningsImageIndicesOnly)
{
    // The gaps are 0.5, 0.5 and 6.0. Taking in the last slice would make the distances uneven, so
    // the load can succeed only if index 3, counted from zero, is left out.
    planning.add(TestSupport::makeScan(project.writer(), idNumber(ScanNumber), {0.0, 0.5, 1.0, 7.0}));
    planning.planning.ImageIndices = {0, 1, 2};
    planning.finish();

    ASSERT_TRUE(load()) << "the uneven fourth slice is not loaded";
    EXPECT_EQ(find<Model::Dom::Scan>(ScanNumber)->getImageBlock()->GetSize()[2], 3u);
    EXPECT_TRUE(log.contains("ScanBuilder: skipping image 3"));
}

TEST_F(PlannedImplants, UnevenSlicesFailTheLoadWithTheirErrorCode)
{
    // The gaps are 0.5 and 0.7, and no ImageIndices are set here that would leave out the third
    // slice.
    planning.add(TestSupport::makeScan(project.writer(), idNumber(ScanNumber), {0.0, 0.5, 1.2}));
    planning.finish();

    EXPECT_FALSE(load());
    EXPECT_EQ(progress->getErrorCode(), Loading::ErrorCodes::VariableSliceDistance);
    EXPECT_TRUE(log.contains("Loading: loading failed in builder."));
    EXPECT_FALSE(document.isOpened());
}

TEST_F(PlannedImplants, ImplantWithoutAbutmentWaitsOnlyForItsRestorativeSpace)
{
    // The abutment is stored but the implant does not name it, so it must load with no implant.
    // The guide without tubes and the group without teeth check that empty lists load without a
    // warning.
    planning.add(TestSupport::makeSurface<vantorel::RestorativeSpace>(idNumber(ImplantSpaceNumber), closed, "Space"));
    planning.add(TestSupport::makeImplant(idNumber(ImplantNumber), closed, idNumber(ImplantSpaceNumber), nullptr));
    planning.add(TestSupport::makeAbutment(idNumber(ImplantAbutmentNumber), closed));
    planning.add(TestSupport::makeGuide(idNumber(GuideNumber), closed, {}));
    planning.add(TestSupport::makeTeethGroup(idNumber(GroupNumber), {}));
    planning.finish();

    ASSERT_TRUE(load());
    EXPECT_EQ(find<Model::Dom::RestorativeSpace>(ImplantSpaceNumber)->getScrew(),
              find<Model::Dom::Implant>(ImplantNumber));
    EXPECT_EQ(find<Model::Dom::Abutment>(ImplantAbutmentNumber)->getImplant(), nullptr);
    EXPECT_TRUE(find<Model::Dom::VantorelGuide>(GuideNumber));
    EXPECT_TRUE(find<Model::Dom::VirtualTeethGroup>(GroupNumber));
    EXPECT_EQ(warningCount(), 0);
}

TEST_F(PlannedImplants, TubeOverSomethingElseThanAScrewHasNoScrew)
{
    // The tube names a nerve as its screw. Unlike the wrong links in WrongKindOfDependency, this
    // one does not fail the load; the tube just ends up without a screw.
    planning.add(TestSupport::makeSurface<vantorel::Nerve>(idNumber(1), closed, "Canal"));
    planning.add(TestSupport::makeTube(idNumber(ImplantTubeNumber), closed, idNumber(1)));
    planning.add(TestSupport::makeGuide(idNumber(GuideNumber), closed,
                                        {idNumber(ImplantTubeNumber), idNumber(ImplantTubeNumber)}));
    planning.finish();

    ASSERT_TRUE(load());
    const auto tube = find<Model::Dom::Tube>(ImplantTubeNumber);
    EXPECT_EQ(tube->getScrew(), nullptr);
    EXPECT_EQ(tube->getVantorelGuide(), find<Model::Dom::VantorelGuide>(GuideNumber))
        << "a tube listed twice is attached as once";
}

// A dependency id that names an object of another kind fails the builder that needed it, with a warning.
struct WrongKindCase
{
    // Becomes the last part of the test's name, so it has to be unique among the cases and hold
    // only letters, digits or underscores, as googletest demands.
    const char* name;
    // Adds the wrongly linked objects. Id 1 is already taken by the nerve that the test stores
    // first, so a case uses other numbers for its own objects.
    std::function<void(TestSupport::PlanningWriter&, const vantorel::Mesh&)> write;
    std::string warning;
};

// googletest finds this through the argument's namespace and prints the name when a case fails;
// without it, it would dump the raw bytes of the struct.
void PrintTo(const WrongKindCase& scenario, std::ostream* out)
{
    *out << scenario.name;
}

// The fixture already brings testing::Test, so only WithParamInterface is added for GetParam();
// TestWithParam would bring in Test a second time.
class WrongKindOfDependency : public PlannedImplants, public testing::WithParamInterface<WrongKindCase>
{
};

TEST_P(WrongKindOfDependency, FailsTheLoad)
{
    // The nerve is a valid object, so the id the case refers to does exist and only its kind is
    // wrong.
    planning.add(TestSupport::makeSurface<vantorel::Nerve>(idNumber(1), closed, "Canal"));
    GetParam().write(planning, closed);
    planning.finish();

    EXPECT_FALSE(load());
    EXPECT_TRUE(log.contains(GetParam().warning)) << GetParam().warning;
    EXPECT_TRUE(log.contains("Loading: loading failed in builder."));
    EXPECT_FALSE(document.isOpened());
}

INSTANTIATE_TEST_SUITE_P(
    PlannedImplants, WrongKindOfDependency,
    testing::Values(
        WrongKindCase{"ImplantOnANerve",
                      [](TestSupport::PlanningWriter& writer, const vantorel::Mesh& mesh) {
                          writer.add(TestSupport::makeImplant(idNumber(2), mesh, idNumber(1), nullptr));
                      },
                      "ImplantBuilder: restorative space " + idNumber(1).GetValue() + " is not a restorative space."},
        WrongKindCase{"AbutmentThatIsANerve",
                      [](TestSupport::PlanningWriter& writer, const vantorel::Mesh& mesh) {
                          // The implant gets a proper restorative space, so that the abutment is
                          // the only wrong link and the expected warning can come from nothing
                          // else.
                          writer.add(TestSupport::makeSurface<vantorel::RestorativeSpace>(idNumber(3), mesh, "S"));
                          const vantorel::Uuid abutment = idNumber(1);
                          writer.add(TestSupport::makeImplant(idNumber(2), mesh, idNumber(3), &abutment));
                      },
                      "ImplantBuilder: abutment " + idNumber(1).GetValue() + " is not an abutment."},
        WrongKindCase{"GuideOverANerve",
                      [](TestSupport::PlanningWriter& writer, const vantorel::Mesh& mesh) {
                          writer.add(TestSupport::makeGuide(idNumber(2), mesh, {idNumber(1)}));
                      },
                      "VantorelGuideBuilder: tube " + idNumber(1).GetValue() + " is not a tube."},
        WrongKindCase{"TeethGroupOfANerve",
                      [](TestSupport::PlanningWriter& writer, const vantorel::Mesh&) {
                          writer.add(TestSupport::makeTeethGroup(idNumber(2), {idNumber(1)}));
                      },
                      "VirtualTeethGroupBuilder: virtual tooth " + idNumber(1).GetValue() +
                          " is not a virtual tooth."}),
    [](const testing::TestParamInfo<WrongKindCase>& info) { return std::string(info.param.name); });

// An id that names no stored object makes the load fail before anything is built.
TEST_F(PlannedImplants, MissingDependenciesFailValidation)
{
    // Restorative space 2 is never stored. The zero reported units below show that the load
    // stopped ahead of any building work.
    planning.add(TestSupport::makeImplant(idNumber(ImplantNumber), closed, idNumber(ImplantSpaceNumber), nullptr));
    planning.finish();
    EXPECT_FALSE(load());
    EXPECT_TRUE(log.contains("Loading: pending builder has crucial missing dependencies."));
    EXPECT_EQ(progress->reportedUnits(), 0);
}

TEST_F(PlannedImplants, ImplantWhoseMeshIsMissingFailsTheLoad)
{
    // Only the vertices id of the copy is replaced, by a new one that no stored fragment has. The
    // restorative space keeps the intact mesh, so the failure comes from the implant. The missing
    // fragment is noticed when the mesh is read, not when dependencies are checked.
    vantorel::Mesh missing = closed;
    missing.VerticesId = vantorel::Uuid::Generate();
    planning.add(TestSupport::makeSurface<vantorel::RestorativeSpace>(idNumber(ImplantSpaceNumber), closed, "Space"));
    planning.add(TestSupport::makeImplant(idNumber(ImplantNumber), missing, idNumber(ImplantSpaceNumber), nullptr));
    planning.finish();

    EXPECT_FALSE(load());
    EXPECT_TRUE(log.contains("SurfaceBuilder: failed to read mesh: No fragment id by that name"));
}

} // namespace

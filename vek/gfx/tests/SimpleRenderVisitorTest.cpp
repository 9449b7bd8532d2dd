/*
 * Walks SimpleRenderVisitor over small scene graphs and checks where it sends each set of faces,
 * volume and highlight, without drawing real pixels. The fixture plants two recorders: a
 * CountingProgram, reached through a registered factory, notes the device state at each immediate
 * draw, and a RecordingPasses owned by the visitor keeps what is handed to the passes. A test
 * builds nodes, calls Accept on their root and compares both records; the volume occluders tell
 * which face sets were processed and in which order. Records pile up from walk to walk, so a test
 * that looks at one walk alone must clear them first.
 */
#include "vek/gfx/treequencer/SimpleRenderVisitor.h"
#include "vek/gfx/Device.h"
#include "vek/gfx/DrawingProgramLibrary.h"
#include "vek/gfx/HighlightGroupDescription.h"
#include "vek/gfx/HighlightedWorldSpaceGeometry.h"
#include "vek/gfx/IPointCloudGeometrySource.h"
#include "vek/gfx/Internal/RenderPasses.h"
#include "vek/gfx/LightingSetupDescription.h"
#include "vek/gfx/MaterialDescription.h"
#include "vek/gfx/MaterialDrawingProgram.h"
#include "vek/gfx/MaterialDrawingProgramFactory.h"
#include "vek/gfx/MaterialDrawingProgramRun.h"
#include "vek/gfx/QuadTriangleSource.h"
#include "vek/gfx/ToothMaterialDescription.h"
#include "vek/gfx/UserClipPlanes.h"
#include "vek/gfx/WorldSpaceFaces.h"
#include "vek/gfx/WorldSpaceVolume.h"
#include "vek/gfx/gl/ContextState.h"
#include "vek/gfx/scenegraph/Geometry.h"
#include "vek/gfx/scenegraph/PointCloud.h"
#include "vek/gfx/scenegraph/Subtree.h"
#include "vek/gfx/scenegraph/Volume.h"
#include "vek/math3d/Plane.h"

#include "BoxTriangleSource.h"
#include "ConstantVolumeSource.h"
#include "FakePassTest.h"
#include "MessageOf.h"
#include "PassStateSnapshot.h"
#include "TestVolumes.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <memory>
#include <set>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

namespace {

using namespace vek;
using treequencer::SimpleRenderVisitor;
using VekGfxTests::BoxTriangleSource;
using VekGfxTests::DescribeTrackers;
using VekGfxTests::MessageOf;

// Each side has its own bit, so that front and back together give 1 | 2 = 3.
constexpr unsigned c_simpleRenderVisitorFront = 1;
constexpr unsigned c_back = 2;
constexpr unsigned c_both = 3;

// Turns the flags into a plain number that the tests can compare and print. Each side is masked
// out and tested by itself, so a set holding both gives 3 and an empty set gives 0.
unsigned Bits(Flags<FaceOrientation> i_orientations)
{
    return ((i_orientations & FaceOrientation::Front) == Flags<FaceOrientation>(FaceOrientation::Front)
                ? c_simpleRenderVisitorFront
                : 0u) |
           ((i_orientations & FaceOrientation::Back) == Flags<FaceOrientation>(FaceOrientation::Back) ? c_back : 0u);
}

// A material the CountingProgram accepts. The tests tell instances apart by address, so the shared
// name does not matter; the opacity decides whether the faces are queued or drawn at once.
class CountedMaterial : public MaterialDescription
{
public:
    explicit CountedMaterial(float i_opacity = 1.0f) { SetOpacity(i_opacity); }
    std::string GetMaterialName() const override { return "Counted"; }
};

// No factory knows it.
class UnknownMaterial : public MaterialDescription
{
public:
    std::string GetMaterialName() const override { return "Unknown"; }
};

// Counts its draws with what the device holds at each: the material, the face orientation drawn, the world
// transform, whether a clip plane was handed over and whether the depth test is on. Throws on a draw of the
// material it is told to fail on.
class CountingProgram : public MaterialDrawingProgram
{
public:
    // One immediate draw. The material pointer serves only as an identity: the tests compare it
    // and never dereference it, so the entry does not keep the material alive.
    struct Draw
    {
        MaterialDescription const* material;
        unsigned orientation;
        Matrix<float> world;
        bool clipped;
        bool depthTest;
    };

    explicit CountingProgram(std::shared_ptr<Device> ip_device)
        : MaterialDrawingProgram(std::move(ip_device), "Counting")
    {
    }

    // The factory forwards its own Handles to this method, so the refusal of UnknownMaterial is
    // decided in one place.
    bool HandlesMaterial(MaterialDescription const& i_material) const override
    {
        return dynamic_cast<UnknownMaterial const*>(&i_material) == nullptr;
    }
    bool HandlesLightingSetup(LightingSetupDescription const&) const override { return true; }

    std::vector<Draw> draws;
    // Null matches no material, as Note compares it with the address of a reference. A test that
    // sets it must reset it before drawing anything that should succeed.
    MaterialDescription const* p_failOn = nullptr;

protected:
    // The clipped flag of a draw comes from which of the two overrides was called, not from
    // looking at any plane.
    void CheckedRun(std::shared_ptr<IGeometryBuffer>, std::shared_ptr<ResourceLibrary>,
                    MaterialDescription const& i_material, LightingSetupDescription const&) override
    {
        Note(i_material, false);
    }
    void CheckedRunClipped(std::shared_ptr<IGeometryBuffer>, Plane<float> const&, std::shared_ptr<ResourceLibrary>,
                           MaterialDescription const& i_material, LightingSetupDescription const&) override
    {
        Note(i_material, true);
    }

private:
    // Shared by both overrides. The failure is thrown before anything is recorded, so a failed
    // draw leaves no entry in draws.
    void Note(MaterialDescription const& i_material, bool i_clipped)
    {
        if (&i_material == p_failOn)
            throw std::runtime_error("injected draw failure");
        Device const& device = *GetDevice();
        // The trackers are read now because the visitor takes its values off them again after the
        // draw; a test that looked after the walk would find the bottom values instead.
        draws.push_back(Draw{&i_material, Bits(device.FaceOrientations.Top()), device.GetWorld(), i_clipped,
                             device.GetContextState()->DepthTest.Top()});
    }
};

// Hands out one counting program for every material but UnknownMaterial.
class CountingFactory : public MaterialDrawingProgramFactory
{
public:
    // The base class is initialised before the member, so GetDevice is called while ip_program
    // still holds the program; only then is it moved away.
    explicit CountingFactory(std::shared_ptr<CountingProgram> ip_program)
        : MaterialDrawingProgramFactory(ip_program->GetDevice()), mp_program(std::move(ip_program))
    {
    }
    bool Handles(MaterialDescription const& i_material) const override
    {
        return mp_program->HandlesMaterial(i_material);
    }
    // One signature for every material and lighting setup, matching the single program that serves
    // them all.
    std::string GetProgramSignature(MaterialDescription const&, LightingSetupDescription const&) const override
    {
        return "Counting";
    }
    // Hands out the same instance at each call, so the draws of all materials land in one list in
    // the order they were made.
    std::shared_ptr<MaterialDrawingProgram> CreateDrawingProgram(MaterialDescription const&,
                                                                 LightingSetupDescription const&) override
    {
        return mp_program;
    }

private:
    std::shared_ptr<CountingProgram> mp_program;
};

// Keeps what reaches each pass and journals the pass steps in their order.
class RecordingPasses : public treequencer::RenderPasses
{
public:
    struct Tooth
    {
        WorldSpaceGeometry geometry;
        std::shared_ptr<ToothMaterialDescription> material;
    };

    std::vector<Tooth> teeth;
    std::vector<WorldSpaceFaces> transparencyOccluders;
    std::vector<MaterialDrawingProgramRun> queued;
    std::vector<WorldSpaceFaces> volumeOccluders;
    std::vector<WorldSpaceVolume> volumes;
    std::vector<HighlightedWorldSpaceGeometry> highlights;
    std::vector<std::string> steps;
    std::shared_ptr<IGeometrySource> p_pointCloudTriangles =
        std::make_shared<BoxTriangleSource>(Point<float, 3>(0, 0, 0), Point<float, 3>(1, 1, 1));

    void AddTeeth(WorldSpaceGeometry const& i_geometry, std::shared_ptr<ToothMaterialDescription> ip_material) override
    {
        teeth.push_back(Tooth{i_geometry, std::move(ip_material)});
    }
    void AddTransparencyOccluder(WorldSpaceFaces const& i_faces) override { transparencyOccluders.push_back(i_faces); }
    void QueueTransparent(MaterialDrawingProgramRun const& i_run) override { queued.push_back(i_run); }
    void AddVolumeOccluder(WorldSpaceFaces const& i_faces) override { volumeOccluders.push_back(i_faces); }
    void AddVolume(WorldSpaceVolume const& i_volume) override { volumes.push_back(i_volume); }
    void AddHighlightedGeometry(HighlightedWorldSpaceGeometry const& i_geometry) override
    {
        highlights.push_back(i_geometry);
    }
    // Ignores which cloud is asked for and journals the request, so a test can count how many
    // clouds reached this point.
    std::shared_ptr<IGeometrySource> GetPointCloudTriangles(std::shared_ptr<IPointCloudGeometrySource> const&) override
    {
        steps.push_back("point-cloud triangles");
        return p_pointCloudTriangles;
    }

    // Empties the records between two walks of one test. The failing steps and the point-cloud
    // triangles are settings and stay as they are.
    void Forget()
    {
        teeth.clear();
        transparencyOccluders.clear();
        queued.clear();
        volumeOccluders.clear();
        volumes.clear();
        highlights.clear();
        steps.clear();
    }

    void DrawTeeth() override { Step("teeth"); }
    void ProcessTransparency() override { Step("transparency"); }
    void ProcessVolumes() override { Step("volumes"); }
    void DrawHighlights() override { Step("highlights"); }
    void CleanUpPointClouds() override { Step("point-cloud clean-up"); }

    // Steps that throw after they are journalled.
    std::set<std::string> failing;

private:
    // The name is journal entry, key into failing and error text in one: with "teeth" in failing,
    // DrawTeeth journals "teeth" and throws "teeth failed".
    void Step(std::string const& i_name)
    {
        steps.push_back(i_name);
        if (failing.count(i_name) != 0)
            throw std::runtime_error(i_name + " failed");
    }
};

// A point source that is present but empty. RecordingPasses never reads it, so being non-null is
// all the tests need from it.
class NoPoints : public IPointCloudGeometrySource
{
public:
    float GetPointSize() const override { return 1.0f; }
    std::size_t GetPointCount() const override { return 0; }
    void GetGeometry(std::unique_ptr<IInternalGeometryLoadingProgress>&, PointCloudGeometrySink const&) const override
    {
    }
    Rect<float, 3> GetBounds() const override { return Rect<float, 3>(); }
};

// Made past Volume::Create, which refuses a volume without hull and hands out only shared ones.
class DirectVolume : public scenegraph::Volume
{
public:
    // Passes the hull on as it is, null included. Since the constructor is public, a test can also
    // put the volume on the stack, where no shared pointer owns it.
    explicit DirectVolume(std::shared_ptr<IGeometrySource> ip_hull)
        : Volume(std::make_shared<VekGfxTests::ConstantVolumeSource>(SizeVoxels(2, 2, 2), 0),
                 Rect<float, 3>(Point<float, 3>(0, 0, 0), Vector<float, 3>(1, 1, 1)), std::move(ip_hull))
    {
    }
};

// Wires the recorders into a visitor and offers helpers to build nodes. The device, the context
// and the recorded GL calls come from FakePassTest.
class SimpleRenderVisitorTest : public VekGfxTests::FakePassTest
{
protected:
    SimpleRenderVisitorTest()
        : mp_program(std::make_shared<CountingProgram>(mp_device)), mp_lighting(LightingSetupDescription::Create())
    {
        // The factory must be in the library before the first walk, as the visitor looks up its
        // drawing programs there.
        mp_context->GetResources()->GetPrograms().RegisterDrawingProgramFactory(
            std::make_unique<CountingFactory>(mp_program));
        auto p_passes = std::make_unique<RecordingPasses>();
        // The raw pointer is taken before the ownership moves to the visitor. It stays valid only
        // as long as mp_visitor holds that visitor.
        mp_passes = p_passes.get();
        mp_visitor = std::make_unique<SimpleRenderVisitor>(mp_context, mp_lighting, std::move(p_passes));
    }

    // A box from (0, 0, 0) to (1, 1, 1) with no material on either side, so nothing of it is drawn
    // until one is set.
    static std::shared_ptr<scenegraph::Geometry> Box()
    {
        return scenegraph::Geometry::Create(
            std::make_shared<BoxTriangleSource>(Point<float, 3>(0, 0, 0), Point<float, 3>(1, 1, 1)), nullptr);
    }

    // Either material may be null, which leaves that side out of the walk. Passing the same
    // pointer twice means one material on both sides, which the visitor treats differently from
    // two equal ones.
    static std::shared_ptr<scenegraph::Geometry> Box(std::shared_ptr<MaterialDescription> ip_front,
                                                     std::shared_ptr<MaterialDescription> ip_back)
    {
        auto p_node = Box();
        p_node->SetMaterialDescription(std::move(ip_front));
        p_node->SetBackfaceMaterialDescription(std::move(ip_back));
        return p_node;
    }

    static std::shared_ptr<UserClipPlanes> ClipAtX(float i_x)
    {
        // The signed distance of a point is its x minus i_x, so the plane passes through x = i_x
        // whatever y and z are.
        return UserClipPlanes::Create(Plane<float>(1.0f, 0.0f, 0.0f, -i_x));
    }

    // The root with the children given.
    static std::shared_ptr<scenegraph::Subtree> Root(std::vector<std::shared_ptr<scenegraph::Node>> const& i_children)
    {
        auto p_root = scenegraph::Subtree::Create();
        // The children are attached in the order given, and tests with several children rely on
        // the walk visiting them in that order.
        for (auto const& p_child : i_children)
            p_child->SetParent(p_root);
        return p_root;
    }

    // Both stacks are back at their bottom, and a box at the root drawn next is drawn and handed on with the
    // identity transform and the bottom entry's empty planes.
    void ExpectStacksAtTheirBottom()
    {
        // One entry, not zero: the bottom of the transform stack is the identity and stays there
        // between walks.
        EXPECT_EQ(1u, mp_visitor->GetTransformStack().GetSize());
        EXPECT_EQ(Matrix<float>(), mp_visitor->GetTransformStack().GetCurrentTransform());
        EXPECT_TRUE(mp_visitor->GetUserClipPlanesStack().IsEmpty());
        // Clears the two lists it is about to read, so a test must finish its own checks on them
        // before calling this.
        mp_program->draws.clear();
        mp_passes->volumeOccluders.clear();
        auto const p_material = std::make_shared<CountedMaterial>();
        Root({Box(p_material, p_material)})->Accept(*mp_visitor);
        // One material on both sides is one set of faces but two draws, front and then back. This
        // ASSERT, like those below, leaves only the helper; the calling test goes on.
        ASSERT_EQ(2u, mp_program->draws.size());
        EXPECT_EQ(Matrix<float>(), mp_program->draws[0].world);
        EXPECT_FALSE(mp_program->draws[0].clipped);
        ASSERT_EQ(1u, mp_passes->volumeOccluders.size());
        WorldSpaceGeometry const& geometry = mp_passes->volumeOccluders[0].GetGeometry();
        EXPECT_EQ(Matrix<float>(), geometry.GetWorldTransform());
        // The planes must be present though empty. A null pointer is what highlighted geometry
        // carries, and would be wrong here.
        ASSERT_TRUE(geometry.GetUserClipPlanes());
        EXPECT_TRUE(geometry.GetUserClipPlanes()->IsEmpty());
    }

    std::shared_ptr<CountingProgram> mp_program;
    std::shared_ptr<LightingSetupDescription> mp_lighting;
    // Not owned; points at the passes inside mp_visitor.
    RecordingPasses* mp_passes = nullptr;
    // Declared last and therefore destroyed first, while the program and the lighting setup are
    // still there.
    std::unique_ptr<SimpleRenderVisitor> mp_visitor;
};

TEST_F(SimpleRenderVisitorTest, NullArgumentsAreRefusedBeforeAnyPassIsMade)
{
    EXPECT_EQ("ip_render_context cannot be a null pointer",
              MessageOf<std::invalid_argument>([&] { SimpleRenderVisitor visitor(nullptr, mp_lighting); }));
    EXPECT_EQ("ip_lighting_setup cannot be a null pointer",
              MessageOf<std::invalid_argument>([&] { SimpleRenderVisitor visitor(mp_context, nullptr); }));
    // This constructor gets no passes and has to provide its own. The empty call list shows that
    // doing so issues no GL call, so GL objects have to wait until something is drawn.
    SimpleRenderVisitor const engineVisitor(mp_context, mp_lighting);
    EXPECT_TRUE(m_gl.GetCalls().empty());
}

TEST_F(SimpleRenderVisitorTest, OpacityBelowOneIsQueuedAndAnythingElseIsDrawnAtOnceAsAnOccluder)
{
    EXPECT_TRUE(SimpleRenderVisitor::IsTransparent(0.999f));
    // The largest float below 1 still counts as transparent: the limit is exactly 1, with no
    // tolerance.
    EXPECT_TRUE(SimpleRenderVisitor::IsTransparent(std::nextafter(1.0f, 0.0f)));
    EXPECT_TRUE(SimpleRenderVisitor::IsTransparent(0.0f));
    EXPECT_FALSE(SimpleRenderVisitor::IsTransparent(1.0f));
    // Materials store 0 for a NaN opacity, so a NaN can reach the test only from elsewhere.
    EXPECT_FALSE(SimpleRenderVisitor::IsTransparent(std::numeric_limits<float>::quiet_NaN()));

    struct Row
    {
        float opacity;
        bool queued;
    };
    // The values sit on both sides of the limit; 0 shows that fully transparent faces are queued
    // too and not dropped.
    for (Row const row : {Row{0.999f, true}, Row{1.0f, false}, Row{0.0f, true}}) {
        SCOPED_TRACE(row.opacity);
        mp_passes->Forget();
        mp_program->draws.clear();
        auto const p_material = std::make_shared<CountedMaterial>(row.opacity);
        // Without a back material each row processes exactly one set of faces, so every list below
        // holds one entry or none.
        auto const p_node = Box(p_material, nullptr);
        p_node->SetTransform(Matrix<float>::Translate(1, 2, 3));
        Root({p_node})->Accept(*mp_visitor);

        // Transparent or not, the faces hide what lies behind them in a volume.
        ASSERT_EQ(1u, mp_passes->volumeOccluders.size());
        EXPECT_EQ(c_simpleRenderVisitorFront, Bits(mp_passes->volumeOccluders[0].GetOrientations()));
        EXPECT_EQ(Matrix<float>::Translate(1, 2, 3), mp_passes->volumeOccluders[0].GetGeometry().GetWorldTransform());
        // A queued run is drawn later, after the walk has moved on, so it must carry its material,
        // program, lighting and faces itself. Nothing is drawn yet, and the faces do not count as
        // an occluder for transparency.
        if (row.queued) {
            ASSERT_EQ(1u, mp_passes->queued.size());
            EXPECT_EQ(p_material, mp_passes->queued[0].GetMaterial());
            EXPECT_EQ(mp_program, mp_passes->queued[0].GetProgram());
            EXPECT_EQ(mp_lighting, mp_passes->queued[0].GetLighting());
            EXPECT_EQ(c_simpleRenderVisitorFront, Bits(mp_passes->queued[0].GetFaces().GetOrientations()));
            EXPECT_TRUE(mp_passes->transparencyOccluders.empty());
            EXPECT_TRUE(mp_program->draws.empty());
        } else {
            // Opaque faces are drawn during the walk and also handed to the transparency pass as
            // an occluder, with the same orientation in both places.
            EXPECT_TRUE(mp_passes->queued.empty());
            ASSERT_EQ(1u, mp_passes->transparencyOccluders.size());
            EXPECT_EQ(c_simpleRenderVisitorFront, Bits(mp_passes->transparencyOccluders[0].GetOrientations()));
            ASSERT_EQ(1u, mp_program->draws.size());
            EXPECT_EQ(p_material.get(), mp_program->draws[0].material);
            EXPECT_EQ(c_simpleRenderVisitorFront, mp_program->draws[0].orientation);
            EXPECT_EQ(Matrix<float>::Translate(1, 2, 3), mp_program->draws[0].world);
            // The walk itself must switch the depth test on: the last check of this test finds it
            // off again at the bottom of the tracker.
            EXPECT_TRUE(mp_program->draws[0].depthTest);
        }
        EXPECT_TRUE(mp_passes->teeth.empty());
    }
    // The depth test was pushed for the draws only.
    EXPECT_FALSE(mp_device->GetContextState()->DepthTest.Top());
}

TEST_F(SimpleRenderVisitorTest, OneMaterialOnBothSidesIsProcessedOnceAndTwoMaterialsFrontThenBack)
{
    auto const p_a = std::make_shared<CountedMaterial>();
    auto const p_b = std::make_shared<CountedMaterial>();
    // The field processed lists the orientations of each set handed on, draws the single draws
    // made from them. They differ for one material on both sides: one set of 3, but a draw for 1
    // and another for 2.
    struct Row
    {
        char const* name;
        std::shared_ptr<MaterialDescription> front;
        std::shared_ptr<MaterialDescription> back;
        std::vector<unsigned> processed;
        std::vector<std::pair<MaterialDescription const*, unsigned>> draws;
    };
    // Null on one side must skip just that side. In the row with two materials the front has to
    // come first, both in the sets and in the draws.
    Row const rows[] = {
        {"one material", p_a, p_a, {c_both}, {{p_a.get(), c_simpleRenderVisitorFront}, {p_a.get(), c_back}}},
        {"two materials",
         p_a,
         p_b,
         {c_simpleRenderVisitorFront, c_back},
         {{p_a.get(), c_simpleRenderVisitorFront}, {p_b.get(), c_back}}},
        {"front only", p_a, nullptr, {c_simpleRenderVisitorFront}, {{p_a.get(), c_simpleRenderVisitorFront}}},
        {"back only", nullptr, p_b, {c_back}, {{p_b.get(), c_back}}},
    };
    for (Row const& row : rows) {
        SCOPED_TRACE(row.name);
        mp_passes->Forget();
        mp_program->draws.clear();
        Root({Box(row.front, row.back)})->Accept(*mp_visitor);

        std::vector<unsigned> processed;
        // Each processed set leaves one volume occluder, opaque or not, which makes this list a
        // record of the sets in their order.
        for (WorldSpaceFaces const& faces : mp_passes->volumeOccluders)
            processed.push_back(Bits(faces.GetOrientations()));
        EXPECT_EQ(row.processed, processed);
        std::vector<std::pair<MaterialDescription const*, unsigned>> draws;
        for (CountingProgram::Draw const& draw : mp_program->draws)
            draws.emplace_back(draw.material, draw.orientation);
        EXPECT_EQ(row.draws, draws);
    }
}

// Seen from outside through a projection that shows the outside as front faces, the back faces of a closed opaque
// box can never show: they are left out. Whatever may show the inside keeps them.
TEST_F(SimpleRenderVisitorTest, ClosedOpaqueSurfaceSeenFromOutsideLeavesItsBackFacesOut)
{
    auto const p_opaque = std::make_shared<CountedMaterial>();
    auto const p_other = std::make_shared<CountedMaterial>();
    auto const p_glass = std::make_shared<CountedMaterial>(0.5f);
    auto const p_tooth = ToothMaterialDescription::Create();
    // A single square at z = 0.5: an open surface, whose back can be seen past its edge or from
    // behind.
    auto const quad = [] {
        return scenegraph::Geometry::Create(
            QuadTriangleSource::Create({Point<float, 3>(0, 0, 0.5f), 0, 0}, {Point<float, 3>(1, 0, 0.5f), 1, 0},
                                       {Point<float, 3>(1, 1, 0.5f), 1, 1}, {Point<float, 3>(0, 1, 0.5f), 0, 1}),
            nullptr);
    };
    // The function setUp changes the node or its parent once both exist, and depthFunction is in
    // force during the walk. The rows differ in these and in the materials, and processed says
    // which sides must survive.
    struct Row
    {
        char const* name;
        std::shared_ptr<MaterialDescription> front;
        std::shared_ptr<MaterialDescription> back;
        std::function<void(scenegraph::Geometry&, scenegraph::Subtree&)> setUp;
        GLenum depthFunction;
        std::vector<unsigned> processed;
    };
    auto const nothing = [](scenegraph::Geometry&, scenegraph::Subtree&) {};
    // The first three rows meet every condition for leaving the back faces out, so only the front
    // is processed. Each later row breaks one condition and must get its back faces again. The
    // tooth row expects a single set of both sides, as it has one material; the others have two
    // and expect front, then back.
    Row const rows[] = {
        {"two opaque materials", p_opaque, p_other, nothing, GL_LESS, {c_simpleRenderVisitorFront}},
        {"one opaque material", p_opaque, p_opaque, nothing, GL_LESS, {c_simpleRenderVisitorFront}},
        {"front only", p_opaque, nullptr, nothing, GL_LESS, {c_simpleRenderVisitorFront}},
        {"transparent front", p_glass, p_other, nothing, GL_LESS, {c_simpleRenderVisitorFront, c_back}},
        {"transparent back", p_opaque, p_glass, nothing, GL_LESS, {c_simpleRenderVisitorFront, c_back}},
        {"tooth", p_tooth, p_tooth, nothing, GL_LESS, {c_both}},
        {"clipped",
         p_opaque,
         p_other,
         [](scenegraph::Geometry& io_node, scenegraph::Subtree&) { io_node.SetUserClipPlanes(ClipAtX(0.5f)); },
         GL_LESS,
         {c_simpleRenderVisitorFront, c_back}},
        {"clipped above",
         p_opaque,
         p_other,
         [](scenegraph::Geometry&, scenegraph::Subtree& io_parent) { io_parent.SetUserClipPlanes(ClipAtX(0.5f)); },
         GL_LESS,
         {c_simpleRenderVisitorFront, c_back}},
        {"mirrored",
         p_opaque,
         p_other,
         [](scenegraph::Geometry& io_node, scenegraph::Subtree&) {
             // A negative scale along one axis reverses the winding of the triangles, so what was
             // the outside now counts as back faces.
             io_node.SetTransform(Matrix<float>::Scale(-1.0f, 1.0f, 1.0f));
         },
         GL_LESS,
         {c_simpleRenderVisitorFront, c_back}},
        {"cut by the near plane",
         p_opaque,
         p_other,
         [](scenegraph::Geometry& io_node, scenegraph::Subtree&) {
             // The box then reaches from z = 1.5 to 2.5. Its depth of -z / 2 runs from -0.75 to
             // -1.25 and crosses the near plane at -1, which opens the box and lets the inside
             // show.
             io_node.SetTransform(Matrix<float>::Translate(0.0f, 0.0f, 1.5f));
         },
         GL_LESS,
         {c_simpleRenderVisitorFront, c_back}},
        {"ties in depth pass", p_opaque, p_other, nothing, GL_LEQUAL, {c_simpleRenderVisitorFront, c_back}},
    };
    // Orthographic: depth -z / 2, the near plane at z = 2.
    mp_device->SetProjection(Matrix<float>::Scale(1.0f, 1.0f, -0.5f));
    for (Row const& row : rows) {
        SCOPED_TRACE(row.name);
        mp_passes->Forget();
        auto const p_node = Box(row.front, row.back);
        // The node gets a parent of its own, below the root walked, so that a row can set clip
        // planes above the node.
        auto const p_parent = Root({p_node});
        row.setUp(*p_node, *p_parent);
        // With GL_LEQUAL a back face at the same depth as a front face drawn before it would still
        // pass, so leaving it out could change the picture. The value is popped right after the
        // walk and does not reach the next row.
        mp_device->GetContextState()->DepthFunc.Push(row.depthFunction);
        Root({p_parent})->Accept(*mp_visitor);
        mp_device->GetContextState()->DepthFunc.Pop();
        std::vector<unsigned> processed;
        for (WorldSpaceFaces const& faces : mp_passes->volumeOccluders)
            processed.push_back(Bits(faces.GetOrientations()));
        EXPECT_EQ(row.processed, processed);
    }

    SCOPED_TRACE("open surface");
    mp_passes->Forget();
    // Two opaque materials and no clipping, as in the first row, under the same projection. Only
    // the shape differs, so the back faces kept here are due to the surface being open.
    auto const p_open = quad();
    p_open->SetMaterialDescription(p_opaque);
    p_open->SetBackfaceMaterialDescription(p_other);
    Root({p_open})->Accept(*mp_visitor);
    std::vector<unsigned> processed;
    for (WorldSpaceFaces const& faces : mp_passes->volumeOccluders)
        processed.push_back(Bits(faces.GetOrientations()));
    EXPECT_EQ((std::vector<unsigned>{c_simpleRenderVisitorFront, c_back}), processed);
}

TEST_F(SimpleRenderVisitorTest, OpaqueToothFrontFacesGoToTheTeethPassAndBackFacesAreDrawnAtOnce)
{
    auto const p_tooth = ToothMaterialDescription::Create();
    struct Row
    {
        char const* name;
        std::shared_ptr<MaterialDescription> front;
        std::shared_ptr<MaterialDescription> back;
        std::size_t teeth;
        std::vector<unsigned> drawn;
    };
    // The front faces go to the teeth pass and the back faces to an immediate draw. A tooth on
    // both sides therefore gives one entry in teeth and one draw of the back, and a tooth on the
    // back alone never reaches the teeth pass.
    Row const rows[] = {
        {"both sides", p_tooth, p_tooth, 1, {c_back}},
        {"front only", p_tooth, nullptr, 1, {}},
        {"back only", nullptr, p_tooth, 0, {c_back}},
    };
    for (Row const& row : rows) {
        SCOPED_TRACE(row.name);
        mp_passes->Forget();
        mp_program->draws.clear();
        auto const p_node = Box(row.front, row.back);
        p_node->SetTransform(Matrix<float>::Scale(2.0f));
        Root({p_node})->Accept(*mp_visitor);

        ASSERT_EQ(row.teeth, mp_passes->teeth.size());
        if (row.teeth != 0) {
            EXPECT_EQ(p_tooth, mp_passes->teeth[0].material);
            EXPECT_EQ(Matrix<float>::Scale(2.0f), mp_passes->teeth[0].geometry.GetWorldTransform());
        }
        std::vector<unsigned> drawn;
        // Draws of the back faces still use the tooth's own material, through the same program
        // lookup as any other.
        for (CountingProgram::Draw const& draw : mp_program->draws) {
            drawn.push_back(draw.orientation);
            EXPECT_EQ(p_tooth.get(), draw.material);
        }
        EXPECT_EQ(row.drawn, drawn);
        EXPECT_TRUE(mp_passes->queued.empty());
        // Split or not, the faces are handed on as one set: a tooth on both sides must not show up
        // twice among the occluders.
        EXPECT_EQ(1u, mp_passes->transparencyOccluders.size());
        EXPECT_EQ(1u, mp_passes->volumeOccluders.size());
    }

    mp_passes->Forget();
    mp_program->draws.clear();
    auto const p_clearTooth = ToothMaterialDescription::Create();
    // Transparency goes before the tooth rule. Below an opacity of 1 the tooth skips the teeth
    // pass, and its two sides are queued together in a single run.
    p_clearTooth->SetOpacity(0.5f);
    Root({Box(p_clearTooth, p_clearTooth)})->Accept(*mp_visitor);
    EXPECT_TRUE(mp_passes->teeth.empty());
    EXPECT_TRUE(mp_program->draws.empty());
    ASSERT_EQ(1u, mp_passes->queued.size());
    EXPECT_EQ(c_both, Bits(mp_passes->queued[0].GetFaces().GetOrientations()));
    EXPECT_EQ(1u, mp_passes->volumeOccluders.size());
}

TEST_F(SimpleRenderVisitorTest, HighlightGroupsAreAddedWithoutClipPlanesAlsoWithoutMaterial)
{
    auto const p_groupA = HighlightGroupDescription::Create(Color(1, 0, 0, 1), 3);
    auto const p_groupB = HighlightGroupDescription::Create(Color(0, 1, 0, 1), 5);
    // No material at all, yet two groups: highlighting must not depend on the node being drawn.
    // Its clip planes are there to show that highlights ignore them.
    auto const p_bare = Box();
    p_bare->SetTransform(Matrix<float>::Translate(0, 1, 0));
    p_bare->SetUserClipPlanes(ClipAtX(0.25f));
    p_bare->AddToHighlightGroup(p_groupA);
    p_bare->AddToHighlightGroup(p_groupB);
    auto const p_material = std::make_shared<CountedMaterial>();
    auto const p_clipped = Box(p_material, nullptr);
    p_clipped->SetUserClipPlanes(ClipAtX(0.5f));
    p_clipped->AddToHighlightGroup(p_groupA);
    // Without a source nothing is pushed or handed over, groups or not.
    auto const p_empty = scenegraph::Geometry::Create(nullptr, nullptr);
    // The group must have no effect on this node, as there is no geometry to outline.
    p_empty->AddToHighlightGroup(p_groupA);
    auto const p_group = Root({p_bare, p_clipped, p_empty});
    p_group->SetTransform(Matrix<float>::Translate(5, 0, 0));
    Root({p_group})->Accept(*mp_visitor);

    // The bare node drew nothing; the clipped one was drawn clipped.
    ASSERT_EQ(1u, mp_program->draws.size());
    EXPECT_EQ(p_material.get(), mp_program->draws[0].material);
    EXPECT_TRUE(mp_program->draws[0].clipped);
    // The clipped box has no transform of its own, so the group's translation by (5, 0, 0) is all
    // that remains. The bare node's step of (0, 1, 0) must have been taken off again by then.
    EXPECT_EQ(Matrix<float>::Translate(5, 0, 0), mp_program->draws[0].world);
    ASSERT_EQ(1u, mp_passes->volumeOccluders.size());
    ASSERT_TRUE(mp_passes->volumeOccluders[0].GetGeometry().GetUserClipPlanes());
    EXPECT_EQ(1u, mp_passes->volumeOccluders[0].GetGeometry().GetUserClipPlanes()->GetNumPlanes());

    // Two entries for the bare node, one per group, one for the clipped node and none for the
    // empty one.
    ASSERT_EQ(3u, mp_passes->highlights.size());
    // The set orders its shared pointers by address, so whether group A or B comes first can
    // change from run to run. The expected order is therefore read from the node's own set.
    std::set<std::shared_ptr<HighlightGroupDescription>> const bareGroups = p_bare->GetHighlightGroups();
    auto expectedGroup = bareGroups.begin();
    for (std::size_t i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        HighlightedWorldSpaceGeometry const& entry = mp_passes->highlights[i];
        EXPECT_EQ(i < 2 ? *expectedGroup++ : p_groupA, entry.GetHighlightGroup());
        // Null, where drawn geometry carries a planes object even if it is empty: the outline is
        // taken from the whole shape.
        EXPECT_EQ(nullptr, entry.GetGeometry().GetUserClipPlanes());
        // The bare node adds its own (0, 1, 0) to the group's (5, 0, 0), giving (5, 1, 0).
        EXPECT_EQ(i < 2 ? Matrix<float>::Translate(5, 1, 0) : Matrix<float>::Translate(5, 0, 0),
                  entry.GetGeometry().GetWorldTransform());
    }
    ExpectStacksAtTheirBottom();
}

TEST_F(SimpleRenderVisitorTest, NodesInheritTheNearestPlanesAboveThemAndVolumesAreHandedOverUnclipped)
{
    auto const p_material = std::make_shared<CountedMaterial>();
    auto const p_volume =
        VekGfxTests::BoxedVolume(std::make_shared<VekGfxTests::ConstantVolumeSource>(SizeVoxels(2, 2, 2), 0));
    p_volume->SetTransform(Matrix<float>::Translate(0, 0, 7));
    // Two traps in one: the plane must not reach the volume as it is handed over, and it must not
    // be left on the stack for the box that follows.
    p_volume->SetUserClipPlanes(ClipAtX(3.0f));
    // Without a hull the volume is passed over, which is why a single entry is expected below.
    auto const p_hulless = std::make_shared<DirectVolume>(nullptr);
    auto const p_after = Box(p_material, nullptr);
    auto const p_inner = Root({p_volume, p_hulless, p_after});
    p_inner->SetTransform(Matrix<float>::Translate(1, 0, 0));
    p_inner->SetUserClipPlanes(ClipAtX(0.5f));
    Root({p_inner})->Accept(*mp_visitor);

    ASSERT_EQ(1u, mp_passes->volumes.size());
    EXPECT_EQ(p_volume, mp_passes->volumes[0].GetVolume());
    // The parent's (1, 0, 0) and the volume's own (0, 0, 7) together give (1, 0, 7).
    EXPECT_EQ(Matrix<float>::Translate(1, 0, 7), mp_passes->volumes[0].GetWorldTransform());

    // The box after the volumes is cut by its parent's plane, taken to world space by the parent's transform:
    // x = 0.5 in the subtree is x = 1.5 in the world.
    ASSERT_EQ(1u, mp_passes->volumeOccluders.size());
    auto const p_planes = mp_passes->volumeOccluders[0].GetGeometry().GetUserClipPlanes();
    ASSERT_TRUE(p_planes);
    // A count of 1 shows that the volume's plane at x = 3 was taken off before the box was
    // reached.
    ASSERT_EQ(1u, p_planes->GetNumPlanes());
    Plane<float> const plane = *p_planes->begin();
    // Any point with x = 1.5 would do, as y and z do not enter the distance of this plane.
    EXPECT_FLOAT_EQ(0.0f, plane.GetSignedDistance(Point<float, 3>(1.5f, 4.0f, -2.0f)));
    EXPECT_EQ(Matrix<float>::Translate(1, 0, 0), mp_passes->volumeOccluders[0].GetGeometry().GetWorldTransform());
    ExpectStacksAtTheirBottom();

    // A volume no shared pointer owns cannot be handed over.
    DirectVolume unowned(std::make_shared<BoxTriangleSource>(Point<float, 3>(0, 0, 0), Point<float, 3>(1, 1, 1)));
    // Visit is called directly, because a node on the stack cannot be attached through a shared
    // pointer. This volume has a hull, so it is not passed over early, and the exception must
    // leave the stacks as they were.
    EXPECT_THROW(mp_visitor->Visit(unowned), std::bad_weak_ptr);
    ExpectStacksAtTheirBottom();
}

TEST_F(SimpleRenderVisitorTest, PointCloudsAreDrawnFromBothSidesThroughTheirTriangleSource)
{
    auto const p_material = std::make_shared<CountedMaterial>();
    // Three clouds: one complete, one without material and one without a point source. Only the
    // first may be drawn.
    auto const p_drawn = scenegraph::PointCloud::Create(std::make_shared<NoPoints>());
    p_drawn->SetMaterialDescription(p_material);
    p_drawn->SetTransform(Matrix<float>::Translate(0, 0, 2));
    auto const p_bare = scenegraph::PointCloud::Create(std::make_shared<NoPoints>());
    auto const p_empty = scenegraph::PointCloud::Create(nullptr);
    p_empty->SetMaterialDescription(p_material);
    Root({p_drawn, p_bare, p_empty})->Accept(*mp_visitor);

    // Two requests for three clouds: triangles are asked for even when there is no material, but
    // not when the point source is null.
    EXPECT_EQ((std::vector<std::string>{"point-cloud triangles", "point-cloud triangles"}), mp_passes->steps);
    ASSERT_EQ(1u, mp_passes->volumeOccluders.size());
    EXPECT_EQ(c_both, Bits(mp_passes->volumeOccluders[0].GetOrientations()));
    // Looking up the same source gives the cached buffer, so equality shows that the visitor drew
    // the triangles supplied by the passes.
    EXPECT_EQ(mp_context->GetResources()->GetGeometry().FindOrCreate(mp_passes->p_pointCloudTriangles),
              mp_passes->volumeOccluders[0].GetGeometry().GetGeometryBuffer());
    // The one material is applied to both sides, giving a draw of the front at index 0 and of the
    // back at index 1.
    ASSERT_EQ(2u, mp_program->draws.size());
    EXPECT_EQ(Matrix<float>::Translate(0, 0, 2), mp_program->draws[1].world);
    EXPECT_EQ(c_back, mp_program->draws[1].orientation);
}

TEST_F(SimpleRenderVisitorTest, GeometryBuffersComeFromTheCacheOncePerSource)
{
    auto const p_material = std::make_shared<CountedMaterial>();
    // Shared by two nodes, so that reuse is tested within one walk as well as between walks.
    auto const p_source = std::make_shared<BoxTriangleSource>(Point<float, 3>(0, 0, 0), Point<float, 3>(1, 1, 1));
    auto const p_first = scenegraph::Geometry::Create(p_source, nullptr);
    p_first->SetMaterialDescription(p_material);
    auto const p_second = scenegraph::Geometry::Create(p_source, nullptr);
    p_second->SetMaterialDescription(p_material);
    auto const p_root = Root({p_first, p_second});
    p_root->Accept(*mp_visitor);
    std::size_t const uploads = m_gl.CountCalls("glBufferData");
    // Guards the comparison below, which would also hold if nothing had ever been uploaded.
    EXPECT_NE(0u, uploads);
    p_root->Accept(*mp_visitor);
    EXPECT_EQ(uploads, m_gl.CountCalls("glBufferData"));
    // Two nodes with a front material only, walked twice without clearing the records, make four
    // sets of faces.
    ASSERT_EQ(4u, mp_passes->volumeOccluders.size());
    for (WorldSpaceFaces const& faces : mp_passes->volumeOccluders)
        EXPECT_EQ(mp_passes->volumeOccluders[0].GetGeometry().GetGeometryBuffer(),
                  faces.GetGeometry().GetGeometryBuffer());
}

TEST_F(SimpleRenderVisitorTest, FailuresInTheMiddleOfAWalkLeaveBothStacksAndTheDeviceStateAtTheBottom)
{
    // The function gets the program because one row has to tell it which material to fail on; the
    // message is that of the exception expected to leave Accept.
    struct Row
    {
        char const* name;
        std::function<std::shared_ptr<MaterialDescription>(CountingProgram&)> failingMaterial;
        char const* message;
    };
    Row const rows[] = {
        {"material without program", [](CountingProgram&) { return std::make_shared<UnknownMaterial>(); },
         "No drawing program available for material"},
        {"failing draw",
         [](CountingProgram& io_program) {
             auto p_material = std::make_shared<CountedMaterial>();
             // Only the address is stored. The material itself is kept alive by the node that
             // receives it.
             io_program.p_failOn = p_material.get();
             return p_material;
         },
         "injected draw failure"},
    };
    for (Row const& row : rows) {
        SCOPED_TRACE(row.name);
        // The failing node lies two clipped, transformed levels down, after a sibling that was drawn.
        auto const p_failing = Box(row.failingMaterial(*mp_program), nullptr);
        p_failing->SetTransform(Matrix<float>::Translate(0, 0, 1));
        p_failing->SetUserClipPlanes(ClipAtX(0.1f));
        // The sibling comes first, so that the failure strikes after a complete push and pop on
        // the same level.
        auto const p_inner = Root({Box(std::make_shared<CountedMaterial>(), nullptr), p_failing});
        p_inner->SetTransform(Matrix<float>::Scale(3.0f));
        p_inner->SetUserClipPlanes(ClipAtX(0.2f));
        auto const p_outer = Root({p_inner});
        p_outer->SetTransform(Matrix<float>::Translate(4, 0, 0));
        // Taken before the walk, this text lets the check below compare the device's trackers as a
        // whole instead of one by one.
        std::string const before = DescribeTrackers(*mp_device);

        // The exception must come out of Accept with its type and message unchanged, while each
        // level on the way up takes back what it pushed.
        EXPECT_EQ(row.message, MessageOf<std::runtime_error>([&] { Root({p_outer})->Accept(*mp_visitor); }));
        EXPECT_EQ(before, DescribeTrackers(*mp_device));
        // Reset before the next draws: once this row's nodes are gone, a new material could be
        // created at the address still stored here.
        mp_program->p_failOn = nullptr;
        ExpectStacksAtTheirBottom();
    }
}

TEST_F(SimpleRenderVisitorTest, PostProcessRunsTeethTransparencyVolumesHalosThenPointCloudCleanUp)
{
    // Nothing was walked, yet all five steps are expected: the visitor calls each pass without
    // asking whether it has work.
    mp_visitor->PostProcess();
    EXPECT_EQ((std::vector<std::string>{"teeth", "transparency", "volumes", "highlights", "point-cloud clean-up"}),
              mp_passes->steps);
}

// A failing pass must not keep the later passes from emptying their lists, or the next frame draws them again.
TEST_F(SimpleRenderVisitorTest, PostProcessRunsEveryPassAfterAFailureAndRethrowsTheFirst)
{
    // Two failures, so that the test can tell the first from the last: "volumes failed" must be
    // dropped in favour of "teeth failed".
    mp_passes->failing = {"teeth", "volumes"};
    EXPECT_EQ("teeth failed", MessageOf<std::runtime_error>([&] { mp_visitor->PostProcess(); }));
    // Both failing steps appear here because they are journalled before they throw. The full list
    // shows that the error is held back until the clean-up has run.
    EXPECT_EQ((std::vector<std::string>{"teeth", "transparency", "volumes", "highlights", "point-cloud clean-up"}),
              mp_passes->steps);
}

} // namespace

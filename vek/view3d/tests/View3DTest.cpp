/*
 * Checks View3D frame by frame on a fake device: when a redraw is requested, when Draw takes the
 * request, and what a failing frame leaves behind. The fixture holds the camera, the clock and a
 * keeper of the thread's queue, so tests can step animations with Run and count presents, fetches,
 * binds and projections around a call. Changes to a viewing volume controller reach the camera
 * through the view, either at once or over several queue passes.
 */
#include "vek/view3d/View3D.h"
#include "vek/gfx/Device.h"
#include "vek/gfx/LightingSetupDescription.h"
#include "vek/gfx/OrthogonalCamera.h"
#include "vek/gfx/SerialTaskQueue.h"
#include "vek/view3d/EulerCamera.h"
#include "vek/view3d/FullSceneViewingVolumeController.h"
#include "vek/view3d/ManualViewingVolumeController.h"

#include "BoxNode.h"
#include "TestTargets.h"
#include "testsupport/DefaultLogCapture.h"
#include "testsupport/MessageOf.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <limits>
#include <memory>
#include <stdexcept>

namespace {

using namespace vek;
using namespace vek::view3d;
using TestSupport::MessageOf;
using View3DTests::BoxNode;
using View3DTests::RecordingTarget;
using Size = Vector<float, 3>;

// An Euler camera that counts the projections the view hands it.
class CountingCamera : public EulerCamera
{
public:
    // Counts first and then forwards, so the camera behaves as usual; tests compare the count
    // before and after a step.
    void SetProjectionTransform(Matrix<float> i_projection) override
    {
        ++projections;
        EulerCamera::SetProjectionTransform(std::move(i_projection));
    }
    int projections = 0;
};

// A view on a FakeGL device whose animations run on a test clock; a separate thread-affine object keeps the
// thread's queue alive for the passes a test runs after the view is gone. The clock is shared with the
// animations, as unfinished ones stay queued on the thread after the test.
class View3DTest : public View3DTests::FakeDeviceTest
{
protected:
    // The clock lambda copies mp_now, so that field has to be declared, and thereby initialised,
    // ahead of mp_view.
    View3DTest()
        : mp_camera(std::make_shared<CountingCamera>()),
          mp_view(std::make_unique<View3D>(mp_camera, [now = mp_now] { return *now; }))
    {
    }

    // Animations still running end before the queue's keeper goes, so nothing stays queued on the thread.
    ~View3DTest() override
    {
        // The view goes first; the passes after it then move the clock by 3 seconds in total, in
        // steps of 300 ms.
        mp_view.reset();
        Run(10, std::chrono::milliseconds(300));
    }

    // A ready target over a frame buffer of the size.
    std::shared_ptr<RecordingTarget> Target(unsigned long i_width, unsigned long i_height)
    {
        auto p_target = std::make_shared<RecordingTarget>(mp_context, Buffer(i_width, i_height));
        mp_view->SetRenderTarget(p_target);
        return p_target;
    }

    // Queue passes with the clock moved on by i_step before each.
    void Run(int i_passes, std::chrono::milliseconds i_step = std::chrono::milliseconds(0))
    {
        for (int pass = 0; pass < i_passes; ++pass) {
            *mp_now += i_step;
            m_keeper.GetTaskQueue()->RunQueuedTasks();
        }
    }

    Matrix<float> ProjectionOf(Size const& i_size, float i_zoom = 1.0f) const
    {
        return OrthogonalCamera::CalculateProjectionTransform(i_size, i_zoom);
    }

    TestSupport::DefaultLogCapture m_log;
    EulerCamera m_keeper;
    std::shared_ptr<std::chrono::nanoseconds> mp_now = std::make_shared<std::chrono::nanoseconds>(0);
    std::shared_ptr<CountingCamera> mp_camera;
    std::unique_ptr<View3D> mp_view;
};

TEST_F(View3DTest, DrawWithoutTargetOrContextKeepsTheRequest)
{
    // A new view already asks for a redraw, and a Draw that cannot start leaves the request set.
    EXPECT_TRUE(mp_view->NeedsRedraw());
    EXPECT_FALSE(mp_view->Draw());
    EXPECT_TRUE(mp_view->NeedsRedraw());
    EXPECT_TRUE(m_log.Contains("View3D needs a RenderTarget to draw to"));

    auto const target = Target(8, 8);
    EXPECT_EQ(mp_context, mp_view->GetContext());
    // The target stays, so Draw gets past the target check and stops at the context. The log is
    // cleared so that the second message is looked for alone.
    mp_view->SetContext(nullptr);
    m_log.Clear();
    EXPECT_FALSE(mp_view->Draw());
    EXPECT_TRUE(mp_view->NeedsRedraw());
    EXPECT_TRUE(m_log.Contains("View3D cannot visualize scene tree without a RenderContext"));
    EXPECT_EQ(0, target->fetches);
}

TEST_F(View3DTest, SizesAreNeverNegativeAndGiveTheControllerTheirRatio)
{
    auto const target = Target(8, 8);
    // The width is raised to 0, which gives the ratio 0 / 10 = 0. Draw then returns true and takes
    // the request, yet nothing is presented.
    mp_view->SetSize(-5.0f, 10.0f);
    EXPECT_EQ(0.0f, mp_view->GetWidth());
    EXPECT_EQ(10.0f, mp_view->GetHeight());
    EXPECT_EQ(0.0f, mp_view->GetViewingVolumeController()->GetAspectRatio());
    EXPECT_TRUE(mp_view->Draw()) << "the frame step ran";
    EXPECT_FALSE(mp_view->NeedsRedraw());
    EXPECT_EQ(0, target->presents);

    mp_view->SetSize(20.0f, 10.0f);
    EXPECT_EQ(2.0f, mp_view->GetViewingVolumeController()->GetAspectRatio());
    mp_view->SetSize(10.0f, 0.0f);
    EXPECT_EQ(2.0f, mp_view->GetViewingVolumeController()->GetAspectRatio()) << "no height: the ratio stays";
    mp_view->SetSize(std::numeric_limits<float>::quiet_NaN(), 5.0f);
    EXPECT_EQ(0.0f, mp_view->GetWidth());
    EXPECT_EQ(5.0f, mp_view->GetHeight());
}

TEST_F(View3DTest, OnlyChangesAskForARedraw)
{
    auto const target = Target(8, 8);
    mp_view->SetSize(8.0f, 8.0f);
    ASSERT_TRUE(mp_view->Draw());
    EXPECT_EQ(1, target->presents);
    mp_view->SetBackground(Color(0.0f, 0.0f, 0.0f, 1.0f));
    mp_view->SetPixelsPerUnit(2.0f);
    mp_view->SetCamera(mp_camera);
    EXPECT_FALSE(mp_view->NeedsRedraw());
    EXPECT_FALSE(mp_view->Draw());

    mp_view->SetBackground(Color(0.0f, 0.0f, 0.0f, 0.5f));
    EXPECT_TRUE(mp_view->NeedsRedraw());
    EXPECT_TRUE(mp_view->Draw());
    // The camera and the lighting description are changed directly, not through a setter of the
    // view, so the view has to be listening to both.
    mp_camera->RotateX(0.5f);
    EXPECT_TRUE(mp_view->NeedsRedraw());
    EXPECT_TRUE(mp_view->Draw());
    mp_view->GetLightingSetupDescription()->AddLightsource(
        DirectionalLightsource(Color(1, 1, 1, 1), Vector<float, 3>(0, 0, -1)));
    EXPECT_TRUE(mp_view->NeedsRedraw());
    EXPECT_TRUE(mp_view->Draw());
    auto const tree = BoxNode::Create(Rect<float, 3>(Point<float, 3>(0, 0, 0), Size(1, 1, 1)));
    mp_view->SetSceneTree(tree);
    EXPECT_TRUE(mp_view->Draw());
    // The bounds stay the same, yet the change asks for a redraw. It is not drawn, so five frames
    // were presented: the first, then one each for background, camera, light and scene tree.
    tree->Change(tree->GetBounds());
    EXPECT_TRUE(mp_view->NeedsRedraw());
    EXPECT_EQ(5, target->presents);
}

TEST_F(View3DTest, RefusalsNameTheArgument)
{
    EXPECT_EQ("ip_camera cannot be null", MessageOf<std::invalid_argument>([] { View3D view(nullptr); }));
    EXPECT_EQ("ip_camera cannot be null", MessageOf<std::invalid_argument>([this] { mp_view->SetCamera(nullptr); }));
    EXPECT_EQ("ip_controller cannot be null",
              MessageOf<std::invalid_argument>([this] { mp_view->SetViewingVolumeController(nullptr); }));
    EXPECT_EQ("ip_lighting_setup cannot be a null pointer",
              MessageOf<std::invalid_argument>([this] { mp_view->SetLightingSetupDescription(nullptr); }));
    // NaN compares false with everything, so a plain test for values at or below zero would let it
    // through.
    for (float const factor : {0.0f, -1.0f, std::numeric_limits<float>::quiet_NaN()})
        EXPECT_EQ("i_pixels_per_unit must be strictly positive",
                  MessageOf<std::out_of_range>([this, factor] { mp_view->SetPixelsPerUnit(factor); }));
    EXPECT_EQ(1.0f, mp_view->GetPixelsPerUnit());
}

TEST_F(View3DTest, ZeroSizedFrameBufferIsKeptForTheNextAttempt)
{
    auto const target = Target(0, 0);
    mp_view->SetSize(8.0f, 8.0f);
    // The request counts as served although nothing was presented, which is why Invalidate is
    // needed before the second Draw has anything to do.
    EXPECT_TRUE(mp_view->Draw());
    EXPECT_TRUE(m_log.Contains("View3D::Draw is no-op because main framebuffer has zero size"));
    EXPECT_EQ(0, target->presents);
    EXPECT_TRUE(target->IsReadyForDrawing());
    mp_view->Invalidate();
    mp_view->Draw();
    // The second attempt reuses the buffer fetched by the first, so the count stays at 1.
    EXPECT_EQ(1, target->fetches);
}

TEST_F(View3DTest, FrameChecksTheBufferAndCleansUpAfterAFailure)
{
    mp_view->SetSize(8.0f, 8.0f);
    struct Case
    {
        std::shared_ptr<IFrameBuffer> buffer;
        char const* message;
    };
    // In order: no buffer, one that belongs to no device, and one of the right device that is
    // marked unusable.
    for (Case const& item : {
             Case{nullptr, "RenderTarget::GetFrameBuffer returned null"},
             Case{std::make_shared<View3DTests::TestFrameBuffer>(nullptr, SizePixels(8, 8)),
                  "RenderTarget::GetFrameBuffer returned a frame buffer for a different Device"},
             Case{std::make_shared<View3DTests::TestFrameBuffer>(mp_device, SizePixels(8, 8), false),
                  "RenderTarget::GetFrameBuffer did not return a usable frame buffer"},
         }) {
        auto const target = std::make_shared<RecordingTarget>(mp_context, item.buffer);
        mp_view->SetRenderTarget(target);
        target->PrepareForDrawing();
        EXPECT_EQ(item.message, MessageOf<std::logic_error>([this] { mp_view->DrawAndExecuteBeforeSwap({}); }));
    }

    auto const target = Target(8, 8);
    target->failPresent = true;
    mp_view->Invalidate();
    int const binds = mp_counts->binds;
    int const releases = mp_counts->releases;
    EXPECT_THROW(mp_view->Draw(), std::runtime_error);
    // The exception must not leave the frame buffer in place on the device or the context bound:
    // one bind is matched by one release.
    EXPECT_EQ(0u, mp_device->FrameBuffers.GetDepth());
    EXPECT_EQ(binds + 1, mp_counts->binds);
    EXPECT_EQ(releases + 1, mp_counts->releases);
    EXPECT_FALSE(mp_view->NeedsRedraw()) << "the request was taken";
    EXPECT_TRUE(target->IsReadyForDrawing());

    int before = 0;
    target->failPresent = false;
    // The callback records presents + 1: it gets 0 + 1 = 1 when run ahead of the swap, and would
    // get 2 after it. The failed present was not counted, and this call draws without a new
    // Invalidate.
    mp_view->DrawAndExecuteBeforeSwap([&before, &target] { before = target->presents + 1; });
    EXPECT_EQ(1, before);
    EXPECT_EQ(1, target->presents);
}

TEST_F(View3DTest, NewControllerAppliesAtOnce)
{
    auto const controller = ManualViewingVolumeController::Create(false);
    // The values are set before the view knows the controller, so the view has to read them on
    // installation rather than wait for an event.
    controller->SetViewingVolumeSize(Size(4, 2, 6), true);
    controller->SetCenterPoint(Point<float, 3>(1, 2, 3), true);
    int const projections = mp_camera->projections;
    mp_view->SetViewingVolumeController(controller);
    EXPECT_EQ(ProjectionOf(Size(4, 2, 6)), mp_view->GetProjectionTransform());
    EXPECT_EQ(projections + 1, mp_camera->projections);
    EXPECT_EQ((Point<float, 3>(1, 2, 3)), mp_camera->GetCenter());
    EXPECT_EQ(1.0f, controller->GetAspectRatio()) << "the ratio arrives with the next SetSize";
    EXPECT_EQ(nullptr, controller->GetSceneTree());

    // The centre follows without animation, and later changes are followed too.
    controller->SetCenterPoint(Point<float, 3>(0, 0, 0), false);
    EXPECT_EQ((Point<float, 3>(0, 0, 0)), mp_camera->GetCenter());
}

TEST_F(View3DTest, AnimatedSizeJumpsInDepthAndGlidesInWidthAndHeight)
{
    auto const controller = ManualViewingVolumeController::Create(false);
    mp_view->SetViewingVolumeController(controller);
    controller->SetViewingVolumeSize(Size(4, 2, 6), false);
    Target(8, 8);
    mp_view->SetSize(8.0f, 8.0f);
    // Takes the pending request, so the one seen after the animated change comes from that change.
    mp_view->Draw();

    // Depth goes from 6 to 10 at once, while width and height still stand at 4 and 2 and move over
    // the next passes.
    controller->SetViewingVolumeSize(Size(8, 4, 10), true);
    EXPECT_TRUE(mp_view->NeedsRedraw());
    EXPECT_EQ(ProjectionOf(Size(4, 2, 10)), mp_view->GetProjectionTransform());
    // Passes with the clock standing still let the animation start without advancing it.
    Run(3, std::chrono::milliseconds(0));
    // After 125 ms the size is midway: 4 to 8 gives 6, and 2 to 4 gives 3. The interpolated value
    // is compared with a tolerance, the final one exactly.
    Run(1, std::chrono::milliseconds(125));
    Matrix<float> const halfway = ProjectionOf(Size(6, 3, 10));
    EXPECT_NEAR(halfway(0, 0), mp_view->GetProjectionTransform()(0, 0), 1e-6f);
    Run(3, std::chrono::milliseconds(125));
    EXPECT_EQ(ProjectionOf(Size(8, 4, 10)), mp_view->GetProjectionTransform());

    mp_view->Draw();
    controller->SetViewingVolumeSize(Size(8, 4, 10), true);
    EXPECT_FALSE(mp_view->NeedsRedraw());
}

TEST_F(View3DTest, LaterPlainSizeWinsOverARunningAnimation)
{
    auto const controller = ManualViewingVolumeController::Create(false);
    mp_view->SetViewingVolumeController(controller);
    controller->SetViewingVolumeSize(Size(4, 2, 6), false);
    controller->SetViewingVolumeSize(Size(8, 4, 6), true);
    Run(3);
    Run(1, std::chrono::milliseconds(50));
    // The animation towards 8 by 4 is 50 ms in and unfinished. The further second of clock time
    // would bring it to its end if it still ran.
    controller->SetViewingVolumeSize(Size(5, 5, 6), false);
    Run(10, std::chrono::milliseconds(100));
    EXPECT_EQ(ProjectionOf(Size(5, 5, 6)), mp_view->GetProjectionTransform());

    // The same for the centre.
    controller->SetCenterPoint(Point<float, 3>(9, 9, 9), true);
    controller->SetCenterPoint(Point<float, 3>(1, 1, 1), false);
    Run(10, std::chrono::milliseconds(100));
    EXPECT_EQ((Point<float, 3>(1, 1, 1)), mp_camera->GetCenter());
}

TEST_F(View3DTest, DestroyedViewIsNotTouchedByItsAnimations)
{
    auto const controller = ManualViewingVolumeController::Create(false);
    mp_view->SetViewingVolumeController(controller);
    controller->SetViewingVolumeSize(Size(4, 2, 6), false);
    controller->SetViewingVolumeSize(Size(8, 4, 6), true);
    controller->SetCenterPoint(Point<float, 3>(2, 2, 2), true);
    Run(3);
    Run(1, std::chrono::milliseconds(50));
    // A second animated change comes while the first is under way, and the view goes before
    // another pass runs.
    controller->SetViewingVolumeSize(Size(2, 2, 2), true);
    mp_view.reset();
    // The snapshots are taken after the destruction, so whatever the view does while going is not
    // counted. The camera survives because the fixture shares it.
    int const projections = mp_camera->projections;
    Point<float, 3> const centre = mp_camera->GetCenter();
    Run(10, std::chrono::milliseconds(100));
    EXPECT_EQ(projections, mp_camera->projections);
    EXPECT_EQ(centre, mp_camera->GetCenter());
}

TEST_F(View3DTest, CameraZoomInstallsTheNewProjection)
{
    auto const controller = ManualViewingVolumeController::Create(false);
    mp_view->SetViewingVolumeController(controller);
    controller->SetViewingVolumeSize(Size(4, 2, 6), false);
    // The zoom is set on the camera, and the view answers with a projection for zoom 2 over the
    // unchanged volume.
    mp_camera->SetLinearZoom(2.0f);
    EXPECT_EQ(ProjectionOf(Size(4, 2, 6), 2.0f), mp_view->GetProjectionTransform());
}

TEST_F(View3DTest, SceneBoundsAndWindowTransform)
{
    // No tree gives an extent of -1 on each axis, which tells an absent scene from one of zero
    // size.
    Rect<float, 3> const none = View3D::GetSceneTreeBounds(nullptr);
    EXPECT_EQ((Point<float, 3>(0, 0, 0)), none.GetOrigin());
    EXPECT_EQ(Size(-1, -1, -1), none.GetExtent());
    auto const tree = BoxNode::Create(Rect<float, 3>(Point<float, 3>(1, 1, 1), Size(1, 2, 3)));
    tree->SetTransform(Matrix<float>::Translate(1.0f, 0.0f, 0.0f));
    EXPECT_EQ((Point<float, 3>(2, 1, 1)), View3D::GetSceneTreeBounds(tree).GetOrigin());

    // With identity view and projection, world points are NDC.
    mp_view->SetSize(200.0f, 100.0f);
    Matrix<float> const window = mp_view->GetWorldToWindowTransform();
    struct Case
    {
        Point<float, 3> ndc;
        Point<float, 3> pixel;
    };
    // x runs from 0 to 200. y is flipped: (1 - 1) / 2 * 100 = 0 at the top. Depth is reversed too:
    // (1 - (-1)) / 2 = 1 for z = -1.
    for (Case const& item : {Case{Point<float, 3>(1, 1, -1), Point<float, 3>(200, 0, 1)},
                             Case{Point<float, 3>(-1, -1, 1), Point<float, 3>(0, 100, 0)},
                             Case{Point<float, 3>(0, 0, 0), Point<float, 3>(100, 50, 0.5f)}}) {
        Point<float, 3> const pixel = window * item.ndc;
        for (std::size_t axis = 0; axis < 3; ++axis)
            EXPECT_NEAR(item.pixel[axis], pixel[axis], 1e-4f) << axis;
    }
}

// The purge makes the device context current: the binds count it.
TEST_F(View3DTest, CleanUpRunsWhenIdleAfterTenTicksAndAfterAHundredWhenBusy)
{
    auto const idleTarget = Target(8, 8);
    auto const idle = [this] {
        int const binds = mp_counts->binds;
        mp_view->Draw();
        return mp_counts->binds - binds;
    };
    // With no width there is no frame to draw, so a bind within Draw comes from the purge alone.
    mp_view->SetSize(0.0f, 8.0f);
    for (int tick = 1; tick <= 10; ++tick)
        EXPECT_EQ(0, idle()) << tick;
    EXPECT_EQ(1, idle()) << "tick 11";
    EXPECT_EQ(0, idle());

    // Busy: the request stays set while there is no target.
    View3D busy;
    // With a context but no target, Draw gives up before a frame, so again a bind can only be the
    // purge. The wait is then a hundred ticks instead of ten.
    busy.SetContext(mp_context);
    for (int tick = 1; tick <= 100; ++tick) {
        int const binds = mp_counts->binds;
        busy.Draw();
        EXPECT_EQ(binds, mp_counts->binds) << tick;
    }
    int const binds = mp_counts->binds;
    busy.Draw();
    EXPECT_EQ(binds + 1, mp_counts->binds) << "tick 101";
}

} // namespace

/*
 * Tests helpers around the view with hand-computed numbers: a velocity that brakes to zero, frame
 * statistics over a sliding time window, and the zoom that makes a scene fill the view. The first
 * two need no view and are mostly fed explicit time steps or timestamps. The fitting is checked
 * first on plain matrices and then on a View3D, whose camera receives both zoom and centre.
 */
#include "vek/view3d/Brake.h"
#include "vek/view3d/FrameRateAccumulator.h"
#include "vek/view3d/ICamera.h"
#include "vek/view3d/ManualViewingVolumeController.h"
#include "vek/view3d/View3D.h"
#include "vek/view3d/ViewFitting.h"

#include "BoxNode.h"
#include "testsupport/MessageOf.h"

#include <gtest/gtest.h>

#include <limits>
#include <memory>
#include <stdexcept>

namespace {

using namespace vek;
using namespace vek::view3d;
using TestSupport::MessageOf;
using View3DTests::BoxNode;

TEST(Brake, DecaysTowardsZeroWithoutChangingSign)
{
    Brake brake(1.0f, 0.0f);
    EXPECT_FALSE(brake.IsMoving());
    brake.SetVelocity(5.0f);
    EXPECT_TRUE(brake.IsMoving());
    // Two time units at 1 per unit take 2 off: 5 becomes 3. The next step would pass zero and
    // stops there instead.
    brake.Decelerate(2.0f);
    EXPECT_EQ(3.0f, brake.GetVelocity());
    brake.Decelerate(10.0f);
    EXPECT_EQ(0.0f, brake.GetVelocity());
    EXPECT_FALSE(brake.IsMoving());

    brake.SetVelocity(-5.0f);
    brake.Decelerate(2.0f);
    EXPECT_EQ(-3.0f, brake.GetVelocity());
    brake.Decelerate(10.0f);
    EXPECT_EQ(0.0f, brake.GetVelocity());

    // Half of the velocity goes in one time unit: 8 - 0.5 * 8 = 4.
    Brake relative(0.0f, 0.5f);
    relative.SetVelocity(8.0f);
    relative.Decelerate(1.0f);
    EXPECT_EQ(4.0f, relative.GetVelocity()) << "in proportion to itself";
    relative.Stop();
    EXPECT_FALSE(relative.IsMoving());

    Brake none(0.0f, 0.0f);
    none.SetVelocity(-2.0f);
    none.Decelerate(100.0f);
    EXPECT_EQ(-2.0f, none.GetVelocity());

    // Both arguments are bad here; the minimum is the one reported.
    EXPECT_EQ("i_min_deceleration must be positive", MessageOf<std::invalid_argument>([] { Brake(-1.0f, -1.0f); }));
    EXPECT_EQ("i_relative_deceleration must be positive", MessageOf<std::invalid_argument>([] { Brake(1.0f, -1.0f); }));
}

TEST(FrameRateAccumulator, AveragesAndWorstFrameOverTheWindow)
{
    FrameRateAccumulator accumulator(1000);
    // One millisecond is 1000 clocks, so the first three timestamps below are 0, 10 and 40 ms.
    EXPECT_EQ(1000000u, FrameRateAccumulator::MillisecondsToClocks(1000.0f));
    EXPECT_EQ(1000u, accumulator.GetWindowSize());
    EXPECT_FLOAT_EQ(1000.0f, accumulator.GetAverageFrameTime()) << "no frames: the window";
    accumulator.AddFrameTimestamp(0);
    EXPECT_FLOAT_EQ(1000.0f, accumulator.GetAverageFrameTime()) << "one frame: the window";
    accumulator.AddFrameTimestamp(10000);
    accumulator.AddFrameTimestamp(40000);
    EXPECT_EQ(3u, accumulator.GetFrameCount());
    // Gaps of 10 and 30 ms average 20 and have 30 as the worst.
    EXPECT_FLOAT_EQ(20.0f, accumulator.GetAverageFrameTime());
    EXPECT_FLOAT_EQ(30.0f, accumulator.GetWorstFrameTime());
    // The requested window is divided by the gaps it covers: 50 / 2 = 25. A window of 20 ms holds
    // just the last frame, so the window itself is returned; 5000 is cut to 1000, and 1000 / 2 =
    // 500.
    EXPECT_FLOAT_EQ(25.0f, accumulator.GetAverageFrameTimeInWindow(50.0f));
    EXPECT_FLOAT_EQ(20.0f, accumulator.GetAverageFrameTimeInWindow(20.0f));
    EXPECT_FLOAT_EQ(500.0f, accumulator.GetAverageFrameTimeInWindow(5000.0f)) << "limited to the accumulator's window";

    // A timestamp past the window drops those older than newest - window.
    accumulator.AddFrameTimestamp(1020000);
    // The limit is 1020000 - 1000000 = 20000, which drops 0 and 10000 and keeps 40000; the
    // remaining gap is 980 ms.
    EXPECT_EQ(2u, accumulator.GetFrameCount());
    EXPECT_FLOAT_EQ(980.0f, accumulator.GetWorstFrameTime());

    // The processor clock: nothing is known of its value but that one reading makes one frame.
    FrameRateAccumulator clocked(1000);
    clocked.AddFrame();
    EXPECT_EQ(1u, clocked.GetFrameCount());
}

TEST(ViewFitting, ZoomFactorFillsTheViewUpToTheBorder)
{
    // x spans -1 to 1 and already fills the view, so the factor is 1.
    Rect<float, 3> const box(Point<float, 3>(-1.0f, -0.5f, 0.0f), Vector<float, 3>(2.0f, 1.0f, 1.0f));
    EXPECT_DOUBLE_EQ(1.0, CalculateZoomLevelToFitView(Matrix<float>(), Matrix<float>(), box, 0.0));
    EXPECT_DOUBLE_EQ(0.5, CalculateZoomLevelToFitView(Matrix<float>(), Matrix<float>(), box, 0.5));
    EXPECT_DOUBLE_EQ(2.0,
                     CalculateZoomLevelToFitView(Matrix<float>::Scale(0.5f, 0.5f, 1.0f), Matrix<float>(), box, 0.0))
        << "after the view transform";
    // An empty box yields factor 0, which is no usable zoom; the scene fit below leaves the camera
    // alone for such a scene.
    EXPECT_EQ(0.0, CalculateZoomLevelToFitView(Matrix<float>(), Matrix<float>(), Rect<float, 3>(), 0.0));
    for (double const border : {-0.1, 1.1})
        EXPECT_EQ("Border outside of the valid range", MessageOf<std::range_error>([&box, border] {
                      CalculateZoomLevelToFitView(Matrix<float>(), Matrix<float>(), box, border);
                  }));
}

TEST(ViewFitting, FitSceneZoomsAndCentresTheCamera)
{
    auto const view = std::make_shared<View3D>();
    auto const controller = ManualViewingVolumeController::Create(false);
    view->SetViewingVolumeController(controller);
    controller->SetViewingVolumeSize(Vector<float, 3>(20.0f, 20.0f, 20.0f), false);
    auto const scene = BoxNode::Create(Rect<float, 3>(Point<float, 3>(1, 1, 1), Vector<float, 3>(2, 4, 2)));
    scene->SetTransform(Matrix<float>::Translate(100.0f, 0.0f, 0.0f));

    EXPECT_EQ("View or scene cannot be nullptr",
              MessageOf<std::invalid_argument>([&scene] { FitSceneToView(nullptr, scene, 0.0); }));
    EXPECT_EQ("View or scene cannot be nullptr",
              MessageOf<std::invalid_argument>([&view] { FitSceneToView(view, nullptr, 0.0); }));

    auto const empty = BoxNode::Create(Rect<float, 3>());
    FitSceneToView(view, empty, 0.0);
    EXPECT_EQ(1.0f, view->GetCamera()->GetLinearZoom());
    EXPECT_EQ((Point<float, 3>(0, 0, 0)), view->GetCamera()->GetCenter());

    // Projected, the box is 0.4 high: a factor of 5 at border 0; untransformed centre (2, 3, 2).
    FitSceneToView(view, scene, 0.0);
    EXPECT_NEAR(5.0f, view->GetCamera()->GetLinearZoom(), 1e-4f);
    EXPECT_EQ((Point<float, 3>(2, 3, 2)), view->GetCamera()->GetCenter());
    view->GetCamera()->SetLinearZoom(1.0f);
    // A height of 0.2 in a volume of 20 projects to 0.02 out of 2, which would take a factor of
    // 100; the zoom ends at 16.
    FitSceneToView(view, BoxNode::Create(Rect<float, 3>(Point<float, 3>(0, 0, 0), Vector<float, 3>(0.2f, 0.2f, 0.2f))),
                   0.0);
    EXPECT_EQ(16.0f, view->GetCamera()->GetLinearZoom()) << "clamped";
}

} // namespace

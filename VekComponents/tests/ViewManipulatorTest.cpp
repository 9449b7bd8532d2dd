/*
 * Drives a ViewManipulator through pan, zoom, rotate, orientation and frame calls and reads the
 * result back from the camera it changes or from where the scene bounds land on the view. The
 * fixture ties camera, viewing volume and view together with round numbers, so pixels, world units
 * and normalized device coordinates convert by hand: 100 pixels are one world unit, or 0.25 in NDC
 * x, at zoom 1. Calls that should have no effect are also checked through the camera's change
 * signal.
 */
#include "VekComponents/ViewManipulator.h"
#include "VekComponents/Camera.h"
#include "VekComponents/FixedViewingVolumeController.h"

#include "vek/gfx/Event.h"
#include "vek/math3d/Frame.h"
#include "vek/view3d/View3D.h"

#include <QSignalSpy>

#include <gtest/gtest.h>

#include <cmath>
#include <memory>

namespace {

using VekComponents::Camera;
using VekComponents::ViewManipulator;
using PointD = vek::Point<double, 3>;
using VectorD = vek::Vector<double, 3>;

constexpr double pi = 3.141592653589793;

// An 800 x 600 engine view over the camera, whose viewing volume is 8 x 6 x 10 around the origin: world x from -4
// to 4 fills NDC x from -1 to 1 at zoom 1.
class ViewManipulatorTest : public ::testing::Test
{
protected:
    ViewManipulatorTest()
    {
        view.SetViewingVolumeController(volume);
        view.SetSize(800, 600);
        volume->SetViewingVolumeSize(vek::Vector<float, 3>(8, 6, 10), false);
    }

    // The box x from x0 to x1 (world), y and z from -0.5 to 0.5.
    static vek::Rect<double, 3> boxAlongX(double x0, double x1)
    {
        return vek::Rect<double, 3>(PointD(x0, -0.5, -0.5), VectorD(x1 - x0, 1, 1));
    }

    // A world point to NDC.
    vek::Point<double, 3> toNdc(const PointD& world) const
    {
        // Read anew at each call, so the result follows the camera's current zoom and transform.
        const vek::Matrix<double> toView(view.GetProjectionTransform() * view.GetCamera()->GetViewTransform());
        return toView * world;
    }

    // The inverse of toNdc for a point at NDC depth 0. The zoom tests take the world point under
    // the cursor before zooming and check with toNdc that it is still there afterwards.
    PointD fromNdc(double x, double y) const
    {
        const vek::Matrix<double> toView(view.GetProjectionTransform() * view.GetCamera()->GetViewTransform());
        return toView.GetInverse() * PointD(x, y, 0);
    }

    // Members are constructed in the order of declaration: the view needs the camera, and the
    // manipulator needs both. Moving the manipulator further up would hand it objects that do not
    // exist yet.
    std::shared_ptr<Camera> camera = std::make_shared<Camera>();
    std::shared_ptr<VekComponents::FixedViewingVolumeController> volume =
        std::make_shared<VekComponents::FixedViewingVolumeController>();
    vek::view3d::View3D view{camera};
    ViewManipulator manipulator{view, *camera, nullptr};
};

TEST_F(ViewManipulatorTest, ZeroPanChangesNothing)
{
    manipulator.setBounds(boxAlongX(-1, 1));
    // The spy is created after setBounds, so it counts signals from the pan calls alone. Negative
    // zero compares equal to zero and must be treated as no movement, with and without the limit.
    QSignalSpy changed(camera.get(), &Camera::transformToWorldChanged);
    manipulator.pan(0, 0);
    manipulator.pan(-0.0, 0);
    manipulator.pan(0, -0.0, false);
    EXPECT_EQ(changed.count(), 0);
    EXPECT_EQ(camera->getTransform(), vek::Matrix<double>());
}

TEST_F(ViewManipulatorTest, PanKeepsAStripOfTheBoxInView)
{
    // World x 2.8 to 3.6 is NDC 0.7 to 0.9; margin 0.2 x 600 / 800 = 0.15; pan(200, 0) asks for 0.5 NDC.
    manipulator.setBounds(boxAlongX(2.8, 3.6));
    ASSERT_NEAR(manipulator.getBoundsOnView().GetOrigin()[0], 0.7, 1e-6);
    // The left edge may go no further than 1 - 0.15 = 0.85, so 0.15 of the requested 0.5 is
    // carried out.
    manipulator.pan(200, 0);
    EXPECT_NEAR(manipulator.getBoundsOnView().GetOrigin()[0], 0.85, 1e-5);

    // With false as the third argument the limit is off and the full step applies: 0.85 + 0.5 =
    // 1.35, which is out of view.
    manipulator.pan(200, 0, false);
    EXPECT_NEAR(manipulator.getBoundsOnView().GetOrigin()[0], 1.35, 1e-5);
}

TEST_F(ViewManipulatorTest, PanMovesThePictureByThePixels)
{
    manipulator.setBounds(boxAlongX(-1, 1));
    // 80 pixels right and 60 down are 0.2 NDC to the right and 0.2 NDC down.
    manipulator.pan(80, 60);
    const auto bounds = manipulator.getBoundsOnView();
    // The box's left edge at world x = -1 is NDC -0.25, and 80 of 400 pixels add 0.2. Pixel y
    // grows downwards while NDC y grows upwards, so 60 of 300 pixels lower the centre from 0 to
    // -0.2.
    EXPECT_NEAR(bounds.GetOrigin()[0], -0.25 + 0.2, 1e-5);
    EXPECT_NEAR(bounds.GetOrigin()[1] + bounds.GetExtent()[1] / 2, -0.2, 1e-5);
}

TEST_F(ViewManipulatorTest, LimitPanningDeltaTable)
{
    struct Case
    {
        double delta, low, high, margin, expected;
    };
    // The edges are measured on a view that runs from 0 to 2. Moving right, low may reach 2 - 0.15
    // = 1.85, so from 1.7 only 0.15 is left; moving left, high may fall to 0.15, so from 0.3 it is
    // -0.15. In the last row low is already past 1.85, yet a zero delta stays zero: the limit
    // shortens a move and does not pull the box back.
    const Case cases[] = {
        {0.5, 1.7, 1.9, 0.15, 0.15},  {0.1, 1.7, 1.9, 0.15, 0.1}, {-0.5, 0.1, 0.3, 0.15, -0.15},
        {-0.1, 0.5, 0.9, 0.15, -0.1}, {0.0, 1.9, 2.5, 0.15, 0.0},
    };
    for (const Case& c : cases)
        EXPECT_NEAR(ViewManipulator::limitPanningDelta(c.delta, c.low, c.high, c.margin), c.expected, 1e-12)
            << c.delta << " " << c.low << " " << c.high;
}

TEST_F(ViewManipulatorTest, WheelZoomsByATwelfthOctaveAboutTheCursor)
{
    camera->setZoomLimits(0.5, 4);
    const PointD underCursor = fromNdc(0.5, 0.5); // pixel (600, 150)
    // A notch of an ordinary wheel is 120 units in Qt, and twelve of them halve or double the
    // zoom. One notch back gives about 0.944, well within the limits, so no clamping enters the
    // result.
    manipulator.zoomByWheel(600, 150, QPoint(0, -120));
    EXPECT_NEAR(camera->getZoom(), std::pow(2.0, -1.0 / 12), 1e-12);
    const auto ndc = toNdc(underCursor);
    EXPECT_NEAR(ndc[0], 0.5, 1e-4);
    EXPECT_NEAR(ndc[1], 0.5, 1e-4);
}

TEST_F(ViewManipulatorTest, WheelAtTheLimitsChangesNothing)
{
    camera->setZoomLimits(0.5, 4);
    for (double zoom : {0.5, 4.0}) {
        camera->setZoom(zoom);
        QSignalSpy changed(camera.get(), &Camera::transformToWorldChanged);
        // The wheel turns outwards at the lower limit and inwards at the upper one. The cursor is
        // off centre, so a camera shift meant to hold the point under it would show up even if the
        // zoom itself were clamped.
        manipulator.zoomByWheel(100, 100, QPoint(0, zoom < 1 ? -120 : 120));
        // A purely horizontal wheel movement has no y part and must not zoom.
        manipulator.zoomByWheel(100, 100, QPoint(120, 0));
        EXPECT_EQ(changed.count(), 0);
        EXPECT_EQ(camera->getTransform(), vek::Matrix<double>());
        EXPECT_EQ(camera->getZoom(), zoom);
    }
}

TEST_F(ViewManipulatorTest, ZoomStepsAreOctavesWithinTheLimits)
{
    camera->setZoomLimits(0.5, 3);
    manipulator.zoom(1);
    EXPECT_DOUBLE_EQ(manipulator.getZoom(), 2);
    manipulator.zoom(-1);
    EXPECT_DOUBLE_EQ(manipulator.getZoom(), 1);
    manipulator.zoom(-1);
    EXPECT_DOUBLE_EQ(manipulator.getZoom(), 0.5);
    // Another halving would give 0.25, so the lower limit holds the zoom at 0.5.
    manipulator.zoom(-1);
    EXPECT_DOUBLE_EQ(manipulator.getZoom(), 0.5);
    // Three octaves up from 0.5 would be 4; the result is cut to the limit 3, which is no power of
    // two times the start value.
    manipulator.zoom(3);
    EXPECT_DOUBLE_EQ(manipulator.getZoom(), 3);
}

TEST_F(ViewManipulatorTest, DraggingUpTheWholeHeightAddsTheWholeRangeAboutTheAnchor)
{
    camera->setZoomLimits(1, 3);
    const PointD underAnchor = fromNdc(-0.5, 0.5); // pixel (200, 150)
    // The y values differ by 600, the full view height, which adds the whole range 3 - 1 = 2 to
    // the zoom of 1. The third argument is the fixed point, independent of where the drag runs.
    manipulator.zoomByMouse(QPoint(10, 0), QPoint(10, 600), QPoint(200, 150));
    EXPECT_DOUBLE_EQ(camera->getZoom(), 3);
    const auto ndc = toNdc(underAnchor);
    EXPECT_NEAR(ndc[0], -0.5, 1e-4);
    EXPECT_NEAR(ndc[1], 0.5, 1e-4);
}

// The orientations form a ring in which Overview follows Bottom. NoOrientation is outside the
// ring: from there, next enters at Overview and previous at Bottom.
TEST_F(ViewManipulatorTest, PredefinedOrientationsStepAround)
{
    EXPECT_EQ(manipulator.getPredefinedOrientation(), ViewManipulator::NoOrientation);
    EXPECT_EQ(manipulator.getNextPredefinedOrientation(), ViewManipulator::Overview);
    EXPECT_EQ(manipulator.getPreviousPredefinedOrientation(), ViewManipulator::Bottom);
    manipulator.applyPredefinedOrientation(ViewManipulator::Bottom, QRect());
    EXPECT_EQ(manipulator.getNextPredefinedOrientation(), ViewManipulator::Overview);
    EXPECT_EQ(manipulator.getPreviousPredefinedOrientation(), ViewManipulator::Top);
    manipulator.applyPredefinedOrientation(ViewManipulator::Overview, QRect());
    EXPECT_EQ(manipulator.getNextPredefinedOrientation(), ViewManipulator::Right);
    EXPECT_EQ(manipulator.getPreviousPredefinedOrientation(), ViewManipulator::Bottom);
    // A reset ends in Overview and does not go back to the initial NoOrientation.
    manipulator.resetNavigation();
    EXPECT_EQ(manipulator.getPredefinedOrientation(), ViewManipulator::Overview);
}

// Rotations by multiples of 90 degrees leave residues near 1e-16 where the exact entry is 0, so
// the matrices are compared entry by entry with a tolerance.
void expectMatrixNear(const vek::Matrix<double>& actual, const vek::Matrix<double>& expected)
{
    for (int row = 0; row < 4; ++row)
        for (int column = 0; column < 4; ++column)
            EXPECT_NEAR(actual(row, column), expected(row, column), 1e-9) << row << ", " << column;
}

TEST_F(ViewManipulatorTest, OrientationWithoutRectangleOrientsAndZoomsWithoutFitting)
{
    manipulator.setBounds(boxAlongX(2, 3));
    // The shifted camera and the zoom of 7 must leave no trace, because an orientation replaces
    // the transform and does not build on it.
    camera->setTransform(vek::Matrix<double>::Translate(5, 5, 5));
    camera->setZoom(7);
    manipulator.applyPredefinedOrientation(ViewManipulator::Front, QRect());
    // (0, -90): a quarter turn about the view's x axis, no translation.
    expectMatrixNear(camera->getTransform(), vek::Matrix<double>::Rotate(VectorD(1, 0, 0), -pi / 2));
    EXPECT_EQ(camera->getZoom(), 1.5);
    EXPECT_EQ(manipulator.getPredefinedOrientation(), ViewManipulator::Front);

    // Coming from Front, the identity shows again that orientations do not add up.
    manipulator.applyPredefinedOrientation(ViewManipulator::Top, QRect());
    expectMatrixNear(camera->getTransform(), vek::Matrix<double>());
}

TEST_F(ViewManipulatorTest, OrientationWithRectangleCentresTheBoundsOnIt)
{
    manipulator.setBounds(boxAlongX(2, 3));
    manipulator.applyPredefinedOrientation(ViewManipulator::Overview, QRect(0, 0, 400, 300));
    // The rectangle's centre (200, 150) lies 200 pixels left of and 150 above the view centre.
    const QPoint centre = manipulator.getSceneCenterPosition();
    // QRect::center() works in integers with the inclusive right and bottom edges, so this
    // rectangle yields (199, 149); hence the tolerance of one pixel.
    EXPECT_NEAR(centre.x(), -200, 1);
    EXPECT_NEAR(centre.y(), -150, 1);
    // The rectangle shifts the scene but does not scale it: the zoom is the same 1.5 as without a
    // rectangle.
    EXPECT_EQ(camera->getZoom(), 1.5);
}

TEST_F(ViewManipulatorTest, EmptySceneHasItsCentreInTheMiddle)
{
    EXPECT_TRUE(manipulator.getBoundsOnView().IsEmpty());
    EXPECT_EQ(manipulator.getSceneCenterPosition(), QPoint(0, 0));
    QSignalSpy changed(camera.get(), &Camera::transformToWorldChanged);
    // Without bounds there is no box to keep in view, and the limited pan leaves the camera alone.
    manipulator.pan(10, 10);
    EXPECT_EQ(changed.count(), 0);

    manipulator.setBounds(boxAlongX(1, 3)); // NDC x 0.25 to 0.75: centre 0.5, 200 pixels right
    EXPECT_EQ(manipulator.getSceneCenterPosition(), QPoint(200, 0));
}

TEST_F(ViewManipulatorTest, FrameAxesBecomeTheViewAxes)
{
    // The frame's axes are world y and z, so its normal is y x z = x. Only directions and zoom are
    // checked below, not where the origin ends up.
    const vek::Frame<double> frame(PointD(3, 4, 5), VectorD(0, 1, 0), VectorD(0, 0, 1), 10, 20);
    manipulator.transformToFrame(frame);
    // This local name hides the fixture's view for the rest of the test.
    const vek::Matrix<double> view(camera->getTransform());
    const auto right = view * VectorD(0, 1, 0);
    const auto up = view * VectorD(0, 0, 1);
    const auto normal = view * VectorD(1, 0, 0);
    for (int axis = 0; axis < 3; ++axis) {
        EXPECT_NEAR(right[axis], axis == 0 ? 1 : 0, 1e-12);
        EXPECT_NEAR(up[axis], axis == 1 ? 1 : 0, 1e-12);
        EXPECT_NEAR(normal[axis], axis == 2 ? 1 : 0, 1e-12);
    }
    // The zoom is the fixed 1.5 here too, although the frame measures 10 by 20.
    EXPECT_EQ(camera->getZoom(), 1.5);
}

// A drag is measured in halves of the view size, first point minus second: 400 of 400 pixels is
// 1.0, which stands for 180 degrees, and 150 of 300 is 0.5.
TEST_F(ViewManipulatorTest, HalfWidthDragTurnsHalfwayAroundZ)
{
    manipulator.rotateByMouse(QPoint(400, 300), QPoint(0, 300));
    expectMatrixNear(camera->getTransform(), vek::Matrix<double>::Rotate(VectorD(0, 0, 1), pi));
    EXPECT_EQ(manipulator.calculateDeltaPositionInViewRange(QPoint(400, 150), QPoint(0, 0)), std::make_pair(1.0, 0.5));
}

TEST_F(ViewManipulatorTest, RotateTurnsAboutViewXThenWorldZ)
{
    // rotate takes degrees, while Matrix::Rotate takes radians. With the second angle at 0 only
    // the turn about z is exercised.
    manipulator.rotate(90, 0);
    expectMatrixNear(camera->getTransform(), vek::Matrix<double>::Rotate(VectorD(0, 0, 1), pi / 2));
}

// GoogleTest runs suites whose names end in DeathTest before the others. This one stands outside
// the fixture and therefore builds its own camera and view.
TEST(ViewManipulatorDeathTest, UndefinedOrientationIsFatal)
{
    auto camera = std::make_shared<Camera>();
    vek::view3d::View3D view(camera);
    ViewManipulator manipulator(view, *camera, nullptr);
    // The statement runs in a child process, so the abort does not end the test program; the text
    // is matched against what the child writes to standard error.
    EXPECT_DEATH(manipulator.applyPredefinedOrientation(ViewManipulator::NoOrientation, QRect()),
                 "ViewManipulator: trying to apply undefined orientation");
}

} // namespace

/*
 * Drives the 3D pane's mouse and keyboard tools directly, without real input events, and checks
 * what they do to the camera, the cursor and the clipping slice. The fixture shows the pane, turns
 * it to the top, places the system cursor at its middle and builds the permanent tool. That tool
 * makes a temporary drag tool on a press, passes moves and its cursor through to it, and drops it
 * on release. The return values matter throughout: true means that the input is consumed, false
 * that it is left to others.
 */
#include "ViewPanes/View3d/View3dClippingPermanentTool.h"
#include "ViewPanes/View3d/View3dPanningTool.h"
#include "ViewPanes/View3d/View3dPermanentTool.h"
#include "ViewPanes/View3d/View3dRotationTool.h"
#include "ViewPanes/View3d/View3dZoomingTool.h"

#include "Model/NavigationService.h"
#include "VekComponents/Camera.h"
#include "VekComponents/ViewController.h"
#include "VekComponents/ViewManipulator.h"
#include "ViewPanes/Cursors.h"
#include "ViewPanes/View2d/AxialViewController.h"
#include "ViewPanes/View3d/View3dController.h"
#include "ViewPanes/ViewWidget.h"
#include "ViewPanes/tests/ViewsEnvironment.h"
#include "testsupport/LogCapture4cplus.h"
#include "testsupport/views/DocumentBuilder.h"
#include "testsupport/views/PublishedTaskManager.h"

#include <QCursor>
#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <typeinfo>

namespace {

using ViewPanes::View3d::View3dController;
using ViewPanes::View3d::View3dPermanentTool;

// The shape alone is not enough, because cursors made from pictures share one shape value.
// Comparing the images tells those apart; for two standard shapes both images are null and so
// equal.
bool sameCursor(const QCursor& a, const QCursor& b)
{
    return a.shape() == b.shape() && a.pixmap().toImage() == b.pixmap().toImage();
}

// The 3D pane of the fixture document on a shown widget, its permanent tool, and the mouse over the pane's middle.
class View3dToolsFixture : public ::testing::Test
{
protected:
    // The order counts: the service is in the pool before the controller is made, the window is
    // exposed before its middle is mapped to the screen, and the tool comes last because it is
    // built on the controller.
    View3dToolsFixture()
    {
        Core::ObjectsPool::getInstance().add(&navigation, QStringLiteral("Model::NavigationService"), false);
        document = builder.panesDocument(env.document, vantorel::JawType::Mandible);
        widget.resize(320, 240);
        controller = std::make_unique<View3dController>();
        controller->setViewWidget(&widget);
        widget.show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(&widget));
        controller->getViewManipulator()->applyPredefinedOrientation(VekComponents::ViewManipulator::Top, QRect());
        QCursor::setPos(widget.mapToGlobal(QPoint(160, 120)));
        tool = std::make_unique<View3dPermanentTool>(*controller);
    }
    // Runs the setup backwards. The tool goes first since it was made from a reference to the
    // controller, and the widget is detached before the controller is destroyed.
    ~View3dToolsFixture() override
    {
        tool.reset();
        controller->setViewWidget(nullptr);
        controller.reset();
        Core::ObjectsPool::getInstance().erase(&navigation);
    }

    VekComponents::ViewManipulator& manipulator() const { return *controller->getViewManipulator(); }
    VekComponents::Camera& camera() const { return *controller->getVekViewController()->getCamera(); }

    TestSupport::PublishedTaskManager tasks;
    ViewPanesTests::ViewsEnvironment env;
    Model::NavigationService navigation;
    TestViews::DocumentBuilder builder;
    TestViews::DocumentBuilder::PanesDocument document;
    ViewPanes::ViewWidget widget;
    std::unique_ptr<View3dController> controller;
    std::unique_ptr<View3dPermanentTool> tool;
};

// Walks a table of button and modifier combinations through press and release. A press is consumed
// exactly when it creates a drag tool, and the kind of tool is checked through its type.
TEST_F(View3dToolsFixture, PressesChooseTheDragTool)
{
    enum Kind
    {
        None,
        Rotation,
        Zooming,
        Panning
    };
    struct Case
    {
        const char* name;
        Qt::MouseButtons buttons;
        Qt::KeyboardModifiers modifiers;
        Kind tool;
    };
    const Case cases[] = {
        {"right drag rotates", Qt::RightButton, Qt::NoModifier, Rotation},
        {"Ctrl+right zooms", Qt::RightButton, Qt::ControlModifier, Zooming},
        {"Shift+right pans", Qt::RightButton, Qt::ShiftModifier, Panning},
        {"Ctrl+left pans", Qt::LeftButton, Qt::ControlModifier, Panning},
        {"Shift+Ctrl+right does nothing", Qt::RightButton, Qt::ShiftModifier | Qt::ControlModifier, None},
        {"a plain left click is left to the tools below", Qt::LeftButton, Qt::NoModifier, None},
        {"two buttons do nothing", Qt::LeftButton | Qt::RightButton, Qt::NoModifier, None},
    };
    for (const Case& entry : cases) {
        // A fresh tool for each case, so a drag left over from a failed case cannot affect the
        // next one.
        tool = std::make_unique<View3dPermanentTool>(*controller);
        // Derives the button that caused the press from the buttons held. With both held the left
        // one is reported, while the full set still reaches the tool, which must then do nothing.
        const Qt::MouseButton button = entry.buttons & Qt::LeftButton ? Qt::LeftButton : Qt::RightButton;
        const bool consumed = tool->onMousePressed(QPoint(160, 120), button, entry.buttons, entry.modifiers);
        EXPECT_EQ(entry.tool != None, consumed) << entry.name;
        // May be null, which the casts below pass on as null, so a missing tool and one of the
        // wrong type fail the same check.
        ViewPanes::View3d::View3dOrdinaryTool* made = tool->getTemporaryTool();
        switch (entry.tool) {
        case None:
            EXPECT_EQ(nullptr, made) << entry.name;
            break;
        case Rotation:
            EXPECT_NE(nullptr, qobject_cast<ViewPanes::View3d::View3dRotationTool*>(made)) << entry.name;
            break;
        case Zooming:
            EXPECT_NE(nullptr, qobject_cast<ViewPanes::View3d::View3dZoomingTool*>(made)) << entry.name;
            break;
        case Panning:
            EXPECT_NE(nullptr, qobject_cast<ViewPanes::View3d::View3dPanningTool*>(made)) << entry.name;
            break;
        }
        // Cases without a drag tool have nothing to check here. With one, the permanent tool must
        // show that tool's cursor and the tool must already be active.
        if (made) {
            EXPECT_TRUE(made->isActive()) << entry.name;
            EXPECT_TRUE(sameCursor(made->getCursor(), tool->getCursor())) << entry.name;
        }
        // A release is not consumed even when it ends a drag, but the drag tool must be gone
        // afterwards.
        EXPECT_FALSE(tool->onMouseReleased(QPoint(160, 120), button, Qt::NoButton, Qt::NoModifier)) << entry.name;
        EXPECT_EQ(nullptr, tool->getTemporaryTool()) << entry.name;
    }
    EXPECT_FALSE(tool->onMouseMoved(QPoint(1, 1), Qt::NoButton, Qt::NoModifier)) << "no drag, nothing to do";
}

// After a drag the widget must learn where the mouse is, so that hovering works again. The test
// covers both ends of a drag: a normal release and a move that arrives with no button held.
TEST_F(View3dToolsFixture, DraggingRotatesAndTheEndOfTheDragRestoresHovering)
{
    QSignalSpy moved(&widget, &ViewPanes::ViewWidget::mouseMoved);
    const vek::Matrix<double> before = camera().getTransform();
    ASSERT_TRUE(tool->onMousePressed(QPoint(160, 120), Qt::RightButton, Qt::RightButton, Qt::NoModifier));
    EXPECT_TRUE(tool->onMouseMoved(QPoint(190, 100), Qt::RightButton, Qt::NoModifier));
    EXPECT_NE(before, camera().getTransform());
    EXPECT_FALSE(tool->onMouseReleased(QPoint(190, 100), Qt::RightButton, Qt::NoButton, Qt::NoModifier));
    // The move made by the release is checked after pending events have been handled, so it may
    // arrive through the event queue.
    QCoreApplication::processEvents();
    EXPECT_GE(moved.count(), 1) << "a synthetic move reaches the widget";
    ASSERT_GE(moved.count(), 1);
    // The release is reported at (190, 100), but the system cursor still stands at (160, 120),
    // where the fixture put it. The expected position shows that the synthetic move uses the real
    // cursor and not the release's coordinates.
    EXPECT_EQ(QPoint(160, 120), moved.last().at(0).toPoint());
    EXPECT_EQ(Qt::NoButton, moved.last().at(1).value<Qt::MouseButtons>());

    // A move without buttons ends a drag whose release was lost.
    ASSERT_TRUE(tool->onMousePressed(QPoint(160, 120), Qt::RightButton, Qt::RightButton, Qt::NoModifier));
    EXPECT_FALSE(tool->onMouseMoved(QPoint(170, 120), Qt::NoButton, Qt::NoModifier));
    EXPECT_EQ(nullptr, tool->getTemporaryTool());
}

// From y = 120 the mouse goes up to 100, which zooms in, then down to 130, which zooms out. The
// last move changes x alone, so the tool must keep the cursor it had.
TEST_F(View3dToolsFixture, TheZoomingToolShowsWhichWayItZooms)
{
    ASSERT_TRUE(tool->onMousePressed(QPoint(160, 120), Qt::RightButton, Qt::RightButton, Qt::ControlModifier));
    const double start = manipulator().getZoom();
    EXPECT_TRUE(tool->onMouseMoved(QPoint(160, 100), Qt::RightButton, Qt::ControlModifier));
    EXPECT_TRUE(sameCursor(ViewPanes::Cursors::getZoomInCursor(), tool->getCursor()));
    EXPECT_GT(manipulator().getZoom(), start);
    EXPECT_TRUE(tool->onMouseMoved(QPoint(160, 130), Qt::RightButton, Qt::ControlModifier));
    EXPECT_TRUE(sameCursor(ViewPanes::Cursors::getZoomOutCursor(), tool->getCursor()));
    EXPECT_TRUE(tool->onMouseMoved(QPoint(170, 130), Qt::RightButton, Qt::ControlModifier));
    EXPECT_TRUE(sameCursor(ViewPanes::Cursors::getZoomOutCursor(), tool->getCursor())) << "no vertical change";
}

// The scene's centre must follow the mouse at the distance it had when grabbed. Were the centre at
// (160, 120), the offset would be (-10, -10), and a move to (175, 100) would have to bring the
// centre to about (185, 110).
TEST_F(View3dToolsFixture, ThePanningToolKeepsItsGrabOffset)
{
    const QPoint grab(150, 110);
    // Puts the system cursor on the grab point too, so the tool starts from the same place whether
    // it takes the event's position or the cursor's.
    QCursor::setPos(widget.mapToGlobal(grab));
    const QPoint offset = grab - manipulator().getSceneCenterPosition();
    ASSERT_TRUE(tool->onMousePressed(grab, Qt::RightButton, Qt::RightButton, Qt::ShiftModifier));
    for (const QPoint& position : {QPoint(160, 115), QPoint(175, 100), QPoint(140, 130)}) {
        EXPECT_TRUE(tool->onMouseMoved(position, Qt::RightButton, Qt::ShiftModifier));
        const QPoint distance = position - manipulator().getSceneCenterPosition();
        // One pixel of slack on each axis allows for rounding, as the centre is given in whole
        // pixels.
        EXPECT_LE(std::abs(distance.x() - offset.x()), 1) << position.x();
        EXPECT_LE(std::abs(distance.y() - offset.y()), 1) << position.y();
    }
}

// Compares each key with the manipulator call it should equal, instead of with fixed matrices, so
// the test holds for any starting view. Arrows accept the keypad modifier, and + needs both Ctrl
// and the keypad, while = and - work with Ctrl alone.
TEST_F(View3dToolsFixture, KeysZoomRotateAndPanByTheirSteps)
{
    using Step = std::function<void(VekComponents::ViewManipulator&)>;
    struct Case
    {
        const char* name;
        int key;
        Qt::KeyboardModifiers modifiers;
        bool consumed;
        // Empty for keys that are not consumed; the camera is then expected to stay exactly as it
        // was.
        Step expected;
    };
    const Case cases[] = {
        {"Ctrl+=", Qt::Key_Equal, Qt::ControlModifier, true, [](auto& m) { m.zoom(0.5); }},
        {"Ctrl with keypad +", Qt::Key_Plus, Qt::ControlModifier | Qt::KeypadModifier, true,
         [](auto& m) { m.zoom(0.5); }},
        {"Ctrl+-", Qt::Key_Minus, Qt::ControlModifier, true, [](auto& m) { m.zoom(-0.5); }},
        {"Ctrl with keypad -", Qt::Key_Minus, Qt::ControlModifier | Qt::KeypadModifier, true,
         [](auto& m) { m.zoom(-0.5); }},
        {"+ without Ctrl", Qt::Key_Plus, Qt::NoModifier, false, {}},
        {"Ctrl with + off the keypad", Qt::Key_Plus, Qt::ControlModifier, false, {}},
        {"left", Qt::Key_Left, Qt::NoModifier, true, [](auto& m) { m.rotate(-6, 0); }},
        {"right", Qt::Key_Right, Qt::KeypadModifier, true, [](auto& m) { m.rotate(6, 0); }},
        {"up", Qt::Key_Up, Qt::NoModifier, true, [](auto& m) { m.rotate(0, -6); }},
        {"down", Qt::Key_Down, Qt::NoModifier, true, [](auto& m) { m.rotate(0, 6); }},
        {"Ctrl+left", Qt::Key_Left, Qt::ControlModifier, true, [](auto& m) { m.pan(-10, 0, true); }},
        {"Ctrl+right", Qt::Key_Right, Qt::ControlModifier, true, [](auto& m) { m.pan(10, 0, true); }},
        {"Ctrl+up", Qt::Key_Up, Qt::ControlModifier | Qt::KeypadModifier, true, [](auto& m) { m.pan(0, -10, true); }},
        {"Ctrl+down", Qt::Key_Down, Qt::ControlModifier, true, [](auto& m) { m.pan(0, 10, true); }},
        {"Shift+left", Qt::Key_Left, Qt::ShiftModifier, false, {}},
        {"Alt+up", Qt::Key_Up, Qt::AltModifier, false, {}},
        {"another key", Qt::Key_A, Qt::ControlModifier, false, {}},
    };
    for (const Case& entry : cases) {
        // Transform and zoom are saved and restored separately, and both are needed to bring the
        // camera back to its start.
        const vek::Matrix<double> transform = camera().getTransform();
        const double zoom = camera().getZoom();
        EXPECT_EQ(entry.consumed, tool->onKeyPressed(entry.key, entry.modifiers)) << entry.name;
        const vek::Matrix<double> reached = camera().getTransform();
        const double reachedZoom = camera().getZoom();
        // Goes back to the start before the expected step is applied. Otherwise a left arrow would
        // be compared with two turns of -6 instead of one.
        camera().setTransform(transform);
        camera().setZoom(zoom);
        if (entry.expected)
            entry.expected(manipulator());
        EXPECT_EQ(camera().getTransform(), reached) << entry.name;
        EXPECT_DOUBLE_EQ(camera().getZoom(), reachedZoom) << entry.name;
        // Undoes the step again, so that cases do not build on each other and can be reordered
        // freely.
        camera().setTransform(transform);
        camera().setZoom(zoom);
    }
}

// Covers the ordinary wheel step and the step that can change nothing. Even at the upper limit the
// wheel is consumed and the pane painted again.
TEST_F(View3dToolsFixture, TheWheelAlwaysConsumesAndRepaintsAlsoAtTheZoomLimit)
{
    const double before = manipulator().getZoom();
    EXPECT_TRUE(tool->onMouseWheel(QPoint(160, 120), QPoint(0, 120)));
    // One turn of 120 multiplies the zoom by 2 to the power 1/12, about 1.0595, so twelve such
    // turns double it.
    EXPECT_NEAR(before * std::pow(2.0, 1.0 / 12.0), manipulator().getZoom(), 1e-9);
    camera().setZoom(camera().getZoomLimits().second);
    const double atLimit = manipulator().getZoom();
    int paints = 0;
    // Connected after the first wheel turn. The counter is read after the event loop has had a
    // chance to deliver the requested repaint.
    QObject::connect(&widget, &ViewPanes::ViewWidget::paint, [&paints](QPainter&) { ++paints; });
    EXPECT_TRUE(tool->onMouseWheel(QPoint(160, 120), QPoint(0, 120)));
    EXPECT_DOUBLE_EQ(atLimit, manipulator().getZoom());
    QCoreApplication::processEvents();
    EXPECT_GE(paints, 1);
}

// A turn of 120 is one slice, and fractions are cut off: 240 gives 2 and -360 gives -3. A turn too
// small for a whole step still moves one slice in its direction, so 60 gives 1 and -10 gives -1,
// while 0 is not consumed.
TEST_F(View3dToolsFixture, OnTheClippedPaneTheWheelStepsThroughTheClippingSlices)
{
    std::unique_ptr<ViewPanes::View2d::AxialViewController> axial = ViewPanes::View2d::AxialViewController::create();
    ASSERT_TRUE(axial);
    ViewPanes::View3d::View3dClippingPermanentTool clipping(*controller, *axial);
    struct Case
    {
        int delta;
        int steps;
        bool consumed;
    };
    for (const Case& entry :
         {Case{60, 1, true}, Case{240, 2, true}, Case{-360, -3, true}, Case{-10, -1, true}, Case{0, 0, false}}) {
        // Starts each case at slice 10, so the results are 11, 12, 7, 9 and 10, independent of the
        // order of the cases.
        axial->setCurrentSlice(10);
        EXPECT_EQ(entry.consumed, clipping.onMouseWheel(QPoint(160, 120), QPoint(0, entry.delta))) << entry.delta;
        EXPECT_EQ(10 + entry.steps, axial->getCurrentSlice()) << entry.delta;
    }
}

// The capture has to start before the tools are built, because the lines are written while they
// are constructed. Their cursors are checked without any drag, so these are the ones shown before
// the first move.
TEST_F(View3dToolsFixture, TheDragToolsSayWhenTheyAreMade)
{
    TestSupport::LogCapture4cplus log;
    ViewPanes::View3d::View3dPanningTool panning(*controller);
    ViewPanes::View3d::View3dZoomingTool zooming(*controller);
    ViewPanes::View3d::View3dRotationTool rotation(*controller);
    for (const char* line :
         {"View3dPanningTool: creating.", "View3dZoomingTool: creating.", "View3dRotationTool: creating."}) {
        const auto found = log.find(line);
        ASSERT_EQ(1u, found.size()) << line;
        EXPECT_EQ(20000, found.front().level);
    }
    EXPECT_TRUE(sameCursor(ViewPanes::Cursors::getPanCursor(), panning.getCursor()));
    EXPECT_TRUE(sameCursor(ViewPanes::Cursors::getZoomCursor(), zooming.getCursor()));
    EXPECT_TRUE(sameCursor(ViewPanes::Cursors::getRotateCursor(), rotation.getCursor()));
}

using View3dToolsDeathTest = View3dToolsFixture;

// The DeathTest ending makes GoogleTest run this suite ahead of the others. Building the tools
// without a widget is allowed; it is activating them that must end the process.
TEST_F(View3dToolsDeathTest, StartingToPanOrZoomWithoutAWidgetIsFatal)
{
    controller->setViewWidget(nullptr);
    ViewPanes::View3d::View3dPanningTool panning(*controller);
    ViewPanes::View3d::View3dZoomingTool zooming(*controller);
    // The statement runs in a child process and its error output is matched against the text. The
    // test's own process goes on, so the second tool can be checked and the fixture cleaned up as
    // usual.
    EXPECT_DEATH(panning.setActive(true), "View3dPanningTool: start to work without view widget!");
    EXPECT_DEATH(zooming.setActive(true), "View3dZoomingTool: start to work without view widget!");
}

} // namespace

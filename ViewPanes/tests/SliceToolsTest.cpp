/*
 * Drives the mouse and key handling of a 2D slice pane by calling its permanent tool directly and
 * reads the outcome from the manipulator, the filter or the current slice. The permanent tool
 * handles keys and wheel itself and, on a press, picks a temporary tool from buttons and modifiers
 * that then receives the moves until the drag ends. A return value tells whether the event was
 * consumed, and the tests check it together with the effect. The fixture builds document, widget,
 * controller and tool in that order and takes them down in reverse.
 */
#include "ViewPanes/View2d/View2dBrightnessContrastTool.h"
#include "ViewPanes/View2d/View2dPanningTool.h"
#include "ViewPanes/View2d/View2dPermanentTool.h"
#include "ViewPanes/View2d/View2dZoomingTool.h"

#include "Core/ObjectsPool.h"
#include "Core/PathProvider.h"
#include "Core/Settings.h"
#include "Model/Dom/Implant.h"
#include "Model/Dom/Scan.h"
#include "Model/NavigationService.h"
#include "UsageAnalytics/UsageAnalyticsRecorder.h"
#include "UsageTrace/UsageTrace.h"
#include "VekComponents/SliceSet.h"
#include "VekComponents/SliceSetFactory.h"
#include "ViewPanes/View2d/AxialViewController.h"
#include "ViewPanes/View2d/BrightnessContrastFilter.h"
#include "ViewPanes/View2d/View2dManipulator.h"
#include "ViewPanes/ViewWidget.h"
#include "ViewPanes/tests/ViewsEnvironment.h"
#include "testsupport/TempDir.h"
#include "testsupport/views/DocumentBuilder.h"
#include "testsupport/views/PublishedTaskManager.h"

#include <QCoreApplication>
#include <QCursor>
#include <QEvent>
#include <QMouseEvent>

#include <gtest/gtest.h>

#include <cmath>
#include <memory>

namespace {

using ViewPanes::View2d::AxialViewController;
using ViewPanes::View2d::View2dManipulator;
using ViewPanes::View2d::View2dPermanentTool;

// Counts the synthetic mouse moves posted to the pane.
class MoveCounter : public QObject
{
public:
    int moves = 0;
    bool eventFilter(QObject*, QEvent* event) override
    {
        // Only moves without a pressed button count, which keeps the moves of a drag out of the
        // number.
        if (event->type() == QEvent::MouseMove && static_cast<QMouseEvent*>(event)->buttons() == Qt::NoButton)
            ++moves;
        // Returning false lets the event go on to the widget, so counting does not change what the
        // pane does.
        return false;
    }
};

// An axial pane of the slice-view document in a 400 x 300 widget, with its permanent tool, and a published
// usage trace whose settings and cache live in a folder of the test's own.
class SliceToolsFixture : public ::testing::Test
{
protected:
    SliceToolsFixture()
    {
        // Settings and cache paths are global state, so they are pointed at the temporary folder
        // before anything else is set up.
        Core::Settings::getInstance().setFilePath(QString::fromStdString(dir.file("settings.ini").string()));
        Core::PathProvider::setCacheDirectoryPath(QString::fromStdString(dir.file("cache").string()));
        Core::ObjectsPool::getInstance().add(&navigation, QStringLiteral("Model::NavigationService"), false);
        // The controller's create takes no document, so the data to show is put into the
        // environment's document before it is called.
        document = builder.sliceViewDocument(environment.document, vantorel::JawType::Mandible);
        widget.resize(400, 300);
        controller = AxialViewController::create();
        controller->setViewWidget(&widget);
        tool = std::make_unique<View2dPermanentTool>(*controller);
        widget.installEventFilter(&moves);
        // Puts the pointer at the centre of the 400 x 300 widget, which gives the tests a known
        // starting position.
        QCursor::setPos(widget.mapToGlobal(QPoint(200, 150)));
    }
    ~SliceToolsFixture() override
    {
        // The tool refers to the controller and goes first; the controller is then detached from
        // the widget before it is destroyed. A test may already have reset the tool, and a second
        // reset of an empty pointer does nothing.
        tool.reset();
        controller->setViewWidget(nullptr);
        controller.reset();
        Core::ObjectsPool::getInstance().erase(&navigation);
        // The temporary folder is deleted with the members after this body, so the global paths
        // must not point into it any longer.
        Core::PathProvider::setCacheDirectoryPath(QString());
        Core::Settings::getInstance().setFilePath(QString());
    }

    View2dManipulator& manipulator() { return *controller->getViewManipulator(); }

    TestSupport::TempDir dir;
    TestSupport::PublishedTaskManager tasks;
    ViewPanesTests::ViewsEnvironment environment;
    Model::NavigationService navigation;
    TestViews::DocumentBuilder builder;
    TestViews::DocumentBuilder::SliceViewDocument document;
    ViewPanes::ViewWidget widget;
    std::unique_ptr<AxialViewController> controller;
    std::unique_ptr<View2dPermanentTool> tool;
    MoveCounter moves;
};

// Each key is tried from zoom 2 and no pan, so rows do not build on one another. The keypad
// modifier makes no difference, while Shift added to Ctrl, or a missing Ctrl, leaves the view as
// it was.
TEST_F(SliceToolsFixture, KeysZoomAndPanTheSlice)
{
    struct Case
    {
        int key;
        Qt::KeyboardModifiers modifiers;
        bool handled;
        double zoomFactor;
        QPointF panStep;
    };
    // One key press zooms by the square root of 2, so two presses double the scale. From 2 a press
    // leads to about 2.828 or back to about 1.414.
    const double root2 = std::sqrt(2.0);
    const Case cases[] = {
        {Qt::Key_Equal, Qt::ControlModifier, true, root2, QPointF()},
        {Qt::Key_Plus, Qt::ControlModifier | Qt::KeypadModifier, true, root2, QPointF()},
        {Qt::Key_Plus, Qt::ControlModifier | Qt::ShiftModifier, false, 1.0, QPointF()},
        {Qt::Key_Minus, Qt::ControlModifier | Qt::KeypadModifier, true, 1.0 / root2, QPointF()},
        {Qt::Key_Left, Qt::ControlModifier, true, 1.0, QPointF(-10, 0)},
        {Qt::Key_Up, Qt::ControlModifier | Qt::KeypadModifier, true, 1.0, QPointF(0, -10)},
        {Qt::Key_Right, Qt::ControlModifier, true, 1.0, QPointF(10, 0)},
        {Qt::Key_Down, Qt::ControlModifier, true, 1.0, QPointF(0, 10)},
        {Qt::Key_Right, Qt::NoModifier, false, 1.0, QPointF()},
    };
    for (const Case& c : cases) {
        manipulator().setTransform(View2dManipulator::Transform(0, 0, 2.0));
        EXPECT_EQ(c.handled, tool->onKeyPressed(c.key, c.modifiers)) << c.key;
        EXPECT_NEAR(2.0 * c.zoomFactor, manipulator().getZoom(), 1e-9) << c.key;
        // Pan is compared just for the rows that keep the zoom; there a step is 10 in each
        // direction even though the zoom is 2.
        if (c.zoomFactor == 1.0) {
            EXPECT_NEAR(c.panStep.x(), manipulator().getPan().x(), 1e-9) << c.key;
            EXPECT_NEAR(c.panStep.y(), manipulator().getPan().y(), 1e-9) << c.key;
        }
    }
    // Space resets only without modifiers.
    manipulator().setTransform(View2dManipulator::Transform(5, 5, 2.0));
    EXPECT_FALSE(tool->onKeyPressed(Qt::Key_Space, Qt::ShiftModifier));
    EXPECT_DOUBLE_EQ(2.0, manipulator().getZoom());
    EXPECT_TRUE(tool->onKeyPressed(Qt::Key_Space, Qt::NoModifier));
    EXPECT_DOUBLE_EQ(1.0, manipulator().getZoom());
}

TEST_F(SliceToolsFixture, TheWheelStepsThroughTheSlices)
{
    struct Case
    {
        QPoint delta;
        bool consumed;
        int step;
    };
    // A wheel notch is 120 in Qt. 360 gives three slices, -250 gives two with the rest dropped,
    // and -30, less than a notch, still moves by one. A purely horizontal turn is not consumed.
    for (const Case& c : {Case{QPoint(0, 360), true, 3}, Case{QPoint(0, -30), true, -1}, Case{QPoint(120, 0), false, 0},
                          Case{QPoint(0, -250), true, -2}}) {
        // Back to slice 10 for each case, so the steps do not add up.
        controller->setCurrentSlice(10);
        EXPECT_EQ(c.consumed, tool->onMouseWheel(QPoint(50, 50), c.delta));
        EXPECT_EQ(10 + c.step, controller->getCurrentSlice()) << c.delta.x() << ", " << c.delta.y();
    }
}

// Follows one right drag from press to release: the press clears the hovering but keeps the
// selection, the move changes the filter, and the release leads to a single usage report.
TEST_F(SliceToolsFixture, ARightDragChangesBrightnessAndContrastAndIsReportedOnce)
{
    // The trace is put into the pool because the tool is not handed one; it is taken out again
    // further down, where the test needs it gone.
    UsageTrace::UsageTrace* trace = new UsageTrace::UsageTrace(QStringLiteral("test"), nullptr);
    Core::ObjectsPool::getInstance().add(Core::ObjectsPool::Entry(trace, trace),
                                         QStringLiteral("UsageTrace::UsageTrace"), true);
    // The screen set here must come back as the Screen tag of the feature report.
    trace->logScreen(QStringLiteral("Planning"));
    UsageAnalyticsRecorder recorder;

    environment.selection->select(document.upper.implant);
    environment.hovering->select(document.upper.implant);
    EXPECT_TRUE(tool->onMousePressed(QPoint(200, 150), Qt::RightButton, Qt::RightButton, Qt::NoModifier));
    EXPECT_FALSE(environment.hovering->getSelectedObject());
    EXPECT_EQ(document.upper.implant, environment.selection->getSelectedObject());
    EXPECT_TRUE(qobject_cast<ViewPanes::View2d::View2dBrightnessContrastTool*>(tool->getTemporaryTool()));

    // A quarter of the width to the right, a quarter of the height up.
    EXPECT_TRUE(tool->onMouseMoved(QPoint(300, 75), Qt::RightButton, Qt::NoModifier));
    const auto* filter = controller->getBrightnessContrastFilter();
    // The drag covers 100 of 400 in width and 75 of 300 in height. A quarter of either side gives
    // 0.5, so a full side would stand for 2.
    EXPECT_NEAR(0.5, filter->getBrightness(), 1e-9);
    EXPECT_NEAR(0.5, filter->getContrast(), 1e-9);

    const int movesBefore = moves.moves;
    // The release ends the drag and drops the temporary tool, yet it is passed on as not consumed.
    EXPECT_FALSE(tool->onMouseReleased(QPoint(300, 75), Qt::RightButton, Qt::NoButton, Qt::NoModifier));
    EXPECT_FALSE(tool->getTemporaryTool());
    // The synthetic move is posted, not sent, so it arrives only when the event loop runs.
    QCoreApplication::processEvents();
    EXPECT_EQ(movesBefore + 1, moves.moves);

    int features = 0;
    for (const UsageAnalyticsCall& call : recorder.calls()) {
        // Other kinds of calls may be recorded as well; just the feature reports have to number
        // one.
        if (call.function != QStringLiteral("logFeature"))
            continue;
        ++features;
        EXPECT_EQ(QStringList{QStringLiteral("Change Brightness/Contrast")}, call.arguments.mid(0, 1));
        EXPECT_EQ(QStringLiteral("Planning"), call.tags.value(QStringLiteral("Screen")));
    }
    EXPECT_EQ(1, features);
    Core::ObjectsPool::getInstance().erase(trace);

    // After the module stopped the inert instance takes the report and records nothing.
    recorder.clear();
    EXPECT_TRUE(tool->onMousePressed(QPoint(200, 150), Qt::RightButton, Qt::RightButton, Qt::NoModifier));
    // Destroys the tool in the middle of a drag, with its temporary tool still active, which also
    // ends the drag.
    tool.reset();
    EXPECT_TRUE(recorder.calls().empty());
}

// The whole state of buttons and modifiers decides. Ctrl with Shift, or both buttons at once,
// selects no tool, and the press is then not consumed.
TEST_F(SliceToolsFixture, PressesChooseTheTemporaryTool)
{
    struct Case
    {
        Qt::MouseButtons buttons;
        Qt::KeyboardModifiers modifiers;
        const char* tool;
    };
    const Case cases[] = {
        {Qt::RightButton, Qt::ControlModifier, "ViewPanes::View2d::View2dZoomingTool"},
        {Qt::RightButton, Qt::ShiftModifier, "ViewPanes::View2d::View2dPanningTool"},
        {Qt::LeftButton, Qt::ControlModifier, "ViewPanes::View2d::View2dPanningTool"},
        {Qt::RightButton, Qt::ControlModifier | Qt::ShiftModifier, nullptr},
        {Qt::LeftButton | Qt::RightButton, Qt::NoModifier, nullptr},
    };
    for (const Case& c : cases) {
        // Start from a temporary tool of another press: a press that makes none destroys it.
        ASSERT_TRUE(tool->onMousePressed(QPoint(10, 10), Qt::RightButton, Qt::RightButton, Qt::NoModifier));
        // The button that caused the event has to be one of those held down. With both held, the
        // left one is taken as the button just pressed.
        const Qt::MouseButton button = (c.buttons & Qt::LeftButton) ? Qt::LeftButton : Qt::RightButton;
        EXPECT_EQ(c.tool != nullptr, tool->onMousePressed(QPoint(10, 10), button, c.buttons, c.modifiers));
        if (c.tool)
            EXPECT_STREQ(c.tool, tool->getTemporaryTool()->metaObject()->className());
        else
            EXPECT_FALSE(tool->getTemporaryTool());
    }
    // A plain left press leaves the pane's other tools to act.
    tool->onMouseReleased(QPoint(10, 10), Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
    EXPECT_FALSE(tool->onMousePressed(QPoint(10, 10), Qt::LeftButton, Qt::LeftButton, Qt::NoModifier));
}

// Moving up from the press point zooms in and moving down zooms out. Back at the start, zoom and
// pan must be what they were.
TEST_F(SliceToolsFixture, AZoomDragMovedBackRestoresZoomAndPan)
{
    // Uneven starting values, so a reset to zoom 1 and no pan would not pass as a restored view.
    manipulator().setTransform(View2dManipulator::Transform(12, -7, 1.5));
    const View2dManipulator::Transform start = manipulator().getTransform();
    QCursor::setPos(widget.mapToGlobal(QPoint(180, 200)));
    ASSERT_TRUE(tool->onMousePressed(QPoint(180, 200), Qt::RightButton, Qt::RightButton, Qt::ControlModifier));
    EXPECT_TRUE(tool->onMouseMoved(QPoint(180, 150), Qt::RightButton, Qt::ControlModifier));
    EXPECT_GT(manipulator().getZoom(), start.zoom);
    EXPECT_TRUE(tool->onMouseMoved(QPoint(180, 260), Qt::RightButton, Qt::ControlModifier));
    EXPECT_LT(manipulator().getZoom(), start.zoom);
    EXPECT_TRUE(tool->onMouseMoved(QPoint(180, 200), Qt::RightButton, Qt::ControlModifier));
    // Exact equality on purpose: a drag that added up its steps would be prone to leave a rounding
    // error here.
    EXPECT_EQ(start.zoom, manipulator().getZoom());
    EXPECT_EQ(start.pan, manipulator().getPan());
    // A move without buttons ends the drag and drops the tool.
    EXPECT_FALSE(tool->onMouseMoved(QPoint(180, 200), Qt::NoButton, Qt::NoModifier));
    EXPECT_FALSE(tool->getTemporaryTool());
}

TEST_F(SliceToolsFixture, APanDragFollowsThePointer)
{
    manipulator().setTransform(View2dManipulator::Transform(0, 0, 2.0));
    QCursor::setPos(widget.mapToGlobal(QPoint(100, 100)));
    ASSERT_TRUE(tool->onMousePressed(QPoint(100, 100), Qt::RightButton, Qt::RightButton, Qt::ShiftModifier));
    EXPECT_TRUE(tool->onMouseMoved(QPoint(130, 80), Qt::RightButton, Qt::ShiftModifier));
    // The pointer went from (100, 100) to (130, 80), and the pan equals that distance in widget
    // pixels. It is not divided by the zoom of 2, so the picture stays under the pointer.
    EXPECT_EQ(QPointF(30, -20), manipulator().getPan());
}

using SliceToolsDeathTest = SliceToolsFixture;

// The fixture has a second name because GoogleTest runs suites whose names end in DeathTest before
// the others.
TEST_F(SliceToolsDeathTest, StartingADragToolWithoutAWidgetIsFatal)
{
    // This controller has slices to show but no widget, so the missing widget is the one condition
    // under test.
    AxialViewController detached;
    detached.setSliceSet(VekComponents::SliceSetFactory::createAxial(document.scan->getImageBlock(),
                                                                     document.scan->getPhysicalOrigin(), 0.0, false));
    ViewPanes::View2d::View2dPanningTool panning(detached);
    // The statement runs in a child process that has to die with this message on its error output;
    // the test process itself goes on.
    EXPECT_DEATH(panning.setActive(true), "View2dPanningTool: start to work without view widget!");
}

} // namespace

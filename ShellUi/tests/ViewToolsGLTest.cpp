/*
 * Checks which tools the controllers of the slice view and the 3D view put on their Permanent,
 * Ordinary and Creation levels. Each fixture builds a view, a toolbar controller and then the
 * tools controller made from both, and takes them down in the opposite order after detaching the
 * widget. The tests act by direct calls, by toggling the window's create-measurement action, or by
 * emitting the widget's key signals. Recording tools write what reaches them to a journal, which
 * the tests read back.
 */
#include "ShellUi/LeftToolbarController.h"
#include "ShellUi/MainWindow.h"
#include "ShellUi/View2dToolsController.h"
#include "ShellUi/View3dToolsController.h"

#include "WorkspaceTestEnvironment.h"

#include "Model/Dom/DistanceMeasurement2D.h"
#include "Model/Dom/DistanceMeasurement3D.h"
#include "VekComponents/ViewManipulator.h"
#include "ViewPanes/View2d/View2dController.h"
#include "ViewPanes/View2d/View2dPanningTool.h"
#include "ViewPanes/View2d/View2dPermanentTool.h"
#include "ViewPanes/View2d/View2dSelectionTool.h"
#include "ViewPanes/View2d/View2dZoomingTool.h"
#include "ViewPanes/View3d/View3dController.h"
#include "ViewPanes/View3d/View3dPermanentTool.h"
#include "ViewPanes/ViewForbiddingTool.h"
#include "ViewPanes/ViewWidget.h"
#include "vek/math3d/Frame.h"

#include "testsupport/LogCapture4cplus.h"

#include <QAction>

#include <gtest/gtest.h>

#include <memory>

namespace {

using ShellUi::LeftToolbarController;
using ShellUi::ViewToolsController;

// The slice view's own tools, on a slice view without slices.
class View2dToolsControllerTest : public testing::Test
{
protected:
    void SetUp() override
    {
        view = std::make_unique<ViewPanes::View2d::View2dController>(vantorel::SliceSetType::Axial);
        toolbar = std::make_unique<LeftToolbarController>();
        tools = std::make_unique<ShellUi::View2dToolsController>(*view, *toolbar);
        // The widget is attached once the tools controller exists, so every slice view test starts
        // with a connected view. The 3D fixture leaves this step to its tests.
        view->setViewWidget(&widget);
    }
    void TearDown() override
    {
        // The view lets go of the widget while the tools controller still exists. The resets then
        // run from the dependent object to the ones it was built from.
        view->setViewWidget(nullptr);
        tools.reset();
        toolbar.reset();
        view.reset();
    }

    // Members are destroyed in reverse order, so the services, the journal and the widget outlive
    // the view and the tools that use them.
    ShellUiTest::WorkspaceServices services;
    ShellUiTest::ToolJournal journal;
    ViewPanes::ViewWidget widget;
    std::unique_ptr<ViewPanes::View2d::View2dController> view;
    std::unique_ptr<LeftToolbarController> toolbar;
    std::unique_ptr<ShellUi::View2dToolsController> tools;
};

TEST_F(View2dToolsControllerTest, ThePermanentAndOrdinaryToolsAreTheSliceViewsOwn)
{
    // The cast gives null both for an empty level and for a tool of another class, so one check
    // covers the two.
    EXPECT_TRUE(
        dynamic_cast<ViewPanes::View2d::View2dPermanentTool*>(tools->getTool(ViewToolsController::Permanent).get()));
    EXPECT_FALSE(tools->getTool(ViewToolsController::Ordinary)) << "set when the view is placed";
    struct Case
    {
        LeftToolbarController::ToolType type;
        std::function<bool(ViewPanes::ViewTool*)> isExpected;
    };
    // Rotation has no tool of its own in a slice view: the selection tool is expected in its
    // place, just as for Selection.
    const Case cases[] = {
        {LeftToolbarController::Panning,
         [](ViewPanes::ViewTool* tool) { return dynamic_cast<ViewPanes::View2d::View2dPanningTool*>(tool); }},
        {LeftToolbarController::Zooming,
         [](ViewPanes::ViewTool* tool) { return dynamic_cast<ViewPanes::View2d::View2dZoomingTool*>(tool); }},
        {LeftToolbarController::Rotation,
         [](ViewPanes::ViewTool* tool) { return dynamic_cast<ViewPanes::View2d::View2dSelectionTool*>(tool); }},
        {LeftToolbarController::Selection,
         [](ViewPanes::ViewTool* tool) { return dynamic_cast<ViewPanes::View2d::View2dSelectionTool*>(tool); }},
    };
    for (const Case& c : cases) {
        // A new capture for each case keeps the message logged for Rotation from being found again
        // in the Selection case that follows it.
        TestSupport::LogCapture4cplus log;
        tools->setOrdinaryTool(c.type);
        EXPECT_TRUE(c.isExpected(tools->getTool(ViewToolsController::Ordinary).get())) << c.type;
        // Comparing two booleans checks both directions: the message must appear for Rotation,
        // which is type 2, and must be absent for the other three types.
        EXPECT_EQ(log.contains("View2dToolsController: requested creation of unsupported tool type 2"),
                  c.type == LeftToolbarController::Rotation)
            << c.type;
        // The toolbar follows the requested type, not the tool created. After a Rotation request
        // it reports Rotation although the level holds a selection tool.
        EXPECT_EQ(toolbar->getCurrentTool(), c.type);
    }
}

TEST_F(View2dToolsControllerTest, AMissingCreationToolIsLoggedAndLeavesTheLevelEmpty)
{
    TestSupport::LogCapture4cplus log;
    // Checking the action is what requests a creation tool. This test has registered no factory
    // for DistanceMeasurement2D yet, so the request fails.
    services.published.window.getCreateMeasurementAction()->setChecked(true);
    EXPECT_FALSE(tools->getTool(ViewToolsController::Creation));
    EXPECT_TRUE(log.contains("View2dToolsController: cannot create DistanceMeasurement2D creation tool."));
    // The action has to be unchecked before the next try, because setting a checked QAction to
    // checked again emits no signal and would request nothing.
    services.published.window.getCreateMeasurementAction()->setChecked(false);

    // Factories are found by the class name of the measurement they create. The factory receives
    // the view controller that the new tool will serve.
    services.creationTools.registerTool(
        Model::Dom::DistanceMeasurement2D::staticMetaObject.className(), [this](ViewPanes::ViewController& controller) {
            return ShellUiTest::recordingTool(controller, QStringLiteral("creation"), journal);
        });
    services.published.window.getCreateMeasurementAction()->setChecked(true);
    ASSERT_TRUE(tools->getTool(ViewToolsController::Creation));
    // Comparing addresses shows that the factory was handed this fixture's view and not some other
    // controller.
    EXPECT_EQ(&tools->getTool(ViewToolsController::Creation)->getViewController(), view.get());
    EXPECT_TRUE(journal.contains(QStringLiteral("creation:activated")));
}

} // namespace

namespace {

using Orientation = VekComponents::ViewManipulator::PredefinedOrientation;

// The 3D view's tools over a 3D view of an empty planning.
class View3dToolsControllerTest : public testing::Test
{
protected:
    // No widget is attached here, since the first attachment is itself what one of the tests
    // examines.
    void SetUp() override
    {
        view = std::make_unique<ViewPanes::View3d::View3dController>(nullptr);
        toolbar = std::make_unique<LeftToolbarController>();
        tools = std::make_unique<ShellUi::View3dToolsController>(*view, *toolbar);
        widget.resize(400, 300);
    }
    void TearDown() override
    {
        view->setViewWidget(nullptr);
        tools.reset();
        toolbar.reset();
        view.reset();
    }
    // Reads the orientation from the view's manipulator, so the tests see the state the view
    // really has and not what the tools controller was asked for.
    Orientation orientation() const { return view->getViewManipulator()->getPredefinedOrientation(); }

    ShellUiTest::WorkspaceServices services;
    ShellUiTest::ToolJournal journal;
    ViewPanes::ViewWidget widget;
    std::unique_ptr<ViewPanes::View3d::View3dController> view;
    std::unique_ptr<LeftToolbarController> toolbar;
    std::unique_ptr<ShellUi::View3dToolsController> tools;
};

TEST_F(View3dToolsControllerTest, TheFirstOrientationIsAppliedOnTheFirstConnectionOnly)
{
    EXPECT_TRUE(
        dynamic_cast<ViewPanes::View3d::View3dPermanentTool*>(tools->getTool(ViewToolsController::Permanent).get()));
    view->setViewWidget(&widget);
    EXPECT_EQ(orientation(), VekComponents::ViewManipulator::Overview);
    // Top differs from the initial Overview, so applying the initial orientation again on the
    // second attachment would be noticed.
    tools->applyPredefinedOrientation(VekComponents::ViewManipulator::Top);
    view->setViewWidget(nullptr);
    view->setViewWidget(&widget);
    EXPECT_EQ(orientation(), VekComponents::ViewManipulator::Top);
}

TEST_F(View3dToolsControllerTest, SpaceStepsThroughTheOrientationsAndOtherSpacesReachTheTools)
{
    view->setViewWidget(&widget);
    // A recording tool on the Ordinary level shows whether a key press got past the controller.
    tools->setTool(ShellUiTest::recordingTool(*view, QStringLiteral("ordinary"), journal),
                   ViewToolsController::Ordinary);
    // Bottom has the value 6, the last one, so the next step forward must wrap to Overview at 0
    // and a step back must return to 6.
    tools->applyPredefinedOrientation(VekComponents::ViewManipulator::Bottom);
    // Installing a tool can leave entries such as an activation, so the journal is emptied to hold
    // only what the keys cause.
    journal.clear();
    emit widget.keyPressed(Qt::Key_Space, Qt::NoModifier);
    EXPECT_EQ(orientation(), VekComponents::ViewManipulator::Overview) << "6 wraps to 0";
    emit widget.keyPressed(Qt::Key_Space, Qt::ShiftModifier);
    EXPECT_EQ(orientation(), VekComponents::ViewManipulator::Bottom) << "0 wraps to 6";
    EXPECT_TRUE(journal.isEmpty()) << "handled before any tool";
    // With Control held, Space is no orientation key: the view stays at Bottom and the ordinary
    // tool receives exactly one key entry.
    emit widget.keyPressed(Qt::Key_Space, Qt::ControlModifier);
    EXPECT_EQ(orientation(), VekComponents::ViewManipulator::Bottom);
    EXPECT_EQ(journal, QStringList{QStringLiteral("ordinary:key")});
}

TEST_F(View3dToolsControllerTest, TheClippedViewForbidsMeasuring)
{
    // With a factory registered, a forbidding tool further down can only be due to clipping and
    // not to a missing creation tool.
    services.creationTools.registerTool(
        Model::Dom::DistanceMeasurement3D::staticMetaObject.className(), [this](ViewPanes::ViewController& controller) {
            return ShellUiTest::recordingTool(controller, QStringLiteral("creation"), journal);
        });
    view->setViewWidget(&widget);
    services.published.window.getCreateMeasurementAction()->setChecked(true);
    EXPECT_TRUE(journal.contains(QStringLiteral("creation:activated")));
    // Unchecking makes the later check a real change of state, so that a tool is requested anew
    // with clipping active.
    services.published.window.getCreateMeasurementAction()->setChecked(false);

    const vek::Frame<double> frame(vek::Point<double, 3>(0, 0, 0), vek::Vector<double, 3>(1, 0, 0),
                                   vek::Vector<double, 3>(0, 1, 0), 50.0, 50.0);
    view->setClippingFrame(&frame, nullptr);
    ASSERT_TRUE(view->isClippingActive());
    services.published.window.getCreateMeasurementAction()->setChecked(true);
    auto* forbidding =
        dynamic_cast<ViewPanes::ViewForbiddingTool*>(tools->getTool(ViewToolsController::Creation).get());
    // This must stop the test on null, because the pointer is dereferenced right after.
    ASSERT_NE(forbidding, nullptr);
    EXPECT_TRUE(forbidding->onMousePressed(QPoint(1, 1), Qt::LeftButton, Qt::LeftButton, Qt::NoModifier));
    // Qt reports BitmapCursor for a cursor made from an image, so this tells it apart from the
    // standard shapes.
    EXPECT_EQ(forbidding->getCursor().shape(), Qt::BitmapCursor);
}

} // namespace

#include "ShellUi/LeftToolbarController.h"
#include "ShellUi/MainWindow.h"
#include "ShellUi/View2dToolsController.h"

#include "WorkspaceTestEnvironment.h"

#include "Model/Dom/DistanceMeasurement2D.h"
#include "ViewPanes/View2d/View2dController.h"
#include "ViewPanes/View2d/View2dPanningTool.h"
#include "ViewPanes/View2d/View2dPermanentTool.h"
#include "ViewPanes/View2d/View2dSelectionTool.h"
#include "ViewPanes/View2d/View2dZoomingTool.h"
#include "ViewPanes/ViewWidget.h"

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
        view->setViewWidget(&widget);
    }
    void TearDown() override
    {
        view->setViewWidget(nullptr);
        tools.reset();
        toolbar.reset();
        view.reset();
    }

    ShellUiTest::WorkspaceServices services;
    ShellUiTest::ToolJournal journal;
    ViewPanes::ViewWidget widget;
    std::unique_ptr<ViewPanes::View2d::View2dController> view;
    std::unique_ptr<LeftToolbarController> toolbar;
    std::unique_ptr<ShellUi::View2dToolsController> tools;
};

TEST_F(View2dToolsControllerTest, ThePermanentAndOrdinaryToolsAreTheSliceViewsOwn)
{
    EXPECT_TRUE(
        dynamic_cast<ViewPanes::View2d::View2dPermanentTool*>(tools->getTool(ViewToolsController::Permanent).get()));
    EXPECT_FALSE(tools->getTool(ViewToolsController::Ordinary)) << "set when the view is placed";
    struct Case
    {
        LeftToolbarController::ToolType type;
        std::function<bool(ViewPanes::ViewTool*)> isExpected;
    };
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
        TestSupport::LogCapture4cplus log;
        tools->setOrdinaryTool(c.type);
        EXPECT_TRUE(c.isExpected(tools->getTool(ViewToolsController::Ordinary).get())) << c.type;
        EXPECT_EQ(log.contains("View2dToolsController: requested creation of unsupported tool type 2"),
                  c.type == LeftToolbarController::Rotation)
            << c.type;
        EXPECT_EQ(toolbar->getCurrentTool(), c.type);
    }
}

TEST_F(View2dToolsControllerTest, AMissingCreationToolIsLoggedAndLeavesTheLevelEmpty)
{
    TestSupport::LogCapture4cplus log;
    services.published.window.getCreateMeasurementAction()->setChecked(true);
    EXPECT_FALSE(tools->getTool(ViewToolsController::Creation));
    EXPECT_TRUE(log.contains("View2dToolsController: cannot create DistanceMeasurement2D creation tool."));
    services.published.window.getCreateMeasurementAction()->setChecked(false);

    services.creationTools.registerTool(
        Model::Dom::DistanceMeasurement2D::staticMetaObject.className(), [this](ViewPanes::ViewController& controller) {
            return ShellUiTest::recordingTool(controller, QStringLiteral("creation"), journal);
        });
    services.published.window.getCreateMeasurementAction()->setChecked(true);
    ASSERT_TRUE(tools->getTool(ViewToolsController::Creation));
    EXPECT_EQ(&tools->getTool(ViewToolsController::Creation)->getViewController(), view.get());
    EXPECT_TRUE(journal.contains(QStringLiteral("creation:activated")));
}

} // namespace

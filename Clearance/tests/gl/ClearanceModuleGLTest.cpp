#include "Clearance/ClearanceModule.h"
#include "Clearance/Collision.h"
#include "Clearance/SidePanelCollisionWidget.h"

#include "Clearance/SafetyZone.h"
#include "Core/ObjectsPool.h"
#include "Core/Progress.h"
#include "Loading/Loading.h"
#include "Model/Document.h"
#include "Model/Dom/Implant.h"
#include "Saving/Saver.h"
#include "ShellUi/ClippingModeWidget.h"
#include "ShellUi/DocumentController.h"
#include "ShellUi/DocumentUiController.h"
#include "ShellUi/MainController.h"
#include "ShellUi/MainWindow.h"
#include "ShellUi/SidePanel/SidePanelGroupWidget.h"
#include "ShellUi/SidePanel/SidePanelWidget.h"
#include "ShellUi/tests/ShellHarness.h"
#include "ViewPanes/Overlay/HighlightGroupDescription.h"
#include "ViewPanes/Overlay/ObjectOverlayItem.h"
#include "ViewPanes/View2d/AxialViewController.h"
#include "ViewPanes/View2d/CrossSectionalViewController.h"
#include "ViewPanes/View2d/Overlay2dPresenterManager.h"
#include "ViewPanes/View3d/Scene3dPresenterManager.h"
#include "ViewPanes/View3d/Scene3dSurfacePresenter.h"
#include "ViewPanes/View3d/View3dController.h"
#include "testsupport/EventLoop.h"
#include "testsupport/LogCapture4cplus.h"
#include "vek/gfx/HighlightGroupDescription.h"
#include "vek/gfx/scenegraph/Geometry.h"

#include <QAbstractButton>
#include <QImage>
#include <QPointer>
#include <QSignalSpy>
#include <QToolButton>

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace ClearanceGLTest {
namespace {

using ShellUi::SidePanelGroupWidget;

// A copy of the small sample whose second implant (by id) stands where its first one stands, saved by the
// project's own saver before the shell starts.
QString overlappingSample(const ShellUiTest::ShellHarness& shell)
{
    const QString path = shell.copySample(QStringLiteral("overlapping.vantorel"));
    Model::Document scratch;
    auto& pool = Core::ObjectsPool::getInstance();
    pool.add(&scratch, QStringLiteral("Model::Document"), false);
    EXPECT_TRUE(Loading::load(path, scratch, std::make_shared<Core::Progress>(true)));
    std::vector<std::shared_ptr<Model::Dom::Implant>> implants;
    for (const auto& implant : scratch.getIndex().findAll<Model::Dom::Implant>())
        implants.push_back(implant);
    std::sort(implants.begin(), implants.end(), [](const auto& a, const auto& b) { return a->getId() < b->getId(); });
    EXPECT_GE(implants.size(), 2u);
    if (implants.size() >= 2)
        implants[1]->setTransform(implants[0]->getTransform());
    Saving::Saver saver;
    EXPECT_TRUE(saver.save(path, scratch, std::make_shared<Core::Progress>(true)));
    scratch.setClosing();
    scratch.setClosed();
    pool.erase(&scratch);
    return path;
}

// The shell of the application with the clearance module started after it, as the flavours add it.
class ClearanceModuleGLTest : public ::testing::Test
{
protected:
    ClearanceModuleGLTest()
    {
        sample = overlappingSample(shell);
        EXPECT_TRUE(shell.load({QStringLiteral("-f"), QStringLiteral("Editor")}));
        bool started = false;
        module->onStart([&started](bool success) { started = success; });
        EXPECT_TRUE(started);
    }
    ~ClearanceModuleGLTest() override
    {
        if (shell.document().isOpened())
            close();
        if (module) {
            module->onStop();
            module.reset();
        }
    }

    bool open(const QString& path) { return shell.openDocument(path); }
    bool close() { return shell.closeDocument(); }

    SidePanelGroupWidget* collisionsGroup() const
    {
        return shell.window().getSidePanel()->findChild<SidePanelGroupWidget*>(QStringLiteral("collisions_group"));
    }
    std::vector<Clearance::SidePanelCollisionWidget*> rows() const
    {
        std::vector<Clearance::SidePanelCollisionWidget*> found;
        if (SidePanelGroupWidget* group = collisionsGroup())
            for (QWidget* item : group->getItems())
                found.push_back(qobject_cast<Clearance::SidePanelCollisionWidget*>(item));
        return found;
    }

    ShellUiTest::ShellHarness shell;
    QString sample;
    std::unique_ptr<ClearanceModule> module = std::make_unique<ClearanceModule>();
};

TEST_F(ClearanceModuleGLTest, APlanningGetsItsCollisionsListedAndTakesThemAlongWhenItCloses)
{
    EXPECT_EQ(collisionsGroup(), nullptr) << "nothing while no planning is open";
    ASSERT_TRUE(open(sample));
    const std::vector<Clearance::SidePanelCollisionWidget*> listed = rows();
    ASSERT_EQ(listed.size(), 1u);
    const QString label = listed[0]->getName();
    EXPECT_TRUE(label.contains(QStringLiteral(" is too close to "))) << label.toStdString();
    EXPECT_EQ(shell.window().getSidePanel()->getGroups().first(), collisionsGroup());
    const std::weak_ptr<Clearance::Collision> first = listed[0]->getCollision();

    // Hovered and visible while the planning closes: the highlighting is empty when it goes.
    first.lock()->setHovered(true);
    QPointer<SidePanelGroupWidget> group(collisionsGroup());
    ASSERT_TRUE(close());
    EXPECT_TRUE(group.isNull());
    EXPECT_TRUE(first.expired()) << "the index, the detector and the rows are gone";

    ASSERT_TRUE(open(sample));
    ASSERT_EQ(rows().size(), 1u);
    EXPECT_EQ(rows()[0]->getName(), label);
    EXPECT_TRUE(first.expired()) << "a new index";
}

// The slice views draw the colliding zones' contours instead of the red highlight; hovering the row outlines both
// implants in orange there.
TEST_F(ClearanceModuleGLTest, TheSliceViewsShowTheZonesAndTheHoveredHighlight)
{
    ASSERT_TRUE(open(sample));
    ASSERT_EQ(rows().size(), 1u);
    const std::shared_ptr<Clearance::Collision> collision = rows()[0]->getCollision().lock();
    const auto firstZone = collision->getCollidedZones().first.lock();
    const auto secondZone = collision->getCollidedZones().second.lock();
    const auto firstImplant = firstZone->getObject().lock();
    const auto secondImplant = secondZone->getObject().lock();
    ShellUi::DocumentUiController* ui = shell.mainController().getDocumentUiController();
    ASSERT_NE(ui, nullptr);
    std::vector<ViewPanes::View2d::View2dController*> views{ui->getAxialViewController(),
                                                            ui->getCrossSectionalViewController()};
    ASSERT_NE(views[0], nullptr);
    ASSERT_NE(views[1], nullptr);
    const auto groupsOf = [](ViewPanes::Overlay::ObjectOverlayItem* item) {
        std::vector<std::vector<int>> groups;
        for (const auto& group : item->getHighlightGroups())
            groups.push_back(
                {group->getColor().red(), group->getColor().green(), group->getColor().blue(), group->getWidth()});
        return groups;
    };
    for (ViewPanes::View2d::View2dController* view : views) {
        ViewPanes::Overlay::OverlayPresenterManager* overlay = view->getOverlayManager();
        EXPECT_NE(overlay->findPresenter(firstZone), nullptr);
        EXPECT_NE(overlay->findPresenter(secondZone), nullptr);
        ASSERT_NE(overlay->findPresenter(firstImplant), nullptr);
        EXPECT_TRUE(overlay->findPresenter(firstImplant)->getHighlightGroups().empty());
    }
    EXPECT_TRUE(firstZone->isVisible());

    collision->setHovered(true);
    for (ViewPanes::View2d::View2dController* view : views)
        for (const auto& implant : {firstImplant, secondImplant})
            EXPECT_EQ(groupsOf(view->getOverlayManager()->findPresenter(implant)),
                      (std::vector<std::vector<int>>{{253, 87, 0, 3}}));
    // The slice view the page shows, for a person to look at.
    for (ViewPanes::View2d::View2dController* view : views)
        if (view->getViewWidget()) {
            EXPECT_TRUE(view->exportToImage(QStringLiteral(CLEARANCE_TEST_OUTPUT_DIR "/ClearanceGL-module-slice.png")));
            break;
        }
}

TEST_F(ClearanceModuleGLTest, RestartingChangesNothingAndAfterStoppingPlanningsPassBy)
{
    TestSupport::LogCapture4cplus log;
    bool restarted = false;
    module->onRestart([&restarted](bool success) { restarted = success; });
    EXPECT_TRUE(restarted);
    ASSERT_TRUE(open(sample));
    EXPECT_EQ(rows().size(), 1u);
    ASSERT_TRUE(close());

    module->onStop();
    ASSERT_TRUE(open(sample));
    EXPECT_EQ(collisionsGroup(), nullptr);
    ASSERT_TRUE(close());
    module.reset();

    std::vector<std::string> words;
    for (const auto& line : log.lines())
        if (line.message.rfind("ClearanceModule: ", 0) == 0)
            words.push_back(line.message);
    EXPECT_EQ(words, (std::vector<std::string>{"ClearanceModule: restarting.", "ClearanceModule: restarted.",
                                               "ClearanceModule: stopping.", "ClearanceModule: stopped."}));
}

TEST(ClearanceModuleStart, TheModuleLogsItsStartAndAnEmptyFinishedFunctionThrows)
{
    ShellUiTest::ShellHarness shell;
    ASSERT_TRUE(shell.load({QStringLiteral("-f"), QStringLiteral("Editor")}));
    TestSupport::LogCapture4cplus log;
    ClearanceModule module;
    EXPECT_THROW(module.onStart(Core::FinishedFunction()), std::bad_function_call);
    EXPECT_TRUE(log.contains("ClearanceModule: starting."));
    EXPECT_TRUE(log.contains("ClearanceModule: started."));
    EXPECT_THROW(module.onRestart(Core::FinishedFunction()), std::bad_function_call);
    module.onStop();
}

// Clipped when the planning opens (the clipping mode is chosen before the module hears of the planning): the red
// halos of the 3D scene stay off while the 3D view is clipped and follow each change of its clipping.
TEST(ClearanceModuleClipping, VisibleHighlightingInThe3dSceneFollowsTheClipping)
{
    ShellUiTest::ShellHarness shell;
    const QString path = overlappingSample(shell);
    ASSERT_TRUE(shell.load({QStringLiteral("-f"), QStringLiteral("Editor")}));
    ShellUi::ClippingModeWidget* clipping = shell.window().getClippingModeWidget();
    QObject::connect(&shell.document(), &Model::Document::opened, clipping, [&shell, clipping] {
        ASSERT_NE(shell.mainController().getDocumentUiController(), nullptr);
        clipping->getAxialClippingModeButton()->click();
    });
    ClearanceModule module;
    module.onStart([](bool) {});
    QSignalSpy finished(&shell.documentController(), &ShellUi::DocumentController::operationFinished);
    ASSERT_TRUE(shell.documentController().openDocumentFromFile(path));
    ASSERT_TRUE(TestSupport::runEventLoopUntil([&] { return !finished.isEmpty(); }, 60000));
    QObject::disconnect(&shell.document(), &Model::Document::opened, clipping, nullptr);

    ShellUi::DocumentUiController* ui = shell.mainController().getDocumentUiController();
    ASSERT_NE(ui, nullptr);
    ViewPanes::View3d::View3dController* view3d = ui->getView3dController();
    ASSERT_NE(view3d, nullptr);
    ASSERT_TRUE(view3d->isClippingActive());
    auto* group = shell.window().getSidePanel()->findChild<SidePanelGroupWidget*>(QStringLiteral("collisions_group"));
    ASSERT_NE(group, nullptr);
    ASSERT_EQ(group->getItems().size(), 1);
    const auto collision =
        qobject_cast<Clearance::SidePanelCollisionWidget*>(group->getItems().first())->getCollision().lock();
    const auto implant = collision->getCollidedZones().first.lock()->getObject().lock();
    const auto redHalo = [&] {
        ViewPanes::View3d::Scene3dSurfacePresenter* presenter =
            view3d->getScene3dPresenterManager()->findPresenter(implant);
        EXPECT_NE(presenter, nullptr);
        for (const auto& geometry : presenter->getRenderGeometry())
            for (const auto& halo : geometry->GetHighlightGroups())
                if (halo->GetHighlightRadius() == 4)
                    return true;
        return false;
    };
    EXPECT_FALSE(redHalo());

    clipping->getAxialClippingModeButton()->click();
    ASSERT_TRUE(TestSupport::runEventLoopUntil([&] { return !view3d->isClippingActive(); }));
    EXPECT_TRUE(redHalo());
    clipping->getAxialClippingModeButton()->click();
    ASSERT_TRUE(TestSupport::runEventLoopUntil([&] { return view3d->isClippingActive(); }));
    EXPECT_FALSE(redHalo());

    QSignalSpy closed(&shell.documentController(), &ShellUi::DocumentController::operationFinished);
    ASSERT_TRUE(shell.documentController().closeDocument());
    ASSERT_TRUE(TestSupport::runEventLoopUntil([&] { return !closed.isEmpty(); }, 60000));
    module.onStop();
}

// The shell stopped first, with a planning still open: the module's list has nothing left to remove.
TEST(ClearanceModuleEnd, DestroyedWithAPlanningOpenAfterTheMainWindowWent)
{
    auto shell = std::make_unique<ShellUiTest::ShellHarness>();
    const QString path = overlappingSample(*shell);
    ASSERT_TRUE(shell->load({QStringLiteral("-f"), QStringLiteral("Editor")}));
    auto module = std::make_unique<ClearanceModule>();
    module->onStart([](bool) {});
    QSignalSpy finished(&shell->documentController(), &ShellUi::DocumentController::operationFinished);
    ASSERT_TRUE(shell->documentController().openDocumentFromFile(path));
    ASSERT_TRUE(TestSupport::runEventLoopUntil([&] { return !finished.isEmpty(); }, 60000));
    module->onStop();
    shell->unload();
    module.reset();
    shell.reset();
}

} // namespace
} // namespace ClearanceGLTest

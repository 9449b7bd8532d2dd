/*
 * Drives the controller of the document page through a real main window, over a loaded sample
 * planning, and checks what its views and widgets do. The fixture copies the sample, loads it into
 * the shared document, lets the test alter it, and builds the controller once the document counts
 * as opened. Tests then trigger layout actions, buttons, sliders and scroll bars and read the
 * outcome from widgets, view controllers, log lines and recorded analytics calls. Document, object
 * index and undo manager are shared services, and a document has to be closed before its
 * controller is destroyed. Later tests grab the window and count pixels, to judge what is really
 * drawn.
 */
#include "ShellUi/ClippingModeWidget.h"
#include "ShellUi/CustomSlider.h"
#include "ShellUi/DocumentUiController.h"
#include "ShellUi/LeftToolbarController.h"
#include "ShellUi/MainWindow.h"
#include "ShellUi/ProgressWidget.h"
#include "ShellUi/SidePanel/SidePanelController.h"
#include "ShellUi/SidePanel/SidePanelGroupWidget.h"
#include "ShellUi/SidePanel/SidePanelWidget.h"
#include "ShellUi/ViewPresetsController.h"

#include "WorkspaceTestEnvironment.h"

#include "Actions/ActionsModule.h"
#include "Actions/UndoManager.h"
#include "Loading/Loading.h"
#include "UsageAnalytics/UsageAnalyticsRecorder.h"
#include "UsageTrace/UsageTrace.h"
#include "VekComponents/SliceSet.h"
#include "VekComponents/ViewManipulator.h"
#include "ViewPanes/View2d/AxialViewController.h"
#include "ViewPanes/View2d/BrightnessContrastFilter.h"
#include "ViewPanes/View2d/CrossSectionalViewController.h"
#include "ViewPanes/View2d/PanoramicViewController.h"
#include "ViewPanes/View2d/View2dManipulator.h"
#include "ViewPanes/View3d/ReferencePlanePresenter.h"
#include "ViewPanes/View3d/View3dController.h"
#include "ViewPanes/ViewWidget.h"
#include "vek/bitmap/CachedBitmapSource.h"

#include "Core/Progress.h"
#include "Model/Dom/DistanceMeasurement2D.h"
#include "Model/Dom/DistanceMeasurement3D.h"
#include "Model/Dom/Implant.h"
#include "Model/Dom/PanoramicCurve.h"
#include "Model/Dom/Scan.h"
#include "Model/ObjectIndex.h"
#include "Model/Selection/SelectionService.h"

#include "testsupport/DefaultLogCapture.h"
#include "testsupport/EventLoop.h"
#include "testsupport/LogCapture4cplus.h"
#include "testsupport/ModalDialogDriver.h"
#include "testsupport/PictureWait.h"
#include "testsupport/ShownText.h"
#include "testsupport/TempDir.h"
#include "testsupport/views/PublishedTaskManager.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QImage>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QScrollBar>
#include <QSignalSpy>
#include <QToolButton>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <memory>
#include <set>

namespace {

using ShellUi::DocumentUiController;

// Turns the event loop a fixed number of times, so that queued signals arrive, and then the events
// that their handlers post in turn. It waits for no condition; where something must first become
// true, the tests use runEventLoopUntil.
void settleDocumentUi()
{
    for (int round = 0; round < 5; ++round)
        QApplication::processEvents();
}

// The document page over the small sample planning, opened by the loader in this process, with the services the
// views and the controller find in the objects pool.
class DocumentUiControllerGLTest : public testing::Test
{
protected:
    // The module reports its start through a callback, and the assertion right after it relies on
    // the callback having run before onStart returns. The fixed window size gives the layouts and
    // grabs the same starting point in each test.
    void SetUp() override
    {
        bool started = false;
        actions.onStart([&started](bool success) { started = success; });
        ASSERT_TRUE(started);
        window().resize(1400, 900);
    }
    // A test may have closed its document already, so closing depends on the document's state. The
    // order matters: the document is closed, then the controller goes, and the actions module
    // stops last, while the services still exist.
    void TearDown() override
    {
        if (document().isOpened()) {
            document().setClosing();
            document().setClosed();
        }
        controller.reset();
        actions.onStop();
    }

    static Model::Document& document() { return ShellUiTest::WorkspaceServices::document(); }
    ShellUi::MainWindow& window() { return services.published.window; }
    static Model::ObjectIndex& objectIndex()
    {
        return *Core::ObjectsPool::getInstance().find<Model::ObjectIndex>(true);
    }
    static Actions::UndoManager& undoManager()
    {
        return *Core::ObjectsPool::getInstance().find<Actions::UndoManager>(true);
    }

    // Loads the sample, lets the test change the document, then opens it and builds the controller.
    void open(const std::function<void(Model::Document&)>& change = {})
    {
        // Works on a copy in the temporary folder, so the sample itself is not opened. An earlier
        // copy is removed first because copy_file fails on an existing target, and some tests open
        // the planning twice.
        const std::filesystem::path copy = folder.file("planning.vantorel");
        std::filesystem::remove(copy);
        std::filesystem::copy_file(SAMPLE_PLANNING_SMALL, copy);
        document().setOpening();
        ASSERT_TRUE(
            Loading::load(QString::fromStdString(copy.string()), document(), std::make_shared<Core::Progress>(true)));
        // The change comes after the load but before the controller is built, so the constructor
        // already meets the altered planning, for example one without a scan.
        if (change)
            change(document());
        // The object index follows the document's index through queued signals.
        for (int round = 0; round < 100 && objectIndex().size() != document().getIndex().size(); ++round)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
        // The wait above is bounded: at most 100 rounds of up to 50 ms, roughly five seconds.
        // After that the document is opened whether or not the two sizes agree.
        document().setOpened(true);
        controller = std::make_unique<DocumentUiController>();
    }

    // For tests that open a second document or watch the closing itself. TearDown then finds the
    // document no longer opened, and its own reset of the empty pointer does nothing.
    void close()
    {
        document().setClosing();
        document().setClosed();
        controller.reset();
    }

    // Meant for the change passed to open: it takes out one kind of object, so that the controller
    // is built over a planning that lacks it.
    template <class T> static void removeAll(Model::Document& planning)
    {
        for (const auto& item : planning.getIndex().findAll<T>())
            planning.getIndex().remove(item);
    }

    ViewPanes::ViewWidget* left() { return window().getLeftViewWidget(); }
    ViewPanes::ViewWidget* right() { return window().getRightViewWidget(); }

    // Members are destroyed in reverse order, so the controller goes before the folder, the task
    // manager, the actions module and the services. Anything the controller uses belongs above it.
    ShellUiTest::WorkspaceServices services;
    ActionsModule actions;
    TestSupport::PublishedTaskManager tasks;
    TestSupport::TempDir folder{"document-ui"};
    std::unique_ptr<DocumentUiController> controller;
};

// Looks at the state straight after construction, with no events run in between: the controllers
// exist, the 3D view sits on the left widget and the cross-sectional one on the right.
TEST_F(DocumentUiControllerGLTest, ThePlanningsViewsAreBuiltAndTheFirstLayoutShown)
{
    open();
    ASSERT_NE(controller->getView3dController(), nullptr);
    ASSERT_NE(controller->getAxialViewController(), nullptr);
    ASSERT_NE(controller->getCrossSectionalViewController(), nullptr);
    ASSERT_NE(controller->getPanoramicViewController(), nullptr);
    // The controllers can also be looked up by property name. An unknown name gives an invalid
    // variant and so a null pointer, which differs from the controller asserted above; renaming a
    // property therefore fails here.
    EXPECT_EQ(controller->property("axial_view_controller").value<ViewPanes::ViewController*>(),
              controller->getAxialViewController());
    EXPECT_EQ(controller->property("view3d_controller").value<ViewPanes::ViewController*>(),
              controller->getView3dController());
    EXPECT_EQ(window().getProgressWidget()->getProgressDetailsLabel()->text(), QStringLiteral("Preparing 3D scene..."));
    EXPECT_FALSE(window().getProgressWidget()->getCancelButton()->isEnabled());

    for (QAction* layout : window().getLayoutActionsProperty())
        EXPECT_TRUE(layout->isEnabled()) << layout->text().toStdString();
    EXPECT_TRUE(window().getClippingModeWidget()->getCrossSectionalClippingModeButton()->isEnabled());
    EXPECT_TRUE(window().getClippingModeWidget()->getAxialClippingModeButton()->isEnabled());
    EXPECT_EQ(controller->getView3dController()->getViewWidget(), left());
    EXPECT_EQ(controller->getCrossSectionalViewController()->getViewWidget(), right());
    EXPECT_FALSE(window().getViewsDelimiter()->isHidden());
    EXPECT_FALSE(window().getRotationButton()->isHidden()) << "the 3D view beside a slice view";

    // Two decimals in fixed notation, nothing else.
    auto* view = controller->getCrossSectionalViewController();
    const int slice = view->getCurrentSlice();
    const QString label = window().getRightViewSlicePositionLabel()->text();
    EXPECT_EQ(label, QString::number(view->getSliceSet()->getPosition(slice), 'f', 2));
    // The section after the first dot holds the decimals: "12.35" leaves "35", two characters,
    // whereas "12.35 mm" would leave five. This rules out a unit or other text behind the number.
    EXPECT_EQ(label.section(QLatin1Char('.'), 1).size(), 2);
    EXPECT_EQ(window().getRightViewSliceScrollbar()->value(), slice);
    // Slices count from zero, so a set of 120 slices gives a maximum of 119.
    EXPECT_EQ(window().getRightViewSliceScrollbar()->maximum(), view->getSliceSet()->getCount() - 1);
    EXPECT_TRUE(window().getRightViewSliceScrollbar()->isEnabled());
    EXPECT_FALSE(window().getLeftViewSliceScrollbar()->isEnabled()) << "the unclipped 3D view has no slices";
}

// A spy can attach only once the constructor has returned, so a signal emitted directly from
// inside it would be missed. That the spy still receives two after the event loop has turned shows
// that they were queued.
TEST_F(DocumentUiControllerGLTest, ViewConnectedArrivesAfterTheLayoutChangeHasFinished)
{
    open();
    QSignalSpy connected(controller.get(), &DocumentUiController::viewConnected);
    EXPECT_EQ(connected.count(), 0) << "queued, not emitted from inside the construction";
    settleDocumentUi();
    ASSERT_EQ(connected.count(), 2) << "one for each view of the first layout";
    EXPECT_EQ(connected.at(0).at(0).value<ViewPanes::ViewController*>(), controller->getView3dController());
    EXPECT_EQ(connected.at(1).at(0).value<ViewPanes::ViewController*>(), controller->getCrossSectionalViewController());

    window().get3dLayoutAction()->trigger();
    settleDocumentUi();
    EXPECT_EQ(connected.count(), 2) << "the 3D view stays on its widget";
    // The cross-sectional view returns after the 3D-only layout, so it is connected once more. The
    // count is read twice, at once and after the loop has turned, to tell a queued signal from a
    // direct one.
    window().getCrossSectionalLayoutAction()->trigger();
    EXPECT_EQ(connected.count(), 2) << "not from inside the layout change";
    settleDocumentUi();
    ASSERT_EQ(connected.count(), 3);
    EXPECT_EQ(connected.at(2).at(0).value<ViewPanes::ViewController*>(), controller->getCrossSectionalViewController());
}

TEST_F(DocumentUiControllerGLTest, AnInvalidPanoramicCurveDisablesItsViewsAndWarnsOnceAfterConstruction)
{
    // Set up before the document is opened, so that it is in place whenever the dialog comes. A
    // modal dialog that nobody answers would hold up the test.
    TestSupport::ModalDialogDriver driver(TestSupport::ModalDialogDriver::clickButton(QStringLiteral("Ok")));
    open([](Model::Document& planning) { removeAll<Model::Dom::PanoramicCurve>(planning); });
    EXPECT_EQ(driver.shownCount(), 0) << "posted, not shown from inside the construction";
    EXPECT_EQ(controller->getCrossSectionalViewController(), nullptr);
    EXPECT_EQ(controller->getPanoramicViewController(), nullptr);
    EXPECT_FALSE(window().getCrossSectionalLayoutAction()->isEnabled());
    EXPECT_FALSE(window().getAxialCrossSectionalLayoutAction()->isEnabled());
    EXPECT_FALSE(window().getPanoramicLayoutAction()->isEnabled());
    EXPECT_FALSE(window().getClippingModeWidget()->getCrossSectionalClippingModeButton()->isEnabled());
    // With the cross-sectional view gone, the first layout falls back to the 3D view beside the
    // axial one.
    EXPECT_EQ(controller->getView3dController()->getViewWidget(), left());
    EXPECT_EQ(controller->getAxialViewController()->getViewWidget(), right());
    ASSERT_TRUE(TestSupport::runEventLoopUntil([&driver] { return driver.shownCount() > 0; }));
    // The wait ends at the first dialog; these further rounds give a second one the chance to
    // appear, so that a count of 1 means once.
    settleDocumentUi();
    EXPECT_EQ(driver.shownCount(), 1);
}

TEST_F(DocumentUiControllerGLTest, WithoutAScanOnlyThe3dLayoutExists)
{
    // Only the scans are taken out and the panoramic curve is not touched, so it is the missing
    // scan that disables the slice layouts here.
    open([](Model::Document& planning) { removeAll<Model::Dom::Scan>(planning); });
    EXPECT_EQ(controller->getAxialViewController(), nullptr);
    EXPECT_EQ(controller->getCrossSectionalViewController(), nullptr);
    EXPECT_TRUE(window().get3dLayoutAction()->isEnabled());
    EXPECT_EQ(controller->getView3dController()->getViewWidget(), left());
    EXPECT_TRUE(window().getRotationButton()->isEnabled()) << "the 3D view alone";
    for (QAction* layout : {window().get3dCrossSectionalLayoutAction(), window().get3dAxialLayoutAction(),
                            window().getAxialCrossSectionalLayoutAction(), window().getAxialLayoutAction(),
                            window().getCrossSectionalLayoutAction(), window().getPanoramicLayoutAction()})
        EXPECT_FALSE(layout->isEnabled()) << layout->text().toStdString();
    EXPECT_TRUE(right()->isHidden());
}

TEST_F(DocumentUiControllerGLTest, AnAxialSetOfOneSliceHidesItsLabelAndDisablesItsScrollBar)
{
    // The sample's scan replaced by a single slice of its size: an axial set of one slice.
    open([](Model::Document& planning) {
        const auto scans = planning.getIndex().findAll<Model::Dom::Scan>();
        // A failing assertion returns from this lambda only, and open goes on with the unreplaced
        // scan. The checks on the slice set after open then stop the test.
        ASSERT_EQ(scans.size(), 1u);
        const std::shared_ptr<Model::Dom::Scan> scan = *scans.begin();
        auto data = std::make_shared<vantorel::Scan>(scan->getData());
        const auto block = scan->getImageBlock();
        ASSERT_NE(block, nullptr);
        const vek::SizeVoxels size = block->GetSize();
        // One image alone has no neighbour to give a spacing, so the thickness is taken from the
        // old block's voxel size along its third axis.
        data->ScannerConfiguration.SliceThickness = block->GetVoxelSize()[2];
        // One byte for each pixel, all of the same grey. The buffer holds columns times rows
        // entries and has to match the size handed over with it below; a 400 by 300 slice takes
        // 120000 bytes.
        std::vector<unsigned char> pixels(size.GetColumns() * size.GetRows(), 120);
        const std::shared_ptr<vek::IBitmapSource> slice =
            std::make_shared<vek::CachedBitmapSource>(vek::CachedBitmapSource::Create<vek::PixelFormat::UInt8>(
                std::move(pixels), vek::SizePixels(size.GetColumns(), size.GetRows())));
        auto single = std::make_shared<Model::Dom::Scan>(data);
        // The single image goes with a single position, the third coordinate of the old scan's
        // origin, so the new slice lies where the old scan begins.
        ASSERT_TRUE(single->setActiveImages({slice}, {scan->getPhysicalOrigin()[2]}));
        // The old scan leaves before the new one enters, so the planning does not hold two scans
        // at once.
        planning.getIndex().remove(scan);
        planning.getIndex().add(single);
    });
    auto* axial = controller->getAxialViewController();
    ASSERT_NE(axial, nullptr);
    ASSERT_NE(axial->getSliceSet(), nullptr);
    ASSERT_EQ(axial->getSliceSet()->getCount(), 1);
    // The first layout shows no axial view, so it has to be brought onto the left widget before
    // that widget's label and scroll bar say anything about its slice set.
    window().getAxialLayoutAction()->trigger();
    settleDocumentUi();
    ASSERT_EQ(axial->getViewWidget(), left());
    EXPECT_TRUE(window().getLeftViewSlicePositionLabel()->isHidden());
    EXPECT_FALSE(window().getLeftViewSliceScrollbar()->isEnabled());
    // One slice gives a maximum of 1 - 1 = 0, a range with nothing to scroll.
    EXPECT_EQ(window().getLeftViewSliceScrollbar()->maximum(), 0);
}

TEST_F(DocumentUiControllerGLTest, ChoosingTheShownLayoutAgainChangesNoConnectionButRecordsTheScreen)
{
    open();
    // Lets the two signals of the first layout go out before the spy attaches, so that a count of
    // 0 means that no view was connected again.
    settleDocumentUi();
    QSignalSpy connected(controller.get(), &DocumentUiController::viewConnected);
    UsageAnalyticsRecorder recorder;
    ViewPanes::ViewController* cross = controller->getCrossSectionalViewController();
    window().get3dCrossSectionalLayoutAction()->trigger();
    settleDocumentUi();
    EXPECT_EQ(connected.count(), 0);
    EXPECT_EQ(cross->getViewWidget(), right());
    // The recorder may hold other calls as well, so one match is enough. Reading the argument with
    // value(0) also copes with calls that have none, for which it gives an empty text.
    bool recorded = false;
    for (const UsageAnalyticsCall& call : recorder.calls())
        recorded |= call.function == QLatin1String("logScreen") &&
                    call.arguments.value(0) == QLatin1String("3D + Cross-sectional");
    EXPECT_TRUE(recorded);
}

// Slice, brightness and contrast belong to the view controller and not to the widget. When the
// axial view moves from the right area to the left, the left controls have to take over its
// values.
TEST_F(DocumentUiControllerGLTest, AViewMovingToTheOtherAreaTakesItsSliceAndFilterAndLeavesTheOtherScrollBar)
{
    open();
    auto* cross = controller->getCrossSectionalViewController();
    auto* axial = controller->getAxialViewController();
    window().get3dAxialLayoutAction()->trigger();
    ASSERT_EQ(axial->getViewWidget(), right());
    EXPECT_EQ(cross->getViewWidget(), nullptr);
    axial->setCurrentSlice(2);
    EXPECT_EQ(window().getRightViewSliceScrollbar()->value(), 2);
    // The sliders count in hundredths: 37 becomes 0.37 in the filter, and -12 stands for -0.12.
    window().getRightViewBrightnessSlider()->setValue(37);
    window().getRightViewContrastSlider()->setValue(-12);
    EXPECT_DOUBLE_EQ(axial->getBrightnessContrastFilter()->getBrightness(), 0.37);

    window().getAxialCrossSectionalLayoutAction()->trigger();
    ASSERT_EQ(axial->getViewWidget(), left());
    ASSERT_EQ(cross->getViewWidget(), right());
    EXPECT_EQ(window().getLeftViewSliceScrollbar()->value(), 2);
    EXPECT_EQ(window().getLeftViewBrightnessSlider()->value(), 37);
    EXPECT_EQ(window().getLeftViewContrastSlider()->value(), -12);
    EXPECT_TRUE(window().getRotationButton()->isHidden()) << "slice views only";

    QSignalSpy crossSlices(cross, &ViewPanes::View2d::View2dController::currentSliceChanged);
    QSignalSpy axialSlices(axial, &ViewPanes::View2d::View2dController::currentSliceChanged);
    // A scroll bar emits nothing when it is set to the value it already has. The test therefore
    // picks 4 if the bar stands at 3 and 3 otherwise, which makes sure of a change.
    window().getRightViewSliceScrollbar()->setValue(window().getRightViewSliceScrollbar()->value() == 3 ? 4 : 3);
    EXPECT_EQ(axialSlices.count(), 0) << "the right scroll bar drives the cross-sectional view only";
    EXPECT_EQ(crossSlices.count(), 1);
    // The opposite direction: the left bar stood at 2, so 5 is a real change. It has to reach the
    // axial view and leave the cross-sectional count at the 1 from before.
    window().getLeftViewSliceScrollbar()->setValue(5);
    EXPECT_EQ(axial->getCurrentSlice(), 5);
    EXPECT_EQ(crossSlices.count(), 1);
}

// Covers both directions, slider to filter first and filter to slider at the end, and the two ways
// back to zero in between: the button and a double click on the slider.
TEST_F(DocumentUiControllerGLTest, SlidersAndFiltersFollowEachOther)
{
    open();
    window().getAxialCrossSectionalLayoutAction()->trigger();
    auto* axial = controller->getAxialViewController();
    ViewPanes::View2d::BrightnessContrastFilter* filter = axial->getBrightnessContrastFilter();
    ShellUi::CustomSlider* brightness = window().getLeftViewBrightnessSlider();
    ShellUi::CustomSlider* contrast = window().getLeftViewContrastSlider();
    EXPECT_EQ(brightness->minimum(), -100);
    EXPECT_EQ(brightness->maximum(), 100);

    brightness->setValue(37);
    EXPECT_DOUBLE_EQ(filter->getBrightness(), 0.37);
    window().getLeftViewBrightnessButton()->click();
    EXPECT_EQ(brightness->value(), 0);
    EXPECT_DOUBLE_EQ(filter->getBrightness(), 0.0);
    contrast->setValue(-20);
    // Emits the slider's signal directly, so the test covers the reaction to a double click and
    // not the mouse handling that leads to it.
    emit contrast->doubleClicked();
    EXPECT_EQ(contrast->value(), 0);
    EXPECT_DOUBLE_EQ(filter->getContrast(), 0.0);

    // Set by another tool of the view: halves go upwards.
    struct Case
    {
        double filterValue;
        int sliderValue;
    };
    // -0.375 times 100 is -37.5, which rounds upwards to -37 and not to -38, while 37.5 becomes
    // 38. Three eighths is exact in binary, so these are true halves. 0.004 gives 0.4 and thus 0,
    // and -1.0 lands on the slider's minimum.
    for (const Case& c : {Case{-0.375, -37}, Case{0.375, 38}, Case{0.004, 0}, Case{-1.0, -100}}) {
        filter->setBrightness(c.filterValue);
        EXPECT_EQ(brightness->value(), c.sliderValue) << c.filterValue;
        filter->setContrast(c.filterValue);
        EXPECT_EQ(contrast->value(), c.sliderValue) << c.filterValue;
    }
}

TEST_F(DocumentUiControllerGLTest, UndoRedoAndDeleteFollowTheStackTheSelectionAndTheEditLock)
{
    open();
    QAction* undo = window().getUndoAction();
    QAction* del = window().getDeleteObjectAction();
    EXPECT_FALSE(undo->isEnabled());
    EXPECT_EQ(TestSupport::shownText(undo->toolTip()), QStringLiteral("Undo "));
    EXPECT_FALSE(window().getRedoAction()->isEnabled());
    EXPECT_FALSE(del->isEnabled());

    auto& selection = *Core::ObjectsPool::getInstance().find<Model::Selection::SelectionService>(true);
    const auto measurements = document().getIndex().findAll<Model::Dom::DistanceMeasurement2D>();
    ASSERT_FALSE(measurements.empty());
    const std::shared_ptr<Model::Dom::DistanceMeasurement2D> measurement = *measurements.begin();
    const auto implants = document().getIndex().findAll<Model::Dom::Implant>();
    ASSERT_FALSE(implants.empty());
    // Walks the selection through an implant, a 2D and a 3D measurement, since the delete action
    // depends on the type of the selected object and not merely on there being one.
    selection.select(*implants.begin());
    EXPECT_FALSE(del->isEnabled()) << "an implant is not deleted here";
    selection.select(measurement);
    EXPECT_TRUE(del->isEnabled());
    selection.select(*document().getIndex().findAll<Model::Dom::DistanceMeasurement3D>().begin());
    EXPECT_TRUE(del->isEnabled());
    // Back to the 2D measurement: delete acts on the current selection, and the checks below
    // follow this very object out of the index and back.
    selection.select(measurement);

    // Refused while the document is locked.
    document().setSaving();
    del->trigger();
    EXPECT_EQ(undoManager().count(), 0);
    // Ends the saving state. The same trigger that was refused a moment ago is accepted below, so
    // it was the lock that held it back.
    document().setSaved(false);

    // Created after the refused attempt, so the single "Delete measurement" counted below belongs
    // to the delete that went through.
    UsageAnalyticsRecorder recorder;
    del->trigger();
    EXPECT_EQ(undoManager().count(), 1);
    EXPECT_FALSE(objectIndex().contains(measurement.get()));
    int deleteFeatures = 0;
    for (const UsageAnalyticsCall& call : recorder.calls())
        deleteFeatures += call.function == QLatin1String("logFeature") &&
                          call.arguments.value(0) == QLatin1String("Delete measurement");
    EXPECT_EQ(deleteFeatures, 1);
    EXPECT_TRUE(undo->isEnabled());
    EXPECT_EQ(TestSupport::shownText(undo->toolTip()), QStringLiteral("Undo ") + undoManager().undoText());

    document().setSaving();
    undo->trigger();
    // The index tells how far the stack is applied: 1 after the delete, 0 after the undo and 1
    // again after the redo. The count would not show an undo, since the undone command stays on
    // the stack for the redo.
    EXPECT_EQ(undoManager().index(), 1) << "undo refused while locked";
    document().setSaved(false);
    undo->trigger();
    EXPECT_EQ(undoManager().index(), 0);
    settleDocumentUi();
    EXPECT_TRUE(document().getIndex().contains(measurement.get())) << "undo brings the measurement back";
    EXPECT_TRUE(window().getRedoAction()->isEnabled());
    window().getRedoAction()->trigger();
    EXPECT_EQ(undoManager().index(), 1);
}

// The undo and redo texts name objects of the planning, whose names may hold anything: the tooltips show them as they
// are, and no tag, comment, picture or link in them takes effect (a picture named there was read at every showing).
TEST_F(DocumentUiControllerGLTest, UndoAndRedoTooltipsShowTheNamesAsTheyAre)
{
    open();
    const struct
    {
        const char* what;
        QString name;
    } names[] = {
        {"a comment that would hide the rest", QStringLiteral("Implant <!-- 35")},
        {"only an ampersand", QStringLiteral("A & B")},
        {"only quotes", QStringLiteral("Implant \"35\"")},
        {"a tag", QStringLiteral("<b>Implant 35")},
        {"a picture and a link", QStringLiteral("35 <img src=\"/dev/zero\"><a href=\"x\">y</a>")},
        {"an entity", QStringLiteral("A &amp; B")},
        {"two spaces, a tab and a no-break space", QStringLiteral("Implant  35\t\u00a0x")},
    };
    for (const auto& c : names) {
        SCOPED_TRACE(c.what);
        // The first name gives the text hide "Implant <!-- 35", and the undo tooltip then has to
        // read Undo hide "Implant <!-- 35", with nothing swallowed by the opened comment.
        const QString text = QStringLiteral("hide \"%1\"").arg(c.name);
        // The signals are emitted by hand with no command on the stack. The tooltips are built
        // from the text that the signal carries, so any name can be tried without an object of
        // that name.
        emit undoManager().undoTextChanged(text);
        emit undoManager().redoTextChanged(text);
        for (QAction* action : {window().getUndoAction(), window().getRedoAction()}) {
            const QString shown =
                (action == window().getUndoAction() ? QStringLiteral("Undo ") : QStringLiteral("Redo ")) + text;
            EXPECT_EQ(TestSupport::shownText(action->toolTip()).toStdString(), shown.toStdString());
            EXPECT_FALSE(TestSupport::showsPictureOrLink(action->toolTip()));
        }
    }
}

TEST_F(DocumentUiControllerGLTest, TheSidePanelListsTheMeasurementsOfTheViewsShown)
{
    std::shared_ptr<Model::Dom::DistanceMeasurement2D> crossSectional;
    open([&crossSectional](Model::Document& planning) {
        auto data = std::make_shared<vantorel::DistanceMeasurement2d>();
        // The new measurement needs an identifier of its own to stand beside the sample's
        // measurements in the index.
        data->Id = vantorel::Uuid::Generate();
        data->Displayable.Name = "Across";
        // This ties the measurement to the cross-sectional view, so it should be listed only while
        // that view is shown.
        data->SliceSetType = vantorel::SliceSetType::CrossSectional;
        crossSectional = std::make_shared<Model::Dom::DistanceMeasurement2D>(data);
        planning.getIndex().add(crossSectional);
    });
    ShellUi::SidePanelGroupWidget* group = window().getSidePanel()->getMeasurementsGroup();
    struct Case
    {
        QAction* layout;
        // The sum over the views in the layout: axial, cross-sectional and 3D bring one row each,
        // panoramic none. The 3D view beside the cross-sectional one gives 1 + 1 = 2.
        int rows;
    };
    // The sample has one axial 2D and one 3D measurement; the test adds a cross-sectional one.
    const Case cases[] = {{window().get3dCrossSectionalLayoutAction(), 2},
                          {window().getAxialCrossSectionalLayoutAction(), 2},
                          {window().getAxialLayoutAction(), 1},
                          {window().getCrossSectionalLayoutAction(), 1},
                          {window().get3dLayoutAction(), 1},
                          {window().getPanoramicLayoutAction(), 0},
                          {window().get3dAxialLayoutAction(), 2}};
    for (const Case& c : cases) {
        c.layout->trigger();
        // Read right after the trigger with no events run, so the list has to be up to date by the
        // time the layout change returns.
        EXPECT_EQ(group->getItems().size(), c.rows) << c.layout->text().toStdString();
    }
    window().get3dCrossSectionalLayoutAction()->trigger();
    // Clipping at an axial slice removes the 3D row but brings in no axial one, since the axial
    // view is still not shown: 2 rows become 1.
    window().getClippingModeWidget()->getAxialClippingModeButton()->click();
    ASSERT_TRUE(controller->getView3dController()->isClippingActive());
    EXPECT_EQ(group->getItems().size(), 1) << "the clipped 3D view lists no 3D measurement";
}

// The window with its actions and the undo manager outlive a document. A connection that an old
// controller left between them would therefore still act after it is gone.
TEST_F(DocumentUiControllerGLTest, TheNextDocumentsControllerFindsNoSecondConnectionOnUndoAndRedo)
{
    open();
    close();
    QAction* undo = window().getUndoAction();
    // Puts the action into a known state, so that a leftover connection would show by enabling it.
    undo->setEnabled(false);
    emit undoManager().canUndoChanged(true);
    EXPECT_FALSE(undo->isEnabled()) << "no connection outlives its controller";
    emit undoManager().undoTextChanged(QStringLiteral("X"));
    EXPECT_NE(TestSupport::shownText(undo->toolTip()), QStringLiteral("Undo X"));

    open();
    int toolTipChanges = 0;
    // Context object of the connection below. It is declared after the counter and so destroyed
    // before it, which cuts the connection while the captured reference is still valid.
    QObject scope;
    QObject::connect(undo, &QAction::changed, &scope, [&toolTipChanges] { ++toolTipChanges; });
    emit undoManager().undoTextChanged(QStringLiteral("Y"));
    EXPECT_EQ(TestSupport::shownText(undo->toolTip()), QStringLiteral("Undo Y"));
    EXPECT_EQ(toolTipChanges, 1) << "one connection: one change";
}

TEST_F(DocumentUiControllerGLTest, DestructionEmptiesTheIndexWhileTheViewsExist)
{
    open();
    ASSERT_GT(objectIndex().size(), 0u);
    QSignalSpy removed(&objectIndex(), &Model::ObjectIndex::removed);
    // Kept as a raw pointer because reset empties the unique_ptr before it runs the destructor.
    // Asking the member during the destruction would give null, although the object can still be
    // reached.
    DocumentUiController* dying = controller.get();
    int removedWithViews = 0;
    QObject scope;
    // Counts the removals during which these three view controllers still exist. Comparing the
    // result with the spy's total shows that this held for each removal and not just for some.
    QObject::connect(&objectIndex(), &Model::ObjectIndex::removed, &scope, [dying, &removedWithViews] {
        removedWithViews +=
            dying->getView3dController() && dying->getAxialViewController() && dying->getCrossSectionalViewController()
                ? 1
                : 0;
    });
    close();
    EXPECT_EQ(objectIndex().size(), 0u);
    // Without at least one removal, the comparison below would pass with 0 equal to 0.
    EXPECT_GT(removed.count(), 0);
    EXPECT_EQ(removedWithViews, removed.count());
}

using DocumentUiControllerGLDeathTest = DocumentUiControllerGLTest;

// The suite name ends in DeathTest, by which googletest runs it ahead of the other suites. The
// alias keeps the fixture the same.
TEST_F(DocumentUiControllerGLDeathTest, DeletingTheControllerOfAnOpenDocumentIsFatal)
{
    open();
    // The statement runs in a child process. The controller in this process stays alive, and
    // TearDown later closes the document and destroys it in the proper order.
    EXPECT_DEATH(controller.reset(), "DocumentUiController: deleting controller of not closed document!");
}

// Each case runs in a process of its own under ctest, so the once-per-run records start clear.
class DocumentUiControllerOncePerRunGLTest : public DocumentUiControllerGLTest
{
};

TEST_F(DocumentUiControllerOncePerRunGLTest, BrightnessAndContrastChangesAreRecordedOncePerRun)
{
    // Created before the first document and kept through the second, so that it sees the whole
    // run.
    UsageAnalyticsRecorder recorder;
    // Collects the "Screen" tag of each call that records the feature. Comparing the result with a
    // list of one entry checks the number of records and the screen together.
    const auto recorded = [&recorder](const char* feature) {
        QStringList screens;
        for (const UsageAnalyticsCall& call : recorder.calls()) {
            if (call.function == QLatin1String("logFeature") && call.arguments.value(0) == QLatin1String(feature))
                screens.append(call.tags.value(QStringLiteral("Screen")));
        }
        return screens;
    };
    open();
    // Brightness is touched twice in this first document, by the button and by a slider release,
    // and contrast once by a double click. That has to leave one record for each of the two.
    window().getLeftViewBrightnessButton()->click();
    emit window().getRightViewBrightnessSlider()->sliderReleased();
    emit window().getLeftViewContrastSlider()->doubleClicked();
    close();
    open();
    // The second document uses the other side's controls, which must add nothing: the records
    // count for the run, not for a document, an area or a control.
    window().getRightViewBrightnessButton()->click();
    emit window().getRightViewContrastSlider()->sliderReleased();
    EXPECT_EQ(recorded("Change brightness"), QStringList{QStringLiteral("3D + Cross-sectional")});
    EXPECT_EQ(recorded("Change contrast"), QStringList{QStringLiteral("3D + Cross-sectional")});
}

} // namespace

namespace {

// Distinct grey levels in the widget's area of a window grab: a slice shows many, a bare view one or two.
int greyLevelsIn(const QImage& grab, const QRect& area)
{
    std::set<int> levels;
    // Samples every third pixel in both directions, about a ninth of the area, which is enough to
    // tell a picture from a plain background. The area has to lie within the grab.
    for (int y = area.top(); y <= area.bottom(); y += 3) {
        for (int x = area.left(); x <= area.right(); x += 3)
            levels.insert(qGray(grab.pixel(x, y)));
    }
    return int(levels.size());
}

TEST_F(DocumentUiControllerGLTest, TheWindowShowsTheJawInThe3dViewAndTheScanInTheSliceView)
{
    // The page and the window are shown before the document is opened, because the test waits for
    // both view widgets to be visible and then reads their pixels.
    window().switchToPage(window().getDocumentPage());
    window().showNormal();
    open();
    settleDocumentUi();
    ASSERT_TRUE(TestSupport::runEventLoopUntil([this] { return left()->isVisible() && right()->isVisible(); }));
    const auto levelsOf = [this](const QImage& grab, ViewPanes::ViewWidget* view) {
        // The grab covers the whole window, so the view's corner is first mapped from its own
        // coordinates to those of the window.
        return greyLevelsIn(grab, QRect(view->mapTo(&window(), QPoint(0, 0)), view->size()));
    };
    const QImage grab = TestSupport::grabWidgetUntil(
        window(), [&](const QImage& shot) { return levelsOf(shot, left()) > 20 && levelsOf(shot, right()) > 20; });
    QDir().mkpath(QStringLiteral(VEK_TEST_OUTPUT_DIR));
    grab.save(QStringLiteral(VEK_TEST_OUTPUT_DIR "/ShellUiGL_DocumentPage3dCrossSectional.png"));
    // Checked again on the returned picture, since the wait also ends at its time limit and hands
    // back whatever shows then.
    for (ViewPanes::ViewWidget* view : {left(), right()})
        EXPECT_GT(levelsOf(grab, view), 20) << "not only the background";
}

} // namespace

namespace {

TEST_F(DocumentUiControllerGLTest, AxialClippingInThe3dCrossSectionalLayoutClipsAtTheAxialSlice)
{
    open();
    auto* view3d = controller->getView3dController();
    auto* axial = controller->getAxialViewController();
    QToolButton* axialButton = window().getClippingModeWidget()->getAxialClippingModeButton();
    QToolButton* crossButton = window().getClippingModeWidget()->getCrossSectionalClippingModeButton();
    TestSupport::LogCapture4cplus log;
    UsageAnalyticsRecorder recorder;
    // Lists the recorded features in their order. Comparing with the full list also catches a
    // feature recorded too often or a second one that came along.
    const auto features = [&recorder] {
        QStringList names;
        for (const UsageAnalyticsCall& call : recorder.calls()) {
            if (call.function == QLatin1String("logFeature"))
                names.append(call.arguments.value(0));
        }
        return names;
    };

    axialButton->click();
    EXPECT_TRUE(log.contains("DocumentUiController: 3D Axial clipping mode activating."));
    EXPECT_EQ(features(), QStringList{QStringLiteral("Activate Axial clipping")});
    EXPECT_TRUE(view3d->isClippingActive());
    QScrollBar* leftScrollbar = window().getLeftViewSliceScrollbar();
    EXPECT_TRUE(leftScrollbar->isEnabled());
    // The axial view is on no widget in this layout, yet the 3D view's bar takes its range and
    // value from the axial slice set while the mode is on.
    EXPECT_EQ(leftScrollbar->maximum(), axial->getSliceSet()->getCount() - 1);
    EXPECT_EQ(leftScrollbar->value(), axial->getCurrentSlice());
    // Picks a value other than the present one, so that the bar really emits a change.
    leftScrollbar->setValue(leftScrollbar->value() == 4 ? 5 : 4);
    EXPECT_EQ(axial->getCurrentSlice(), leftScrollbar->value()) << "the left scroll bar moves the clipping slice";
    EXPECT_TRUE(window().getLeftViewSlicePositionLabel()->isHidden());
    EXPECT_EQ(controller->getCrossSectionalViewController()->getViewWidget(), right());

    // Empties both captures, so that the checks below see the deactivation alone: it is logged but
    // not recorded as a feature.
    recorder.clear();
    log.clear();
    axialButton->click();
    EXPECT_TRUE(log.contains("DocumentUiController: 3D Axial clipping mode deactivating."));
    EXPECT_TRUE(features().isEmpty());
    EXPECT_FALSE(view3d->isClippingActive());
    EXPECT_FALSE(leftScrollbar->isEnabled());

    // Straight from one mode to the other: the old one ends first.
    axialButton->click();
    log.clear();
    crossButton->click();
    EXPECT_FALSE(axialButton->isChecked());
    const std::vector<std::string> lines = log.messages();
    // Gives the index of the first line with exactly this text, or the number of lines if there is
    // none. With three lines, a missing deactivation gives 3, which cannot be below an activation
    // at 0 to 2, so the order check notices that as well.
    const auto at = [&lines](const char* text) {
        return std::find(lines.begin(), lines.end(), std::string(text)) - lines.begin();
    };
    const auto deactivated = at("DocumentUiController: 3D Axial clipping mode deactivating.");
    const auto activated = at("DocumentUiController: 3D Cross-sectional clipping mode activating.");
    ASSERT_LT(activated, std::ptrdiff_t(lines.size()));
    EXPECT_LT(deactivated, activated);
    EXPECT_TRUE(view3d->isClippingActive());
    // One bar serves both modes, so its range has to change with the slice set of the mode in
    // force.
    EXPECT_EQ(leftScrollbar->maximum(), controller->getCrossSectionalViewController()->getSliceSet()->getCount() - 1);

    // And back: the cross-sectional mode ends before the axial one starts, which leaves the 3D view clipped.
    log.clear();
    axialButton->click();
    EXPECT_FALSE(crossButton->isChecked());
    const std::vector<std::string> back = log.messages();
    const auto backAt = [&back](const char* text) {
        return std::find(back.begin(), back.end(), std::string(text)) - back.begin();
    };
    const auto crossEnded = backAt("DocumentUiController: 3D Cross-sectional clipping mode deactivating.");
    const auto axialStarted = backAt("DocumentUiController: 3D Axial clipping mode activating.");
    ASSERT_LT(axialStarted, std::ptrdiff_t(back.size()));
    EXPECT_LT(crossEnded, axialStarted);
    EXPECT_TRUE(view3d->isClippingActive());
    EXPECT_EQ(leftScrollbar->maximum(), axial->getSliceSet()->getCount() - 1);
}

// The clipping buttons belong to the window, which stays while documents come and go. A mode left
// on at closing must not carry over to the buttons or the 3D view of the next document.
TEST_F(DocumentUiControllerGLTest, ASecondDocumentStartsWithTheWholeScene)
{
    open();
    window().getClippingModeWidget()->getAxialClippingModeButton()->click();
    ASSERT_TRUE(controller->getView3dController()->isClippingActive());
    close();
    open();
    EXPECT_FALSE(window().getClippingModeWidget()->getAxialClippingModeButton()->isChecked());
    EXPECT_FALSE(window().getClippingModeWidget()->getCrossSectionalClippingModeButton()->isChecked());
    EXPECT_FALSE(controller->getView3dController()->isClippingActive());
}

TEST_F(DocumentUiControllerGLTest, ThePanoramicLayoutHasItsOwnPresetAndNoPresetBar)
{
    open();
    ShellUi::ViewPresetsController* presets = controller->getViewPresetsController();
    QWidget* presetBar = window().getLeftViewPresetsWidget();
    // Set explicitly, so that leaving the panoramic layout has a known preset to return to.
    presets->setPreset(ShellUi::ViewPresetsController::esthetics);
    window().getPanoramicLayoutAction()->trigger();
    EXPECT_EQ(controller->getPanoramicViewController()->getViewWidget(), left());
    EXPECT_EQ(presets->getPreset(), ShellUi::ViewPresetsController::panoramic);
    EXPECT_TRUE(presetBar->isHidden());
    window().getAxialLayoutAction()->trigger();
    EXPECT_EQ(presets->getPreset(), ShellUi::ViewPresetsController::esthetics) << "the preset before";
    EXPECT_FALSE(presetBar->isHidden());
}

TEST_F(DocumentUiControllerGLTest, TheReferencePlaneFollowsTheSliceViewBesideThe3dView)
{
    open();
    auto* axial = controller->getAxialViewController();
    auto* cross = controller->getCrossSectionalViewController();
    QToolButton* axialButton = window().getClippingModeWidget()->getAxialClippingModeButton();
    QToolButton* crossButton = window().getClippingModeWidget()->getCrossSectionalClippingModeButton();
    // The slice view that is expected to move the reference plane in a case; there is at most one.
    enum Tracked
    {
        none,
        axialPlane,
        crossPlane
    };
    struct Case
    {
        const char* what;
        QAction* layout;
        QToolButton* clipping; // checked for the case, or null
        Tracked tracked;
    };
    // A clipping mode stops the tracking only where it matches the slice view beside the 3D view.
    // Axial clipping next to the axial view leaves nothing to track, while next to the
    // cross-sectional view the plane still follows that view.
    const Case cases[] = {
        {"3D + Axial", window().get3dAxialLayoutAction(), nullptr, axialPlane},
        {"3D + Axial, axial clipping", window().get3dAxialLayoutAction(), axialButton, none},
        {"3D + Cross-sectional, axial clipping", window().get3dCrossSectionalLayoutAction(), axialButton, crossPlane},
        {"3D + Cross-sectional, cross-sectional clipping", window().get3dCrossSectionalLayoutAction(), crossButton,
         none},
        {"3D + Cross-sectional", window().get3dCrossSectionalLayoutAction(), nullptr, crossPlane},
        {"Axial + Cross-sectional", window().getAxialCrossSectionalLayoutAction(), nullptr, crossPlane},
        {"3D", window().get3dLayoutAction(), nullptr, none},
        {"Axial", window().getAxialLayoutAction(), nullptr, none},
    };
    QSignalSpy planeUpdates(controller->getView3dController()->getReferencePlanePresenter(),
                            &ViewPanes::View3d::ReferencePlanePresenter::referencePlaneUpdated);
    // Moves the view to another slice, 2 if it stands at 1 and otherwise 1, and tells whether the
    // presenter reported an update during the call. A view without a widget can be asked too, as
    // its slice can still be set.
    const auto follows = [&planeUpdates](ViewPanes::View2d::View2dController* view) {
        planeUpdates.clear();
        view->setCurrentSlice(view->getCurrentSlice() == 1 ? 2 : 1);
        return planeUpdates.count() > 0;
    };
    for (const Case& c : cases) {
        // Both buttons unchecked, then the layout, then the case's mode.
        for (QToolButton* button : {axialButton, crossButton}) {
            // A click toggles the button, so only a checked one is clicked; on an unchecked one it
            // would start the mode.
            if (button->isChecked())
                button->click();
        }
        // Passing through the 3D layout makes the next trigger a real change, even for a case with
        // the same layout as the one before it.
        window().get3dLayoutAction()->trigger();
        c.layout->trigger();
        if (c.clipping)
            c.clipping->click();
        EXPECT_EQ(follows(axial), c.tracked == axialPlane) << c.what;
        EXPECT_EQ(follows(cross), c.tracked == crossPlane) << c.what;
    }
}

TEST_F(DocumentUiControllerGLTest, SteppingThroughEveryLayoutAndClippingModeLogsNoFatalLineAndNoGlError)
{
    window().switchToPage(window().getDocumentPage());
    window().showNormal();
    open();
    // The captures start after the document is open, so they hold what the stepping causes and not
    // the lines of the construction.
    TestSupport::LogCapture4cplus log;
    TestSupport::DefaultLogCapture engineLog;
    for (QAction* layout : window().getLayoutActionsProperty()) {
        layout->trigger();
        settleDocumentUi();
        // Clipping acts on the 3D view, so a layout that leaves it without a widget is shown but
        // not stepped through the modes.
        if (!controller->getView3dController()->getViewWidget())
            continue;
        for (QToolButton* button : {window().getClippingModeWidget()->getAxialClippingModeButton(),
                                    window().getClippingModeWidget()->getCrossSectionalClippingModeButton()}) {
            button->click();
            settleDocumentUi();
            // The grab makes the window draw itself while the clipping is on. The picture is
            // dropped; what counts is whether drawing leaves an error in the log.
            window().grab();
            // The second click ends the mode again, so the next button and the next layout start
            // unclipped.
            button->click();
        }
    }
    for (const TestSupport::CapturedLogLine& line : log.lines()) {
        EXPECT_LT(line.level, 50000) << line.message; // below fatal
    }
    EXPECT_FALSE(engineLog.Contains("OpenGL error")) << engineLog.GetText();
}

} // namespace

namespace {

// Pixels of the orientation letters' red in an area of a window grab.
int redPixelsIn(const QImage& grab, const QRect& area)
{
    int count = 0;
    // Cut to the grab, so an area reaching past its edge counts only the pixels that exist. The
    // last row and column belong to a QRect, hence the comparisons with <= below.
    const QRect inside = area.intersected(grab.rect());
    for (int y = inside.top(); y <= inside.bottom(); ++y) {
        for (int x = inside.left(); x <= inside.right(); ++x) {
            const QRgb pixel = grab.pixel(x, y);
            // Strong red with little green and blue: (230, 30, 30) counts, while a pink such as
            // (232, 160, 160) does not.
            count += qRed(pixel) > 200 && qGreen(pixel) < 80 && qBlue(pixel) < 80 ? 1 : 0;
        }
    }
    return count;
}

// The window once it shows what the condition looks for (at the time limit, as it shows then), written to the test
// output.
QImage grabAndSave(QWidget& window, const char* name, const std::function<bool(const QImage& grab)>& shows)
{
    const QImage grab = TestSupport::grabWidgetUntil(window, shows);
    QDir().mkpath(QStringLiteral(VEK_TEST_OUTPUT_DIR));
    // Written before the caller checks anything, so a failing test leaves its picture behind too.
    grab.save(QStringLiteral(VEK_TEST_OUTPUT_DIR "/ShellUiGL_") + QLatin1String(name) + QStringLiteral(".png"));
    return grab;
}

// A single slice pane is wider than high: its slice fills the height, and the presets bar laid over the pane's top
// left reaches the slice's left corner.
TEST_F(DocumentUiControllerGLTest, ThePresetsBarLeavesTheLettersOfASingleSlicePaneInSight)
{
    window().switchToPage(window().getDocumentPage());
    window().showNormal();
    open();
    struct Case
    {
        const char* what;
        QAction* layout;
        ViewPanes::View2d::View2dController* view;
    };
    const Case cases[] = {
        {"Axial", window().getAxialLayoutAction(), controller->getAxialViewController()},
        {"CrossSectional", window().getCrossSectionalLayoutAction(), controller->getCrossSectionalViewController()},
    };
    for (const Case& c : cases) {
        c.layout->trigger();
        // The slice rectangle and the bar's geometry are read below, and both mean something only
        // once the view sits on the left widget and that widget is visible.
        ASSERT_TRUE(
            TestSupport::runEventLoopUntil([&] { return c.view->getViewWidget() == left() && left()->isVisible(); }));
        QWidget* bar = window().getLeftViewPresetsWidget();
        const auto paneOrigin = [this] { return left()->mapTo(&window(), QPoint(0, 0)); };
        // Worked out anew on each call, as the view may still change between two grabs. The slice
        // is cut to the pane, widened to whole pixels and moved into window coordinates.
        const auto sliceNow = [&] {
            return c.view->getViewManipulator()
                ->getViewSliceRect()
                .intersected(QRectF(QPointF(0, 0), QSizeF(left()->size())))
                .toAlignedRect()
                .translated(paneOrigin());
        };
        // Each letter lies in its top corner of the slice.
        const auto leftLetter = [&](const QImage& grab) {
            return redPixelsIn(grab, QRect(sliceNow().topLeft(), QSize(80, 100)));
        };
        // The top right point is the last column of the slice, so a box of 80 columns starts 79 to
        // its left: with that column at 500, it covers 421 to 500.
        const auto rightLetter = [&](const QImage& grab) {
            return redPixelsIn(grab, QRect(sliceNow().topRight() - QPoint(79, 0), QSize(80, 100)));
        };
        const auto redOnTheBar = [&](const QImage& grab) {
            return redPixelsIn(grab, bar->geometry().translated(paneOrigin()));
        };
        const QImage grab = grabAndSave(window(), c.what, [&](const QImage& shot) {
            return rightLetter(shot) > 100 && leftLetter(shot) > rightLetter(shot) && redOnTheBar(shot) == 0;
        });
        ASSERT_TRUE(bar->isVisible()) << c.what;
        const QRect slice = sliceNow();
        // These conditions give the test its meaning. If the slice were narrow or ended short of
        // the bar, the letters would be clear of it anyway and the checks below would prove
        // nothing.
        ASSERT_GT(slice.width(), 200) << c.what;
        ASSERT_LT(slice.left() - paneOrigin().x(), bar->geometry().right()) << c.what << ": the bar reaches the slice";
        EXPECT_GT(rightLetter(grab), 100) << c.what;
        // "R" and "B" hold more red than "L".
        EXPECT_GT(leftLetter(grab), rightLetter(grab)) << c.what << ": the left letter shows as fully as the right one";
        // Red inside the bar's rectangle would mean that a letter lies partly where the bar is.
        EXPECT_EQ(redOnTheBar(grab), 0) << c.what;
    }
}

TEST_F(DocumentUiControllerGLTest, TheFirstSwitchToThePanoramicLayoutPlacesItsSceneWithoutAnError)
{
    window().switchToPage(window().getDocumentPage());
    window().showNormal();
    open();
    settleDocumentUi();
    // The first layout has settled by now, so the captured lines belong to the switch to the
    // panoramic view.
    TestSupport::LogCapture4cplus log;
    window().getPanoramicLayoutAction()->trigger();
    ASSERT_TRUE(TestSupport::runEventLoopUntil(
        [this] { return controller->getPanoramicViewController()->getViewWidget() == left() && left()->isVisible(); }));
    const auto levels = [this](const QImage& grab) {
        return greyLevelsIn(grab, QRect(left()->mapTo(&window(), QPoint(0, 0)), left()->size()));
    };
    const QImage grab = grabAndSave(window(), "Panoramic", [&](const QImage& shot) { return levels(shot) > 20; });
    // In log4cplus 40000 is the error level, so warnings at 30000 may pass while errors and fatal
    // lines fail.
    for (const TestSupport::CapturedLogLine& line : log.lines())
        EXPECT_LT(line.level, 40000) << line.message;
    EXPECT_GT(levels(grab), 20) << "the radiograph is drawn";
}

// The sample's gum (pink, 0xe8a0a0) and bone (beige, 0xf2e6c8) as the 3D view shades them.
bool isGumPink(QRgb pixel)
{
    // The limits scale with red, because shading darkens the three channels together. Unshaded gum
    // (232, 160, 160) has red less green at 72, above 232 / 5 = 46, and green equal to blue. Bone
    // (242, 230, 200) has only 12 against 48 and is turned down. Below a red of 80, pixels count
    // as neither.
    const int r = qRed(pixel);
    return r >= 80 && r - qGreen(pixel) >= r / 5 && std::abs(qGreen(pixel) - qBlue(pixel)) <= r / 14;
}

// Red may exceed green by at most an eighth here, where gum needs at least a fifth, so no pixel is
// both. Bone (242, 230, 200) passes with 12 against 30, and with green less blue at 30 against 15;
// gum fails with 72 against 29.
bool isBoneBeige(QRgb pixel)
{
    const int r = qRed(pixel);
    return r >= 80 && r - qGreen(pixel) <= r / 8 && qGreen(pixel) - qBlue(pixel) >= r / 16;
}

// Pixels of the gum in a pane, and pixels of bone that touch gum.
struct EndFaceSurfaces
{
    int gum = 0;
    int mixed = 0;
};

// Seen from behind, both ends of the jaw face the camera. Where two surfaces lie in one plane, the pixels of their
// face take either colour in streaks.
TEST_F(DocumentUiControllerGLTest, TheJawsEndFacesShowOneSurfaceInTheEstheticsAndGuidePresets)
{
    window().switchToPage(window().getDocumentPage());
    window().showNormal();
    open();
    // The 3D view alone has the window's view area to itself, so the end faces cover more pixels.
    window().get3dLayoutAction()->trigger();
    ViewPanes::View3d::View3dController* view = controller->getView3dController();
    ASSERT_TRUE(TestSupport::runEventLoopUntil([&] { return view->getViewWidget() == left() && left()->isVisible(); }));
    const struct
    {
        const char* what;
        ShellUi::ViewPresetsController::PresetType preset;
        VekComponents::ViewManipulator::PredefinedOrientation orientation;
    } cases[] = {
        {"EndFacesEsthetics", ShellUi::ViewPresetsController::esthetics, VekComponents::ViewManipulator::Back},
        {"EndFacesGuide", ShellUi::ViewPresetsController::guide, VekComponents::ViewManipulator::Back},
    };
    for (const auto& c : cases) {
        controller->getViewPresetsController()->setPreset(c.preset);
        view->getViewManipulator()->applyPredefinedOrientation(c.orientation, left()->getWorkspaceRect());
        view->update();
        const auto surfaces = [this](const QImage& grab) {
            // One pixel is taken off each side because the loop also reads the four neighbours of
            // a pixel, which then stay within the pane.
            const QRect pane = QRect(left()->mapTo(&window(), QPoint(0, 0)), left()->size()).adjusted(1, 1, -1, -1);
            EndFaceSurfaces seen;
            for (int y = pane.top(); y <= pane.bottom(); ++y) {
                for (int x = pane.left(); x <= pane.right(); ++x) {
                    const QRgb pixel = grab.pixel(x, y);
                    seen.gum += isGumPink(pixel) ? 1 : 0;
                    // A bone pixel counts once, however many of its neighbours are gum. Streaks of
                    // both colours on one face make many such pixels; the limit of 20 leaves room
                    // for a few where the surfaces merely meet.
                    if (isBoneBeige(pixel) && (isGumPink(grab.pixel(x + 1, y)) || isGumPink(grab.pixel(x - 1, y)) ||
                                               isGumPink(grab.pixel(x, y + 1)) || isGumPink(grab.pixel(x, y - 1))))
                        ++seen.mixed;
                }
            }
            return seen;
        };
        const QImage grab = grabAndSave(window(), c.what, [&](const QImage& shot) {
            const EndFaceSurfaces seen = surfaces(shot);
            // Both parts are needed: an empty pane has no mixed pixels either, so only enough gum
            // shows that the jaw is drawn at all.
            return seen.gum > 2000 && seen.mixed < 20;
        });
        const EndFaceSurfaces seen = surfaces(grab);
        EXPECT_GT(seen.gum, 2000) << c.what << ": the gum is in sight";
        EXPECT_LT(seen.mixed, 20) << c.what;
    }
}

} // namespace

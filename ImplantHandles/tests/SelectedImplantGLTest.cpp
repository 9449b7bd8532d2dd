/*
 * Drives the selected implant's handles through real views, checking both object state and
 * rendered pixel colours. The fixture opens a planning and keeps pointers to one implant and one
 * guide. The tests then show a view, bring the implant into it, select it and wait for handles to
 * appear in the view's overlay scene. Mouse input goes to the visible view widget as Qt events,
 * and the results are read from the implant, the undo stack, the document index and grabbed
 * images. The order matters: picking and handle lookup depend on a view that is already shown and
 * settled.
 */
#include "ImplantHandles/ClinicalManipulator.h"
#include "ImplantHandles/Handle.h"
#include "ImplantHandles/ImplantHandlesModule.h"

#include "Actions/UndoManager.h"
#include "Core/ObjectsPool.h"
#include "Model/Document.h"
#include "Model/Dom/Implant.h"
#include "Model/Dom/VantorelGuide.h"
#include "Model/NavigationService.h"
#include "Model/Selection/SelectionService.h"
#include "ShellUi/DocumentController.h"
#include "ShellUi/DocumentUiController.h"
#include "ShellUi/MainController.h"
#include "ShellUi/MainWindow.h"
#include "ShellUi/tests/ShellHarness.h"
#include "UiCommons/PainterPath.h"
#include "UiCommons/PainterPathContainer.h"
#include "ViewPanes/ObjectToolFactory.h"
#include "ViewPanes/Overlay/ToolOverlayScene.h"
#include "ViewPanes/View2d/AxialViewController.h"
#include "ViewPanes/View2d/CrossSectionalViewController.h"
#include "ViewPanes/View2d/PanoramicViewController.h"
#include "ViewPanes/View3d/View3dController.h"
#include "ViewPanes/ViewWidget.h"
#include "testsupport/EventLoop.h"
#include "testsupport/ModalDialogDriver.h"
#include "testsupport/shell/PlannedImplants.h"
#include "vek/math3d/Matrix.h"
#include "vek/math3d/Vector.h"

#include <QAction>
#include <QApplication>
#include <QCursor>
#include <QDir>
#include <QImage>
#include <QMouseEvent>
#include <QPainterPath>
#include <QSignalSpy>

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <memory>
#include <vector>

namespace ImplantHandlesTest {
namespace {

using ImplantHandles::ClinicalManipulator;
using ImplantHandles::Handle;
using GLPoint = vek::Point<double, 3>;
using GLVector = vek::Vector<double, 3>;

// These are compared exactly with grabbed pixels, so a change of the drawn colours must be made
// here too. qRgb sets alpha to 255, and a pixel that differs by one in a single channel, such as a
// blended edge pixel, doesn't match.
const QRgb red_handle = qRgb(0xe0, 0x20, 0x20);
const QRgb blue_handle = qRgb(0x20, 0x60, 0xe0);
const QRgb highlighted_blue_handle = qRgb(0x9a, 0xc0, 0xff);
const QRgb selected_handle = qRgb(0xff, 0xff, 0xff);

void settleShell()
{
    // Handling one event can post others, so a single pass may leave follow-up work behind. Five
    // rounds let such chains run on without waiting for a particular condition.
    for (int round = 0; round < 5; ++round)
        QApplication::processEvents();
}

// The application's shell as the shell's own tests load it (their test flavour, with the views' module and the
// actions), the implant-handles module started after its modules as the editor adds it, and a copy of the small
// generated sample opened through the document controller: the views, their tools controllers, the selection and
// the undo stack are the application's own. Each view is shown alone on the page's left area.
class SelectedImplantGLTest : public testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(shell.load({QStringLiteral("-f"), QStringLiteral("Editor")}));
        // The callback writes to this local and the assertion follows at once, so the module has
        // to report its result before onStart returns.
        bool started = false;
        module.onStart([&started](bool success) { started = success; });
        ASSERT_TRUE(started);
        // The window gets its normal state before the fixed size, so that the views have
        // comparable pixel dimensions from run to run.
        shell.window().showNormal();
        shell.window().resize(1400, 900);
        ASSERT_TRUE(open(shell.copySample(QStringLiteral("planning.vantorel"))));
        implant = TestSupport::firstImplantByName(shell.document());
        // The whole index is walked without stopping, so with several guides in the document the
        // last one is kept.
        for (const auto& item : shell.document().getIndex()) {
            if (auto found = std::dynamic_pointer_cast<Model::Dom::VantorelGuide>(item))
                guide = found;
        }
        ASSERT_TRUE(implant);
        ASSERT_TRUE(guide);
        ASSERT_TRUE(ui());
    }
    void TearDown() override
    {
        // GoogleTest runs TearDown even after a fatal failure in SetUp, so there may be no open
        // document to close here. The spy is created before the close is requested, so that a
        // signal sent during the call is counted too.
        if (shell.document().isOpened()) {
            QSignalSpy finished(&shell.documentController(), &ShellUi::DocumentController::operationFinished);
            // Should the planning still count as modified, it closes unsaved.
            TestSupport::ModalDialogDriver driver(
                TestSupport::ModalDialogDriver::clickButton(QStringLiteral("Don't save")));
            // Closing can go on after closeDocument returns. The wait therefore needs both the
            // finished signal and a controller that is no longer operating; if the close is
            // refused, there is nothing to wait for.
            if (shell.documentController().closeDocument())
                TestSupport::runEventLoopUntil(
                    [&] { return !finished.isEmpty() && !shell.documentController().isOperating(); }, 60000);
        }
        module.onStop();
    }

    bool open(const QString& path) { return shell.openDocument(path); }

    ShellUi::DocumentUiController* ui() const { return shell.mainController().getDocumentUiController(); }
    ViewPanes::ViewWidget* view() const { return shell.window().getLeftViewWidget(); }
    static QUndoStack& undoStack() { return *Core::ObjectsPool::getInstance().find<Actions::UndoManager>(true); }
    // Compares pointers, not contents: an equal copy of the object would not count. An undo passes
    // this check only if it puts the very same object back into the index.
    bool inDocument(const std::shared_ptr<Model::Dom::Object>& object) const
    {
        for (const auto& item : shell.document().getIndex()) {
            if (item == object)
                return true;
        }
        return false;
    }

    // Shows the view alone through its layout action, as the user chooses it.
    void showAlone(QAction* layout, ViewPanes::ViewController* controller)
    {
        // A failed assertion returns from this helper only. The last one proves that the
        // controller's widget is the left one, which view() returns and to which all mouse events
        // and grabs go.
        ASSERT_TRUE(controller);
        layout->trigger();
        settleShell();
        ASSERT_EQ(controller->getViewWidget(), view());
    }

    // Puts the cursor there and lets the application see a mouse move, as a user's move would. A window of another
    // test on the same display may lie over this one: the move is also sent, not only made.
    void moveMouseTo(const QPoint& position)
    {
        // The position is in the view's own coordinates. No button is held in this move, so it
        // stands for hovering; drags call send directly with the left button down.
        QCursor::setPos(view()->mapToGlobal(position));
        send(QEvent::MouseMove, position, Qt::NoButton, Qt::NoButton);
    }
    // Delivery is synchronous: the handlers have run when this returns, so callers can check the
    // outcome on the next line. As in Qt, button is the one that caused the event and buttons are
    // those held after it, so a left release passes LeftButton and NoButton.
    void send(QEvent::Type type, const QPoint& position, Qt::MouseButton button, Qt::MouseButtons buttons)
    {
        QMouseEvent event(type, position, view()->mapToGlobal(position), button, buttons, Qt::NoModifier);
        QApplication::sendEvent(view(), &event);
    }

    // The picture is kept for looking at after the run: the name HandlesShown gives
    // ImplantHandlesGL-HandlesShown.png. A failed save is reported, but the image is still
    // returned for the pixel checks.
    QImage grabView(const QString& name)
    {
        const QImage image = view()->grab().toImage();
        const QString folder = QStringLiteral(VEK_TEST_OUTPUT_DIR);
        QDir().mkpath(folder);
        EXPECT_TRUE(image.save(folder + QStringLiteral("/ImplantHandlesGL-") + name + QStringLiteral(".png")));
        return image;
    }
    static int countPixels(const QImage& image, QRgb colour)
    {
        int count = 0;
        for (int y = 0; y < image.height(); ++y) {
            for (int x = 0; x < image.width(); ++x)
                count += image.pixel(x, y) == colour ? 1 : 0;
        }
        return count;
    }

    // The view pixel of a model point.
    static QPoint onView(ViewPanes::ViewController& controller, const GLPoint& point)
    {
        // The transform is requested for the point itself and not once per view. The third
        // coordinate is dropped and the others are rounded to the nearest pixel, so 10.6 becomes
        // 11.
        const GLPoint mapped = controller.getToolOverlayScene()->getViewTransformProvider().getTransform(point) * point;
        return QPointF(mapped[0], mapped[1]).toPoint();
    }
    // A pixel of the view where it picks the implant, near its axis's middle.
    QPoint onImplant(ViewPanes::ViewController& controller) const
    {
        const QPoint middle = onView(controller, implant->getPlatformPoint() +
                                                     0.5 * (implant->getApicalPoint() - implant->getPlatformPoint()));
        // The square grows from the middle pixel alone to 29 pixels each way, so the first hit is
        // among the closest. Radius 1 tries 9 pixels, including the middle again.
        for (int radius = 0; radius < 30; ++radius) {
            for (int dy = -radius; dy <= radius; ++dy) {
                for (int dx = -radius; dx <= radius; ++dx) {
                    const QPoint candidate = middle + QPoint(dx, dy);
                    if (controller.pick(candidate) == implant)
                        return candidate;
                }
            }
        }
        // Assertions that return can't be used in a function with a result, so the failure is
        // recorded and the caller goes on with the middle point.
        ADD_FAILURE() << "the view picks the implant nowhere near its middle";
        return middle;
    }

    // Other overlay items are filtered out by the cast. The pointers are borrowed from the scene,
    // and an empty result means that the view offers no handles now.
    std::vector<Handle*> shownHandles(ViewPanes::ViewController& controller) const
    {
        std::vector<Handle*> handles;
        for (ViewPanes::Overlay::OverlayItem* item : controller.getToolOverlayScene()->getItems()) {
            if (auto* handle = qobject_cast<Handle*>(item))
                handles.push_back(handle);
        }
        return handles;
    }
    // Both axes must match in this order, because two handles can share the same pair with the
    // roles swapped, as the mesial and buccal ones of the first test do. Returns null if the view
    // shows no such handle.
    Handle* shownHandle(ViewPanes::ViewController& controller, ClinicalManipulator::AxisType primary,
                        ClinicalManipulator::AxisType secondary) const
    {
        for (Handle* handle : shownHandles(controller)) {
            if (handle->getPosition().primaryAxis == primary && handle->getPosition().secondaryAxis == secondary)
                return handle;
        }
        return nullptr;
    }

    // A pixel well inside the handle's icon where the view picks it.
    static QPoint inside(ViewPanes::ViewController& controller, Handle& handle)
    {
        const QPainterPath path = handle.getActiveIcon().getPaths().front()->getTransformedPath();
        const QRectF box = path.boundingRect();
        for (int y = static_cast<int>(box.top()); y <= static_cast<int>(box.bottom()); ++y) {
            for (int x = static_cast<int>(box.left()); x <= static_cast<int>(box.right()); ++x) {
                // A 5 by 5 square around the pixel must lie within the icon: for x = 10 it spans
                // 7.5 to 12.5. This keeps colour checks off the blended outline, and the pick
                // makes sure that no other item takes the mouse there.
                if (path.contains(QRectF(x - 2.5, y - 2.5, 5, 5)) &&
                    controller.getToolOverlayScene()->pick(QPointF(x, y)) == &handle)
                    return QPoint(x, y);
            }
        }
        ADD_FAILURE() << "no pixel well inside the icon";
        return QPoint(0, 0);
    }

    // Members are destroyed in reverse order, so the shell outlives the module and the two
    // pointers below.
    ShellUiTest::ShellHarness shell;
    ImplantHandlesModule module;
    std::shared_ptr<Model::Dom::Implant> implant;
    // This shared pointer keeps the guide alive while it is out of the document, so it can still
    // be compared after the undo.
    std::shared_ptr<Model::Dom::VantorelGuide> guide;
};

TEST_F(SelectedImplantGLTest, AClickSelectsTheImplantAndADragOfAHandleIsOneUndoStepThatGivesUpTheGuide)
{
    ViewPanes::View2d::AxialViewController* axial = ui()->getAxialViewController();
    showAlone(shell.window().getAxialLayoutAction(), axial);
    // Navigation comes before the search for a pixel, since the axial view can pick the implant
    // only where its plane shows it.
    Core::ObjectsPool::getInstance().find<Model::NavigationService>(true)->navigate(implant);
    settleShell();

    // The user clicks the implant with the selection tool of the left tool bar.
    const QPoint onIt = onImplant(*axial);
    moveMouseTo(onIt);
    send(QEvent::MouseButtonPress, onIt, Qt::LeftButton, Qt::LeftButton);
    send(QEvent::MouseButtonRelease, onIt, Qt::LeftButton, Qt::NoButton);
    ASSERT_EQ(Core::ObjectsPool::getInstance().find<Model::Selection::SelectionService>(true)->getSelectedObject(),
              implant);
    ASSERT_TRUE(TestSupport::runEventLoopUntil([&] { return !shownHandles(*axial).empty(); }))
        << "the pointer is over the view";
    Handle* mesial = shownHandle(*axial, ClinicalManipulator::AxisMesioDistalPositive, ClinicalManipulator::AxisBuccal);
    Handle* buccal = shownHandle(*axial, ClinicalManipulator::AxisBuccal, ClinicalManipulator::AxisMesioDistalPositive);
    ASSERT_TRUE(mesial && buccal) << "the axial plane's translations";
    // Both pixels are found before the drag. The buccal one is used again later to see what is
    // drawn at the handle's old place.
    const QPoint onMesial = inside(*axial, *mesial);
    const QPoint onBuccal = inside(*axial, *buccal);
    const QImage shown = grabView(QStringLiteral("HandlesShown"));
    EXPECT_EQ(shown.pixel(onMesial), blue_handle);
    EXPECT_EQ(shown.pixel(onBuccal), red_handle);

    // Onto the handle with the real pointer: highlighted.
    moveMouseTo(onMesial);
    // Highlighting is awaited before the grab, or the picture could still show the normal blue.
    ASSERT_TRUE(TestSupport::runEventLoopUntil([mesial] { return mesial->isHighlighted(); }));
    EXPECT_EQ(grabView(QStringLiteral("HandleHighlighted")).pixel(onMesial), highlighted_blue_handle);

    // These values are compared for equality after the undo, without a tolerance, so the undo has
    // to bring back the exact former state.
    const auto before = implant->getTransform();
    const double positionBefore = implant->getPositionOnCurve();
    const GLPoint platformBefore = implant->getPlatformPoint();
    // Turns a model shift of twice the handle's primary axis into a shift in view pixels, so the
    // test doesn't depend on the zoom or the handle's direction on screen.
    const GLVector onScreen = axial->getToolOverlayScene()->getViewTransformProvider().getTransform(GLPoint(0, 0, 0)) *
                              (2.0 * mesial->getPrimaryAxis());
    // Mouse positions are whole pixels: a shift of (12.6, -3.4) becomes (13, -3). The implant
    // therefore moves by roughly 2, which is why the check after the drag allows 0.2.
    const QPoint target =
        onMesial + QPoint(static_cast<int>(std::lround(onScreen[0])), static_cast<int>(std::lround(onScreen[1])));
    ASSERT_GT((target - onMesial).manhattanLength(), 4) << "2 mm are several pixels";
    send(QEvent::MouseButtonPress, onMesial, Qt::LeftButton, Qt::LeftButton);
    ASSERT_TRUE(mesial->isSelected()) << "the handle's tool took the press before the selection tool";
    // Two moves with the button held make up the drag; they must still end as a single undo step.
    send(QEvent::MouseMove, (onMesial + target) / 2, Qt::NoButton, Qt::LeftButton);
    send(QEvent::MouseMove, target, Qt::NoButton, Qt::LeftButton);
    EXPECT_NEAR(vek::GetLength(implant->getPlatformPoint() - platformBefore), 2.0, 0.2);
    const QImage dragged = grabView(QStringLiteral("HandleDragged"));
    // The pixel is looked up again from the icon's current path, because the handle may have moved
    // along with the implant.
    EXPECT_EQ(dragged.pixel(inside(*axial, *mesial)), selected_handle) << "the dragged handle, selected";
    // Equal red and blue mean a grey pixel. The handle's red has 224 against 32 and would fail, so
    // the buccal handle is no longer drawn here; the count below extends this to the whole view.
    EXPECT_EQ(qRed(dragged.pixel(onBuccal)), qBlue(dragged.pixel(onBuccal))) << "only the dragged handle's group";
    EXPECT_EQ(countPixels(dragged, red_handle), 0);

    {
        // The driver must exist before the release is sent, because the question is shown and
        // answered while that event is being handled.
        TestSupport::ModalDialogDriver driver(
            TestSupport::ModalDialogDriver::clickButton(QStringLiteral("Continue editing")));
        send(QEvent::MouseButtonRelease, target, Qt::LeftButton, Qt::NoButton);
        EXPECT_EQ(driver.shownCount(), 1) << "the guide question";
    }
    EXPECT_FALSE(mesial->isSelected());
    EXPECT_EQ(Core::ObjectsPool::getInstance().find<Model::Selection::SelectionService>(true)->getSelectedObject(),
              implant)
        << "the release went to the handle's tool, not to the selection tool";
    // Stops the test here if the count is wrong, since the text of entry 0 is read next.
    ASSERT_EQ(undoStack().count(), 1);
    EXPECT_EQ(undoStack().text(0), QStringLiteral("translate \"%1\"").arg(implant->getName()));
    EXPECT_FALSE(inDocument(guide)) << "given up with the move";

    // One undo has to restore both the implant's place and the guide, which shows that the two
    // changes belong to the same step.
    shell.window().getUndoAction()->trigger();
    EXPECT_EQ(implant->getTransform(), before);
    EXPECT_EQ(implant->getPositionOnCurve(), positionBefore);
    EXPECT_TRUE(inDocument(guide));
    EXPECT_TRUE(inDocument(implant));
}

// The views' factory, as the views' tools controllers ask it, makes the selected implant's tool for every view of
// the open planning except the panoramic one; and with the implant selected, each view shown alone offers its
// handles while the pointer is over it, the panoramic view none.
TEST_F(SelectedImplantGLTest, EveryViewButThePanoramicOneGetsTheSelectedImplantsHandles)
{
    struct Case
    {
        const char* name;
        QAction* layout;
        ViewPanes::ViewController* controller;
        bool handles;
    };
    ShellUi::MainWindow& window = shell.window();
    const Case cases[] = {
        {"Axial", window.getAxialLayoutAction(), ui()->getAxialViewController(), true},
        {"CrossSectional", window.getCrossSectionalLayoutAction(), ui()->getCrossSectionalViewController(), true},
        {"Panoramic", window.getPanoramicLayoutAction(), ui()->getPanoramicViewController(), false},
        {"3D", window.get3dLayoutAction(), ui()->getView3dController(), true},
    };
    auto* factory = Core::ObjectsPool::getInstance().find<ViewPanes::ObjectToolFactory>(true);
    // The factory is asked before any of these layouts is triggered, so the answer doesn't depend
    // on which view is visible. The null check also covers the second loop, which uses the same
    // controllers.
    for (const Case& c : cases) {
        ASSERT_TRUE(c.controller) << c.name;
        EXPECT_EQ(factory->createTool(implant, *c.controller, ViewPanes::ObjectToolFactory::Selection) != nullptr,
                  c.handles)
            << c.name;
    }

    // Selected once through the service, without a click; the selection has to survive the layout
    // changes of the loop.
    Core::ObjectsPool::getInstance().find<Model::Selection::SelectionService>(true)->select(implant);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        showAlone(c.layout, c.controller);
        Core::ObjectsPool::getInstance().find<Model::NavigationService>(true)->navigate(implant);
        settleShell();
        if (c.handles) {
            // Makes sure the implant is visible first, so that missing handles can't be put down
            // to a view that shows another place.
            ASSERT_TRUE(c.controller->isObjectPresentedOnView(implant));
        }
        moveMouseTo(QPoint(view()->width() / 2, view()->height() / 2));
        // With handles expected, the wait ends as soon as one appears. For the panoramic view it
        // runs to its shorter limit, giving unwanted handles time to show up. The result is
        // ignored because the next line decides.
        TestSupport::runEventLoopUntil([&] { return !shownHandles(*c.controller).empty(); }, c.handles ? 5000 : 500);
        EXPECT_EQ(!shownHandles(*c.controller).empty(), c.handles);
        const QImage image = grabView(QStringLiteral("View") + QLatin1String(c.name));
        // Either colour is enough, since views can offer different handles and the one under the
        // pointer may be highlighted. Where none are expected, neither colour may occur in the
        // whole image.
        EXPECT_EQ(countPixels(image, red_handle) > 0 || countPixels(image, blue_handle) > 0, c.handles);
    }
}

} // namespace
} // namespace ImplantHandlesTest

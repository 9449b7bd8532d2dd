/*
 * Drives measurement creation and editing through the real window: Qt mouse events go to the left
 * view, the shell's tools controller makes or drops the tool, and the tool changes the document.
 * Results are read from the document, the undo stack and grabbed images, compared before and after
 * each step. SetUp starts the views' module, opens the sample, starts the measure-tools module and
 * only then builds the controllers; TearDown takes the controllers down before the views' module
 * stops. The single test is one continuous story in which every stage builds on the pixels of the
 * one before.
 */
#include "Fixture.h"

#include "Core/Progress.h"
#include "Loading/Loading.h"
#include "MeasureTools/MeasureToolsModule.h"
#include "MeasureTools/MeasurementEditingTool.h"
#include "MeasureTools/MeasurementPointHandle.h"
#include "ShellUi/LeftToolbarController.h"
#include "ShellUi/View2dToolsController.h"
#include "ViewPanes/Overlay/ToolOverlayScene.h"
#include "ViewPanes/ViewPanesModule.h"
#include "testsupport/EventLoop.h"

#include <QApplication>
#include <QDir>
#include <QMouseEvent>

#include <filesystem>
#include <set>

namespace MeasureToolsTest {
namespace {

// A copy of the small generated sample opened in the axial view of the shown main window, on the real display,
// with the views' module (the tool factories, and measurements among the objects the mouse hovers), the
// measure-tools module and the shell's tools controller of the view, which makes the creation tool while the
// create-measurement action is checked and the hovered object's tool.
class MeasureToolsGLTest : public ServicesFixture
{
protected:
    void SetUp() override
    {
        ServicesFixture::SetUp();
        bool viewsStarted = false;
        // Started before the measure-tools module, which registers its tools with the factories
        // that this module brings.
        views.onStart([&viewsStarted](bool success) { viewsStarted = success; });
        ASSERT_TRUE(viewsStarted);
        // The test changes the opened document, so it works on a copy in its own folder and leaves
        // the sample as it is.
        const std::filesystem::path copy = m_dir.file("planning.vantorel");
        std::filesystem::copy_file(SAMPLE_PLANNING_SMALL, copy);
        ASSERT_TRUE(
            Loading::load(QString::fromStdString(copy.string()), document(), std::make_shared<Core::Progress>(true)));
        // Remembers the 2D measurements the sample brings along, so that newMeasurement() can tell
        // the created one from them.
        for (const auto& item : document().getIndex()) {
            if (auto measurement = std::dynamic_pointer_cast<Model::Dom::DistanceMeasurement2D>(item))
                existing.insert(measurement);
        }
        bool started = false;
        module.onStart([&started](bool success) { started = success; });
        ASSERT_TRUE(started);
        window->switchToPage(window->getDocumentPage());
        window->showNormal();
        window->resize(1400, 900);
        // The layout settles only while events are processed, so the loop runs until the view has
        // a usable height.
        ASSERT_TRUE(TestSupport::runEventLoopUntil([this] { return view()->height() > 300; }));
        axial = ViewPanes::View2d::AxialViewController::create();
        ASSERT_TRUE(axial);
        toolbar = std::make_unique<ShellUi::LeftToolbarController>();
        // The tools controller takes the axial controller and the toolbar by reference, so both
        // have to exist first and outlive it.
        tools = std::make_unique<ShellUi::View2dToolsController>(*axial, *toolbar);
        axial->setViewWidget(view());
        window->getAxialLayoutAction()->trigger();
        ASSERT_TRUE(window->getCreateMeasurementAction()->isEnabled());
    }
    void TearDown() override
    {
        module.onStop();
        // Null if SetUp stopped early. The tools go first, then the toolbar and the axial
        // controller they refer to.
        if (axial)
            axial->setViewWidget(nullptr);
        tools.reset();
        toolbar.reset();
        axial.reset();
        views.onStop();
        ServicesFixture::TearDown();
    }

    ViewPanes::ViewWidget* view() const { return window->getLeftViewWidget(); }

    // sendEvent delivers at once and leaves ownership with the caller, so the event can live on
    // the stack and its direct effects can be checked on return.
    void send(QEvent::Type type, const QPoint& position, Qt::MouseButton button, Qt::MouseButtons buttons)
    {
        QMouseEvent event(type, position, view()->mapToGlobal(position), button, buttons, Qt::NoModifier);
        QApplication::sendEvent(view(), &event);
    }
    // The move without a button comes first so that the view knows the position before the press,
    // as with a real mouse.
    void click(const QPoint& position)
    {
        send(QEvent::MouseMove, position, Qt::NoButton, Qt::NoButton);
        send(QEvent::MouseButtonPress, position, Qt::LeftButton, Qt::LeftButton);
        send(QEvent::MouseButtonRelease, position, Qt::LeftButton, Qt::NoButton);
    }

    // Also saves the image for inspection: "Before" becomes MeasureToolsGL-Before.png.
    QImage grabView(const char* name)
    {
        const QImage image = view()->grab().toImage();
        const QString folder = QStringLiteral(VEK_TEST_OUTPUT_DIR);
        QDir().mkpath(folder);
        EXPECT_TRUE(image.save(folder + QStringLiteral("/MeasureToolsGL-") + QLatin1String(name) + ".png"));
        return image;
    }

    // Returns the first 2D measurement that was not there after loading, or null if there is none.
    std::shared_ptr<Model::Dom::DistanceMeasurement2D> newMeasurement() const
    {
        for (const auto& item : document().getIndex()) {
            auto measurement = std::dynamic_pointer_cast<Model::Dom::DistanceMeasurement2D>(item);
            if (measurement && !existing.count(measurement))
                return measurement;
        }
        return nullptr;
    }
    // Rounds to whole pixels, which lets the test compare a stored point directly with the pixel
    // that was clicked.
    QPoint onView(const Point& point) const
    {
        const Point mapped = axial->getToolOverlayScene()->getViewTransformProvider().getTransform(point) * point;
        return QPointF(mapped[0], mapped[1]).toPoint();
    }
    // The one-pixel white line falls between two pixel rows and lights both to a middle grey.
    static bool lit(QRgb pixel) { return qGray(pixel) > 100; }
    static bool yellowish(QRgb pixel) { return qRed(pixel) > 180 && qGreen(pixel) > 160 && qBlue(pixel) < 120; }
    // Measured against red, so greys and white fail however bright they are: red 100 needs a blue
    // of at least 161.
    static bool bluish(QRgb pixel) { return qBlue(pixel) > qRed(pixel) + 60; }
    // The thin line and the 5-pixel handle are antialiased: some pixel around the point has the colour.
    template <class Predicate> static bool near(const QImage& image, const QPoint& point, Predicate colour)
    {
        // Looks at 25 pixels, so a negative check means that none of them has the colour. The
        // point must lie at least two pixels inside the image.
        for (int dy = -2; dy <= 2; ++dy) {
            for (int dx = -2; dx <= 2; ++dx) {
                if (colour(image.pixel(point + QPoint(dx, dy))))
                    return true;
            }
        }
        return false;
    }

    ViewPanesModule views;
    MeasureToolsModule module;
    std::set<std::shared_ptr<Model::Dom::DistanceMeasurement2D>> existing;
    std::unique_ptr<ViewPanes::View2d::AxialViewController> axial;
    std::unique_ptr<ShellUi::LeftToolbarController> toolbar;
    std::unique_ptr<ShellUi::View2dToolsController> tools;
};

// Creates a measurement with two clicks, hovers its first end, drags it and undoes the drag.
TEST_F(MeasureToolsGLTest, TwoClicksCreateAShownMeasurementWhoseEndPointDragsAsOneStep)
{
    const QRectF rect = axial->getViewManipulator()->getViewSliceRect();
    ASSERT_FALSE(rect.isEmpty());
    // Positions are fractions of the slice, so they follow the window's size. A slice 1000 pixels
    // wide starting at x = 0 gives x = 300 and x = 700; both ends share one y, so the line is
    // horizontal.
    const QPoint first(static_cast<int>(rect.left() + 0.3 * rect.width()),
                       static_cast<int>(rect.top() + 0.8 * rect.height()));
    const QPoint second(static_cast<int>(rect.left() + 0.7 * rect.width()), first.y());
    const QImage before = grabView("Before");

    using Level = ShellUi::ViewToolsController;
    // Triggering checks the action, and the controller makes the creation tool before the call
    // returns.
    window->getCreateMeasurementAction()->trigger();
    ASSERT_TRUE(tools->getTool(Level::Creation));
    EXPECT_TRUE(tools->getTool(Level::Creation)->isActive());
    click(first);
    send(QEvent::MouseMove, (first + second) / 2, Qt::NoButton, Qt::NoButton);
    click(second);
    // The finished tool may be dropped only after the click has returned, so the event loop runs
    // until it is gone.
    ASSERT_TRUE(TestSupport::runEventLoopUntil([this] { return !tools->getTool(Level::Creation); }));
    EXPECT_FALSE(window->getCreateMeasurementAction()->isChecked()) << "creation is over";

    const std::shared_ptr<Model::Dom::DistanceMeasurement2D> measurement = newMeasurement();
    ASSERT_TRUE(measurement);
    ASSERT_EQ(undoStack().count(), 1);
    EXPECT_EQ(undoStack().text(0), QStringLiteral("adding measurement \"%1\"").arg(measurement->getName()));
    EXPECT_EQ(onView(measurement->getPoint(0).position), first);
    EXPECT_EQ(onView(measurement->getPoint(1).position), second);

    // The views show it: a white line between the two clicks, where the pane was dark before.
    const QImage created = grabView("Created");
    // Lies away from both ends, so a lit pixel there belongs to the line and not to a handle.
    const QPoint quarter = first + (second - first) / 4;
    EXPECT_FALSE(near(before, quarter, lit));
    EXPECT_TRUE(near(created, quarter, lit));

    // Onto its first end point, as a hand comes: the hovered measurement gets its tool, which highlights the handle.
    for (const QPoint& approach : {first + QPoint(0, 3), first + QPoint(0, 1)}) {
        // The system cursor is moved along with the event, so code that asks for its position gets
        // the same answer.
        QCursor::setPos(view()->mapToGlobal(approach));
        send(QEvent::MouseMove, approach, Qt::NoButton, Qt::NoButton);
    }
    // The shared pointer keeps the tool alive, and with it the plain pointer below, for the rest
    // of the test.
    const std::shared_ptr<ViewPanes::ViewTool> hoverTool = tools->getTool(Level::Hovered);
    auto* editing = qobject_cast<MeasureTools::MeasurementEditingTool*>(hoverTool.get());
    ASSERT_TRUE(editing);
    EXPECT_EQ(editing->getIndex(), 0);
    EXPECT_TRUE(editing->getHandle(0)->isHighlighted());
    const QImage hovered = grabView("Hovered");
    EXPECT_TRUE(near(hovered, first, yellowish)) << "the highlighted handle";
    EXPECT_TRUE(near(hovered, first, bluish));
    // The handle was not yellow before the hover, so the colour comes from the highlighting.
    EXPECT_FALSE(near(created, first, yellowish));

    const QPoint target = first + QPoint(-25, -30);
    // The press is one pixel below the end, and the last move and the release keep that distance.
    // With the end at (300, 400) the mouse goes from (300, 401) to (275, 371), and the end lands
    // on (275, 370).
    send(QEvent::MouseButtonPress, first + QPoint(0, 1), Qt::LeftButton, Qt::LeftButton);
    ASSERT_TRUE(editing->isDragging());
    send(QEvent::MouseMove, first + QPoint(-10, -10), Qt::NoButton, Qt::LeftButton);
    send(QEvent::MouseMove, target + QPoint(0, 1), Qt::NoButton, Qt::LeftButton);
    send(QEvent::MouseButtonRelease, target + QPoint(0, 1), Qt::LeftButton, Qt::NoButton);
    EXPECT_FALSE(editing->isDragging());
    // Two moves and a release add one step to the one from the creation.
    ASSERT_EQ(undoStack().count(), 2);
    EXPECT_EQ(undoStack().text(1), QStringLiteral("move measurement point of \"%1\"").arg(measurement->getName()));
    EXPECT_EQ(onView(measurement->getPoint(0).position), target);
    const QImage dragged = grabView("Dragged");
    EXPECT_TRUE(near(dragged, target, yellowish)) << "the handle went along";
    EXPECT_FALSE(near(dragged, first, yellowish));
    EXPECT_TRUE(near(dragged, target + (second - target) / 4, lit)) << "and the line";
    // The line has left its old place: with ends now at (275, 370) and (700, 400) it passes x =
    // 400 about 21 pixels above the old quarter point, well outside the two pixels searched.
    EXPECT_FALSE(near(dragged, quarter, lit));

    // Takes back the drag alone; the creation is a separate step, so the measurement stays.
    undoStack().undo();
    EXPECT_EQ(onView(measurement->getPoint(0).position), first);
}

} // namespace
} // namespace MeasureToolsTest

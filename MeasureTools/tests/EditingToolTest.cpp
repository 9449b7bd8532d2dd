/*
 * Drives the 2D editing tool, which puts a handle on each end point of a measurement, and checks
 * the handle on its own as well. A hover highlights a handle, a left press on it starts a drag,
 * and moves then write straight to the measurement without touching the undo stack. The end of the
 * drag compares the point with its start and records one step if they differ; if the document is
 * locked by then, the point goes back. Order matters throughout: a press acts on the handle found
 * by the preceding move, so the tests hover before they press.
 */
#include "Fixture.h"

#include "MeasureTools/Measurement2dEditingTool.h"
#include "MeasureTools/MeasurementPointHandle.h"
#include "ViewPanes/Overlay/SimpleTransformProvider.h"
#include "ViewPanes/Overlay/ToolOverlayScene.h"
#include "vek/math3d/Matrix.h"

#include <QDir>
#include <QImage>
#include <QPainter>
#include <QSignalSpy>

#include <cmath>
#include <functional>

namespace MeasureToolsTest {
namespace {

using Matrix = vek::Matrix<double>;
using Vector = vek::Vector<double, 3>;
using MeasureTools::MeasurementPointHandle;
using Editing2d = MeasureTools::Measurement2dEditingTool;

// An axial measurement from (6, 10, 8) to (18, 14, 8) made on the slice at 8 at the slice position 8.1, hovered in
// the axial pane while that slice is shown (a measurement shows only on its own slice): its 2D editing tool as the
// shell's hover routing makes it.
class Editing2dTest : public ToolsFixture
{
protected:
    void SetUp() override
    {
        ToolsFixture::SetUp();
        measurement = builder.measurement2D(QStringLiteral("Offset measurement"), vantorel::SliceSetType::Axial,
                                            Point(6, 10, 8), Point(18, 14, 8), 8.1);
        ASSERT_TRUE(document().getIndex().add(measurement));
        // Looking up 8.1 shows the slice at 8.0. The measurement keeps 8.1, and this difference
        // lets the drag test tell a preserved slice position from one overwritten by the pane's.
        axial->setCurrentSlice(axial->findExactSlice(8.1));
        ASSERT_EQ(currentSlicePosition(), 8.0);
        makeTool();
    }
    void TearDown() override
    {
        finished.reset();
        tool.reset();
        ToolsFixture::TearDown();
    }

public:
    // The old tool is destroyed explicitly before the new one is built. Assigning straight from
    // make_unique would build first, and for a moment the scene would hold the handles of both
    // tools.
    void makeTool()
    {
        finished.reset();
        tool.reset();
        tool = std::make_unique<Editing2d>(measurement, *axial);
        finished = std::make_unique<QSignalSpy>(tool.get(), &Editing2d::workFinished);
    }

    ViewPanes::Overlay::ToolOverlayScene& toolScene() const { return *axial->getToolOverlayScene(); }
    QPointF onView(const Point& point) const
    {
        // Uses the tool overlay's transform, the one the handles live under, rather than the
        // object overlay's.
        const Point mapped = toolScene().getViewTransformProvider().getTransform(point) * point;
        return QPointF(mapped[0], mapped[1]);
    }
    // The pixel nearest the end point's view position, where its handle is picked.
    QPoint handlePixel(int index) const { return onView(measurement->getPoint(index).position).toPoint(); }
    MeasurementPointHandle& handle(int index) const { return *tool->getHandle(index); }

    // Without buttons this is a hover; with the left button held it is a step of a drag.
    bool move(const QPoint& point, Qt::MouseButtons buttons = Qt::NoButton)
    {
        return tool->onMouseMoved(point, buttons, Qt::NoModifier);
    }
    // The button argument is the one that caused the press, and buttons is the whole set held
    // after it, so a mixed press can be told from a plain one.
    bool press(const QPoint& point, Qt::MouseButton button = Qt::LeftButton, Qt::MouseButtons buttons = Qt::LeftButton)
    {
        return tool->onMousePressed(point, button, buttons, Qt::NoModifier);
    }
    bool release(const QPoint& point)
    {
        return tool->onMouseReleased(point, Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
    }

    std::shared_ptr<Model::Dom::DistanceMeasurement2D> measurement;
    std::unique_ptr<Editing2d> tool;
    std::unique_ptr<QSignalSpy> finished;
};

TEST_F(Editing2dTest, TheHandlesSitOnTheEndPointsAndTheHoverMovesTheHighlight)
{
    ASSERT_EQ(toolScene().getItems().size(), 2u);
    for (int index = 0; index < 2; ++index) {
        EXPECT_EQ(handle(index).getIndex(), index);
        EXPECT_EQ(toolScene().pick(QPointF(handlePixel(index))), &handle(index)) << index;
    }
    // Midway between the handles and 20 pixels lower, where neither is hit.
    const QPoint away = (handlePixel(0) + handlePixel(1)) / 2 + QPoint(0, 20);
    enum CursorKind
    {
        Unchanged,
        Measurement,
        Arrow
    };
    struct Step
    {
        const char* name;
        QPoint point;
        bool consumed;
        int hovered;
        CursorKind cursor;
    };
    // The steps build on each other. Going straight from point 0 to point 1 must move the
    // highlight within one event, and the arrow is set just when a handle is left, not when the
    // mouse was already away.
    const Step steps[] = {
        {"away from both", away, false, -1, Unchanged},
        {"onto point 0", handlePixel(0), true, 0, Measurement},
        {"one pixel further on point 0", handlePixel(0) + QPoint(1, 0), true, 0, Measurement},
        {"straight onto point 1", handlePixel(1), true, 1, Measurement},
        {"off the handles", away, false, -1, Arrow},
        {"back onto point 1", handlePixel(1) + QPoint(0, -1), true, 1, Measurement},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.name);
        // Taken before the move, so that a step marked Unchanged can be compared with whatever
        // cursor was there.
        const QCursor before = tool->getCursor();
        EXPECT_EQ(move(step.point), step.consumed);
        EXPECT_EQ(tool->getIndex(), step.hovered);
        EXPECT_EQ(handle(0).isHighlighted(), step.hovered == 0);
        EXPECT_EQ(handle(1).isHighlighted(), step.hovered == 1);
        EXPECT_FALSE(tool->isDragging());
        if (step.cursor == Measurement)
            EXPECT_TRUE(sameCursor(tool->getCursor(), measurementCursor()));
        else if (step.cursor == Arrow)
            EXPECT_TRUE(sameCursor(tool->getCursor(), arrowCursor()));
        else
            EXPECT_TRUE(sameCursor(tool->getCursor(), before));
    }
    tool.reset();
    EXPECT_TRUE(toolScene().getItems().empty()) << "the tool takes its handles along";
}

TEST_F(Editing2dTest, PressAndReleaseWithoutAMoveRecordsNothing)
{
    const QPoint on = handlePixel(0);
    const Model::Dom::PointOnSlice start = measurement->getPoint(0);
    // The hover finds the handle that the press then takes.
    ASSERT_TRUE(move(on));
    EXPECT_TRUE(press(on));
    EXPECT_TRUE(tool->isDragging());
    EXPECT_TRUE(handle(0).isSelected());
    EXPECT_TRUE(selection().getSelectionIndex().contains(measurement)) << "the press selects the measurement";
    EXPECT_TRUE(release(on));
    EXPECT_FALSE(tool->isDragging());
    EXPECT_FALSE(handle(0).isSelected());
    EXPECT_TRUE(handle(0).isHighlighted()) << "still hovered";
    // Exact equality: a click must not shift the point, not even by the rounding of a trip through
    // view pixels.
    EXPECT_EQ(measurement->getPoint(0), start);
    EXPECT_EQ(undoStack().count(), 0);
    // Leaves the handle, so the release after it has nothing to act on.
    EXPECT_FALSE(move(on + QPoint(0, 30)));
    EXPECT_FALSE(release(on + QPoint(0, 30))) << "a release with nothing hovered is not ours";
}

// Four moves and one release must give a single undo step, and undo and redo must carry the handle
// along with the point.
TEST_F(Editing2dTest, ADragIsOneStepThatUndoReturnsWithTheHandle)
{
    const QPoint on = handlePixel(1);
    const Model::Dom::PointOnSlice start = measurement->getPoint(1);
    ASSERT_TRUE(move(on));
    ASSERT_TRUE(press(on));
    const QPoint moves[] = {on + QPoint(5, 0), on + QPoint(10, 8), on + QPoint(-20, 15), on + QPoint(-12, 30)};
    for (const QPoint& point : moves) {
        EXPECT_TRUE(move(point, Qt::LeftButton));
        EXPECT_TRUE(sameCursor(tool->getCursor(), measurementCursor()));
        EXPECT_EQ(measurement->getPoint(1).slicePosition, 8.1) << "not the shown slice's position";
        // The handle's matrix applied to the local origin gives the place where the handle sits.
        EXPECT_NEAR(onView(handle(1).getTransform() * Point(0, 0, 0)).x(),
                    onView(measurement->getPoint(1).position).x(), 1e-9)
            << "the handle follows";
    }
    EXPECT_EQ(undoStack().count(), 0) << "nothing is recorded before the release";
    EXPECT_TRUE(release(moves[3]));
    const Model::Dom::PointOnSlice moved = measurement->getPoint(1);
    ASSERT_NE(moved, start);
    ASSERT_EQ(undoStack().count(), 1);
    EXPECT_EQ(undoStack().text(0), QStringLiteral("move measurement point of \"Offset measurement\""));
    EXPECT_EQ(measurement->getPoint(0).position, Point(6, 10, 8)) << "the other end stays";

    // Undo while the handle is hovered moves the handle with the point.
    undoStack().undo();
    // The tool was not told about the undo, so its handle has to follow the change of the
    // measurement itself.
    EXPECT_EQ(measurement->getPoint(1), start);
    EXPECT_EQ(toolScene().pick(QPointF(handlePixel(1))), &handle(1));
    // Element 12 of the matrix is the x translation here, and 18 is the model x of the untouched
    // point 1, (18, 14, 8).
    EXPECT_EQ(handle(1).getTransform().GetAsPtr()[12], 18.0);
    undoStack().redo();
    EXPECT_EQ(measurement->getPoint(1), moved);
    EXPECT_EQ(toolScene().pick(QPointF(handlePixel(1))), &handle(1));
}

// The offset is taken from the truncated view position. If the point is seen at (100.7, 80.6),
// truncated is (100, 80), the handle pixel is (101, 81) and the grab is (102, 80), so the offset
// is (2, 0). After the delta (23, 17) the mouse is at (125, 97) and the point lands on (123, 97):
// the fraction is lost once, but the point does not jump to the mouse.
TEST_F(Editing2dTest, TheGrabOffsetKeepsTheMouseToPointDistanceInWholePixels)
{
    const QPointF start = onView(measurement->getPoint(0).position);
    const QPoint truncated(static_cast<int>(start.x()), static_cast<int>(start.y()));
    const QPoint grab = handlePixel(0) + QPoint(1, -1);
    ASSERT_EQ(toolScene().pick(QPointF(grab)), &handle(0));
    ASSERT_TRUE(move(grab));
    ASSERT_TRUE(press(grab));
    EXPECT_EQ(tool->getGrabOffset(), grab - truncated);

    const QPoint delta(23, 17);
    ASSERT_TRUE(move(grab + delta, Qt::LeftButton));
    const QPointF now = onView(measurement->getPoint(0).position);
    EXPECT_NEAR(now.x(), truncated.x() + delta.x(), 1e-6) << "no jump to the mouse";
    EXPECT_NEAR(now.y(), truncated.y() + delta.y(), 1e-6);
    EXPECT_TRUE(release(grab + delta));
}

TEST_F(Editing2dTest, ADragEndingOnTheStartValuesRecordsNothing)
{
    // A point at a whole pixel, written outside the undo history, which the drag can meet again exactly.
    ASSERT_TRUE(tool->setPoint(0, QPoint(150, 120)));
    ASSERT_EQ(undoStack().count(), 0);
    const Model::Dom::PointOnSlice start = measurement->getPoint(0);
    const QPoint on = handlePixel(0);
    ASSERT_TRUE(move(on));
    ASSERT_TRUE(press(on));
    // With this offset a mouse back at the grab pixel means the point at (150, 120) again, the
    // very pixel used above, so the same arithmetic gives equal values. A point seen between
    // pixels would come back on the truncated pixel instead.
    ASSERT_EQ(tool->getGrabOffset(), on - QPoint(150, 120));
    EXPECT_TRUE(move(on + QPoint(30, 30), Qt::LeftButton));
    EXPECT_NE(measurement->getPoint(0), start);
    EXPECT_TRUE(move(on, Qt::LeftButton));
    EXPECT_TRUE(release(on));
    // The point did move in between; what decides about recording is the comparison of the end
    // with the start.
    EXPECT_EQ(measurement->getPoint(0), start);
    EXPECT_EQ(undoStack().count(), 0);
}

TEST_F(Editing2dTest, OutsideTheSliceThePointStaysAndTheCursorForbids)
{
    const QRectF rect = sliceRect();
    const QPoint on = handlePixel(0);
    ASSERT_TRUE(move(on));
    ASSERT_TRUE(press(on));
    ASSERT_TRUE(move(on + QPoint(4, 4), Qt::LeftButton));
    // The last position reached on the slice, which the point must hold while the mouse is
    // outside.
    const Model::Dom::PointOnSlice inside = measurement->getPoint(0);
    // Forty pixels beyond the edge leave room for the grab offset of the press, so the point
    // itself is outside too.
    EXPECT_TRUE(move(QPoint(static_cast<int>(rect.left()) - 40, on.y()), Qt::LeftButton)) << "the drag goes on";
    EXPECT_TRUE(sameCursor(tool->getCursor(), forbiddenCursor()));
    EXPECT_EQ(measurement->getPoint(0), inside);
    EXPECT_TRUE(tool->isDragging());
    // Coming back resumes the same drag without a new press, and the whole excursion still counts
    // as one step.
    EXPECT_TRUE(move(on + QPoint(6, 6), Qt::LeftButton));
    EXPECT_TRUE(sameCursor(tool->getCursor(), measurementCursor()));
    EXPECT_TRUE(release(on + QPoint(6, 6)));
    EXPECT_EQ(undoStack().count(), 1);
}

TEST_F(Editing2dTest, OnlyALeftPressOnAHandleInAnEditableDocumentStartsADrag)
{
    const QPoint on = handlePixel(0);
    struct Case
    {
        const char* name;
        // Runs after the hover and before the press, so the document is locked, or the handle
        // left, with the tool already prepared.
        std::function<void()> before;
        Qt::MouseButton button;
        Qt::MouseButtons buttons;
        QPoint point;
    };
    const Case cases[] = {
        {"right click", [] {}, Qt::RightButton, Qt::RightButton, on},
        {"left and right", [] {}, Qt::LeftButton, Qt::LeftButton | Qt::RightButton, on},
        {"nothing hovered", [this, on] { move(on + QPoint(0, 40)); }, Qt::LeftButton, Qt::LeftButton,
         on + QPoint(0, 40)},
        {"the document refuses edits", [] { document().setSaving(); }, Qt::LeftButton, Qt::LeftButton, on},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        makeTool();
        move(on);
        c.before();
        // A refused press returns false, so other handlers may have it; the creation tool, by
        // contrast, consumes such presses.
        EXPECT_FALSE(press(c.point, c.button, c.buttons));
        EXPECT_FALSE(tool->isDragging());
        // A move and a release follow as they would from a real mouse; without a drag they must
        // leave the point alone.
        move(c.point + QPoint(10, 10), c.buttons);
        tool->onMouseReleased(c.point + QPoint(10, 10), c.button, Qt::NoButton, Qt::NoModifier);
        EXPECT_EQ(measurement->getPoint(0).position, Point(6, 10, 8));
        EXPECT_EQ(undoStack().count(), 0);
        if (document().isLocked())
            document().setSaved(true);
    }
}

TEST_F(Editing2dTest, EveryEndOfADragRecordsItOnceOrPutsItBackDuringASave)
{
    struct Case
    {
        const char* name;
        // Ends the drag in its own way and returns what the tool's handler returned. Cases that do
        // not go through a handler return a plain false to fit the table.
        std::function<bool(Editing2dTest&, const QPoint&)> end;
        bool result;
        bool endsTool;
        // False where the owner ends the tool only once the save has locked the document: the undo manager refuses
        // the move, and the point goes back to where the drag started.
        bool recorded;
    };
    const Case cases[] = {
        {"the release", [](Editing2dTest& t, const QPoint& p) { return t.release(p); }, true, false, true},
        {"a move without the left button", [](Editing2dTest& t, const QPoint& p) { return t.move(p, Qt::NoButton); },
         false, false, true},
        {"a move with the right button too",
         [](Editing2dTest& t, const QPoint& p) { return t.move(p, Qt::LeftButton | Qt::RightButton); }, false, false,
         true},
        {"a right press",
         [](Editing2dTest& t, const QPoint& p) {
             // The left button is still held, so the set contains both.
             return t.press(p, Qt::RightButton, Qt::LeftButton | Qt::RightButton);
         },
         false, false, true},
        {"the document saving, the tool ended when it asks",
         [](Editing2dTest& t, const QPoint&) {
             // As the view tools controller does: at once, before the document locks.
             QObject::connect(t.tool.get(), &Editing2d::workFinished, [&t] { t.tool.reset(); });
             // The spy was connected in makeTool, before this slot, and Qt calls slots in the
             // order of connection. The signal is thus counted before the tool is destroyed by it.
             document().setSaving();
             return false;
         },
         false, true, true},
        {"the document saving, the tool ended later",
         [](Editing2dTest&, const QPoint&) {
             document().setSaving();
             return false;
         },
         false, true, false},
        {"another slice",
         [](Editing2dTest& t, const QPoint&) {
             // The pane stays on the other slice afterwards, where the measurement is not shown; a
             // case placed after this one would have to switch back first.
             t.axial->setCurrentSlice(t.axial->getCurrentSlice() + 1);
             return false;
         },
         false, true, true},
    };
    // The rounds share one undo stack, so the steps add up: 1 to 5 over the first five cases,
    // still 5 after the one put back, and 6 at the end.
    int expectedSteps = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        makeTool();
        // Read anew in each round, because point 0 stays where the last recorded drag left it.
        const QPoint on = handlePixel(0);
        const Model::Dom::PointOnSlice start = measurement->getPoint(0);
        ASSERT_TRUE(move(on));
        ASSERT_TRUE(press(on));
        const QPoint target = on + QPoint(7, 5 + expectedSteps);
        ASSERT_TRUE(move(target, Qt::LeftButton));
        ASSERT_NE(measurement->getPoint(0).position, start.position) << "dragged live";
        EXPECT_EQ(c.end(*this, target), c.result);
        if (c.endsTool) {
            EXPECT_EQ(finished->count(), 1) << "the tool asks to be ended";
            // Empty already when the tool was destroyed from within its own signal.
            if (tool) {
                EXPECT_TRUE(tool->isDragging()) << "recorded when the owner ends it";
                tool.reset();
            }
        } else {
            EXPECT_FALSE(tool->isDragging());
            EXPECT_EQ(finished->count(), 0);
        }
        if (c.recorded)
            ++expectedSteps;
        else
            EXPECT_EQ(measurement->getPoint(0), start) << "put back";
        // Checked after the tool is gone, so a second recording by the destructor would show up
        // here.
        EXPECT_EQ(undoStack().count(), expectedSteps);
        if (document().isLocked())
            document().setSaved(true);
    }
}

// The view transform decides where the icon sits, never its size or orientation. For the
// translation case the point (3.5, -2, 7) maps to (33.5, -14, 11), so the icon's matrix is a pure
// translation by that and the z order is 11.
TEST_F(Editing2dTest, TheIconsArePlacedAtTheViewPositionAlone)
{
    struct Case
    {
        const char* name;
        Matrix view;
    };
    const Case cases[] = {
        {"translation", Matrix::Translate(30, -12, 4)},
        {"scale and translation", Matrix::Translate(200, 150, 0) * Matrix::Scale(10)},
        {"rotation", Matrix::Translate(100, 80, 0) * Matrix::Rotate(Vector(0, 0, 1), 0.7) * Matrix::Scale(3)},
        {"tilted", Matrix::Rotate(Vector(1, 1, 0), 0.4) * Matrix::Scale(2)},
    };
    MeasurementPointHandle handle(1);
    EXPECT_EQ(handle.getIndex(), 1);
    const Point point(3.5, -2, 7);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The one handle serves all the cases, so a new provider has to replace the former one
        // completely.
        handle.setViewTransformProvider(ViewPanes::Overlay::SimpleTransformProvider::create(c.view));
        handle.updateTransform(point);
        const Point expected = c.view * point;
        const Matrix icons = handle.calculateIconsTransform();
        EXPECT_EQ(icons, Matrix::Translate(expected[0], expected[1], expected[2]));
        EXPECT_DOUBLE_EQ(handle.getZOrder(), expected[2]);
        const QPointF centre(expected[0], expected[1]);
        EXPECT_TRUE(handle.isPicked(centre));
        // Half of 5 is 2.5, so an offset of 2.0 is inside and 3.5 outside, under the enlarging
        // view transforms too.
        EXPECT_TRUE(handle.isPicked(centre + QPointF(2.0, 0.0))) << "5 units across, never scaled";
        EXPECT_FALSE(handle.isPicked(centre + QPointF(3.5, 0.0)));
        EXPECT_FALSE(handle.isPicked(centre + QPointF(0.0, -3.5)));
    }
}

TEST(MeasurementPointHandleTest, EachStateShowsItsOwnIcon)
{
    // Drawn eight times enlarged, so that the 5-unit icon has pixels to look at; centred on the pixel (40, 40).
    MeasurementPointHandle handle(0);
    // Enlarged eight times, 5.0625 becomes 40.5, the middle of pixel 40. The 81 pixel image is
    // thereby centred on the handle.
    handle.updateTransform(Point(5.0625, 5.0625, 0));
    struct Case
    {
        const char* name;
        bool highlighted;
        bool selected;
        QRgb centre;
        QRgb ring;
    };
    const Case cases[] = {
        {"Normal", false, false, qRgb(0x20, 0x60, 0xe0), qRgb(0xf0, 0xf0, 0xf0)},
        {"Highlighted", true, false, qRgb(0x20, 0x60, 0xe0), qRgb(0xff, 0xe0, 0x40)},
        {"Selected", true, true, qRgb(0xff, 0xff, 0xff), qRgb(0xff, 0x80, 0x20)},
    };
    const QString folder = QStringLiteral(VEK_TEST_OUTPUT_DIR);
    // QImage does not create missing folders when it saves, so the path is made first.
    QDir().mkpath(folder);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        handle.setHighlighted(c.highlighted);
        handle.setSelected(c.selected);
        QImage image(81, 81, QImage::Format_RGB32);
        // A new QImage has undefined pixels, and the last check below relies on black around the
        // icon.
        image.fill(Qt::black);
        {
            // The block ends the painter before the image is saved and read.
            QPainter painter(&image);
            painter.setRenderHint(QPainter::Antialiasing);
            painter.scale(8, 8);
            handle.draw(painter);
        }
        EXPECT_TRUE(image.save(folder + "/MeasureTools-Handle" + c.name + ".png"));
        EXPECT_EQ(image.pixel(40, 40), c.centre);
        // At eight pixels per unit, 14 pixels from the centre are 1.75 units, within the ring. The
        // outline at 20 pixels is 2.5 units out, the icon's edge, and 24 pixels, or 3 units, are
        // past it.
        EXPECT_EQ(image.pixel(40, 54), c.ring);
        EXPECT_EQ(image.pixel(26, 40), c.ring);
        EXPECT_EQ(image.pixel(40, 60), qRgb(0x20, 0x20, 0x20)) << "the outline";
        EXPECT_EQ(image.pixel(40, 64), qRgb(0, 0, 0)) << "nothing beyond the icon";
    }
}

} // namespace
} // namespace MeasureToolsTest

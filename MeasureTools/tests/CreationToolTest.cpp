/*
 * Drives a 2D creation tool with synthetic mouse and key events and checks what reaches the
 * cursor, the object index, the document, the undo stack and the log. A move sets the cursor and,
 * after the first click, carries the second point along; the first click shows the measurement
 * through the index, and the second raises workFinished. The document gets the measurement when
 * the tool is destroyed: a complete one becomes one undo step, an incomplete one is dropped. The
 * fixture therefore keeps its own shared pointer to the measurement, which can still be examined
 * once the tool is gone.
 */
#include "Fixture.h"

#include "MeasureTools/Measurement2dCreationTool.h"
#include "ViewPanes/Overlay/ObjectOverlayScene.h"
#include "testsupport/LogCapture4cplus.h"

#include <QSignalSpy>
#include <QUndoCommand>

#include <functional>
#include <string>
#include <vector>

namespace MeasureToolsTest {
namespace {

using Tool2d = MeasureTools::Measurement2dCreationTool;

// A 2D creation tool in the axial pane, and the owner's part: the tool is destroyed when the test says so, as the
// shell does after workFinished.
class Creation2dTest : public ToolsFixture
{
protected:
    void SetUp() override
    {
        ToolsFixture::SetUp();
        tool = std::make_unique<Tool2d>(*axial);
        // Attached before the first event, so its count covers the tool's whole working life.
        finished = std::make_unique<QSignalSpy>(tool.get(), &Tool2d::workFinished);
        measurement = tool->getMeasurement();
    }
    void TearDown() override
    {
        // The tool goes before the base teardown, because it was built on the pane that the base
        // fixture supplies.
        finished.reset();
        tool.reset();
        ToolsFixture::TearDown();
    }

public:
    // Turns fractions of the slice rectangle into a whole pixel: with left 100 and width 200, fx
    // 0.25 gives x 150. The cast drops the fraction, so a fraction of 0 could land just outside a
    // rectangle whose left edge is not whole; the tests stay at 0.01 or more.
    QPoint inside(double fx, double fy) const
    {
        const QRectF rect = sliceRect();
        return QPoint(static_cast<int>(rect.left() + fx * rect.width()),
                      static_cast<int>(rect.top() + fy * rect.height()));
    }
    // Sends a full click as Qt reports it: the left button is in the held set at the press and no
    // longer there at the release. All three events must be consumed, even when the tool is
    // already complete.
    void hoverAndClick(const QPoint& point)
    {
        EXPECT_TRUE(tool->onMouseMoved(point, Qt::NoButton, Qt::NoModifier));
        EXPECT_TRUE(tool->onMousePressed(point, Qt::LeftButton, Qt::LeftButton, Qt::NoModifier));
        EXPECT_TRUE(tool->onMouseReleased(point, Qt::LeftButton, Qt::NoButton, Qt::NoModifier));
    }
    // Where the views put the model point.
    QPointF onView(const Point& point) const
    {
        // The provider is asked at the same point that is then multiplied, which makes this the
        // forward counterpart of slicePointAt.
        const Point mapped = axial->getObjectOverlayScene()->getViewTransformProvider().getTransform(point) * point;
        return QPointF(mapped[0], mapped[1]);
    }

    std::unique_ptr<Tool2d> tool;
    std::unique_ptr<QSignalSpy> finished;
    std::shared_ptr<Model::Dom::DistanceMeasurement2D> measurement;
};

// The cursor tells whether a click here would fix a point: it forbids off the slice, with a button
// held or with a modifier.
TEST_F(Creation2dTest, MovingBeforeAClickOnlyChangesTheCursor)
{
    EXPECT_TRUE(sameCursor(tool->getCursor(), forbiddenCursor())) << "before any move";
    const QRectF rect = sliceRect();
    struct Case
    {
        const char* name;
        QPoint point;
        Qt::MouseButtons buttons;
        Qt::KeyboardModifiers modifiers;
        bool measurementCursor;
    };
    // The two outside points miss the rectangle by 3 pixels in one coordinate, which is enough
    // whatever the other one is.
    const Case cases[] = {
        {"over the slice", inside(0.5, 0.5), Qt::NoButton, Qt::NoModifier, true},
        {"left of the slice", QPoint(static_cast<int>(rect.left()) - 3, 150), Qt::NoButton, Qt::NoModifier, false},
        {"below the slice", QPoint(200, static_cast<int>(rect.bottom()) + 3), Qt::NoButton, Qt::NoModifier, false},
        {"near the top left corner", inside(0.01, 0.01), Qt::NoButton, Qt::NoModifier, true},
        {"a button held", inside(0.5, 0.5), Qt::LeftButton, Qt::NoModifier, false},
        {"Shift held", inside(0.5, 0.5), Qt::NoButton, Qt::ShiftModifier, false},
    };
    // One tool goes through all the cases, so each move must replace the cursor left by the one
    // before: back to forbidden after the first case, and back to the measurement cursor at the
    // corner.
    for (const Case& c : cases) {
        EXPECT_TRUE(tool->onMouseMoved(c.point, c.buttons, c.modifiers)) << c.name;
        EXPECT_TRUE(sameCursor(tool->getCursor(), c.measurementCursor ? measurementCursor() : forbiddenCursor()))
            << c.name;
    }
    EXPECT_EQ(tool->getPointCount(), 0);
    // The measurement object exists from the tool's construction, yet it must stay unregistered
    // until a point is fixed.
    EXPECT_FALSE(inObjectIndex(measurement));
    EXPECT_FALSE(inDocument(measurement));
    EXPECT_FALSE(axial->getObjectOverlayScene()->findObjectItem(measurement)) << "nothing is shown";
    EXPECT_EQ(undoStack().count(), 0);
    EXPECT_EQ(finished->count(), 0);
    EXPECT_TRUE(features().isEmpty());
}

TEST_F(Creation2dTest, TwoClicksAddOneUndoableMeasurementOnTheClickedSlice)
{
    // Capturing starts after SetUp has made the tool, so its start line is not among the lines
    // compared at the end.
    TestSupport::LogCapture4cplus log;
    EXPECT_EQ(measurement->getSliceSetType(), vantorel::SliceSetType::Axial) << "the view's kind";
    const QPoint first = inside(0.25, 0.3);
    const QPoint second = inside(0.75, 0.6);

    // Fixing point 0 puts the measurement into the object index, which is what makes the pane show
    // it. The document and the undo stack are not involved yet.
    hoverAndClick(first);
    EXPECT_EQ(tool->getPointCount(), 1);
    EXPECT_TRUE(inObjectIndex(measurement)) << "shown while the second point follows the mouse";
    EXPECT_TRUE(axial->isObjectPresentedOnView(measurement));
    EXPECT_FALSE(inDocument(measurement));
    EXPECT_EQ(undoStack().count(), 0);
    EXPECT_EQ(features(), QStringList{QStringLiteral("Add measurement on 2D View")});

    // With no button held this is a plain hover; it writes point 1 without fixing it, so the point
    // count does not grow.
    EXPECT_TRUE(tool->onMouseMoved(second, Qt::NoButton, Qt::NoModifier));
    EXPECT_TRUE(sameCursor(tool->getCursor(), measurementCursor()));
    EXPECT_NEAR(onView(measurement->getPoint(1).position).x(), second.x(), 1e-6) << "the second point follows";
    EXPECT_EQ(finished->count(), 0);
    // Nothing in the test answers workFinished, so the tool lives on, complete but not committed,
    // until the reset below.
    hoverAndClick(second);
    EXPECT_EQ(finished->count(), 1) << "the second click ends the tool";
    EXPECT_TRUE(tool->isComplete());
    EXPECT_FALSE(inDocument(measurement)) << "committed by the owner's destruction";

    // A third click changes nothing.
    hoverAndClick(inside(0.5, 0.1));
    EXPECT_EQ(tool->getPointCount(), 2);
    const double slicePosition = currentSlicePosition();
    const double sliceZ = currentSliceZ();
    // Destruction is the commit: the temporary registration is removed first, then the measurement
    // is added again through the undo stack, as the last two expected log lines show.
    tool.reset();

    ASSERT_TRUE(inDocument(measurement));
    ASSERT_EQ(undoStack().count(), 1);
    EXPECT_EQ(undoStack().text(0), QStringLiteral("adding measurement \"%1\"").arg(measurement->getName()));
    EXPECT_EQ(measurement->getName(), QStringLiteral("Measurement 1"));
    const QPoint clicked[] = {first, second};
    for (int index = 0; index < 2; ++index) {
        const Model::Dom::PointOnSlice point = measurement->getPoint(index);
        // The slice position must match exactly, while the coordinates get a tolerance because
        // mapping between view and model rounds.
        EXPECT_EQ(point.slicePosition, slicePosition) << index;
        EXPECT_NEAR(point.position[2], sliceZ, 1e-9) << "on the slice's plane";
        EXPECT_NEAR(onView(point.position).x(), clicked[index].x(), 1e-6) << index;
        EXPECT_NEAR(onView(point.position).y(), clicked[index].y(), 1e-6) << index;
    }
    EXPECT_GT(measurement->getValue(), 1.0);
    EXPECT_FALSE(window->getCreateMeasurementAction()->isChecked());

    // Undo must take the measurement out of the views as well as the document, although the tool
    // that made it no longer exists.
    undoStack().undo();
    EXPECT_FALSE(inDocument(measurement));
    EXPECT_FALSE(inObjectIndex(measurement));
    undoStack().redo();
    EXPECT_TRUE(inDocument(measurement));

    struct Line
    {
        int level;
        std::string message;
    };
    // The order is part of the check: promotion comes between the two points, and the last two
    // lines come from the destructor. The refused third click, the undo and the redo add no line
    // of their own.
    const std::vector<Line> expected = {
        {Logger::InfoLevel, "MeasurementCreationTool: set point 0"},
        {Logger::InfoLevel, "Measurement2dCreationTool: promote intermediate measurement."},
        {Logger::InfoLevel, "MeasurementCreationTool: set point 1"},
        {Logger::DebugLevel, "MeasurementCreationTool: work finished."},
        {Logger::DebugLevel, "Measurement2dCreationTool: remove temporary created measurement."},
        {Logger::InfoLevel, "Measurement2dCreationTool: make new measurement."},
    };
    std::vector<Line> logged;
    // The search text is the common ending of both class prefixes, so lines of the base and of the
    // 2D tool come back in one sequence.
    for (const TestSupport::CapturedLogLine& line : log.find("CreationTool: ")) {
        logged.push_back({line.level, line.message});
        EXPECT_NE(line.file.find("MeasureTools/"), std::string::npos) << line.file;
    }
    // Asserted rather than expected, because the loop below indexes both vectors by the expected
    // size.
    ASSERT_EQ(logged.size(), expected.size());
    for (std::size_t i = 0; i < expected.size(); ++i) {
        EXPECT_EQ(logged[i].message, expected[i].message);
        EXPECT_EQ(logged[i].level, expected[i].level) << expected[i].message;
    }
}

TEST_F(Creation2dTest, StartIsLoggedAndActivationChecksTheAction)
{
    TestSupport::LogCapture4cplus log;
    {
        // A second tool beside the fixture's own. The block ends its life while the log is still
        // being captured, and the fixture's tool, which outlives the capture, adds neither a start
        // line nor a drop line.
        Tool2d other(*axial);
        const auto lines = log.find("Measurement2dCreationTool: start.");
        ASSERT_EQ(lines.size(), 1u);
        EXPECT_EQ(lines[0].level, Logger::InfoLevel);
        other.setActive(true);
        EXPECT_TRUE(other.isActive());
        EXPECT_TRUE(window->getCreateMeasurementAction()->isChecked());
        other.setActive(false);
        EXPECT_FALSE(window->getCreateMeasurementAction()->isChecked());
        // Activated once more, so that the destructor itself has to uncheck the action.
        other.setActive(true);
    }
    EXPECT_FALSE(window->getCreateMeasurementAction()->isChecked()) << "an active tool going unchecks the action";
    // The drop is logged even for a tool that never had a point fixed.
    const auto dropped = log.find("Measurement2dCreationTool: ignore not compete measurement.");
    ASSERT_EQ(dropped.size(), 1u);
    EXPECT_EQ(dropped[0].level, Logger::InfoLevel);
}

// Each round builds a tool, fixes one point, lets one event end the work and then destroys the
// tool as its owner would. The measurement must vanish from the index without reaching the
// document.
TEST_F(Creation2dTest, OneClickThenAnEndingEventLeavesNoMeasurement)
{
    struct Case
    {
        const char* name;
        // The lambdas reach the fixture through this reference. A TEST_F subclass may not use
        // protected members of its base that way, which is why the helpers they need are public.
        std::function<void(Creation2dTest&)> event;
    };
    const Case cases[] = {
        {"Esc", [](Creation2dTest& t) { EXPECT_FALSE(t.tool->onKeyPressed(Qt::Key_Escape, Qt::NoModifier)); }},
        {"an undo-stack change", [](Creation2dTest&) { undoStack().push(new QUndoCommand(QStringLiteral("other"))); }},
        {"a selection", [](Creation2dTest& t) { selection().select(t.built.upper.implant); }},
        {"the action disabled", [](Creation2dTest& t) { t.window->getCreateMeasurementAction()->setEnabled(false); }},
        {"saving", [](Creation2dTest&) { document().setSaving(); }},
        {"another slice", [](Creation2dTest& t) { t.axial->setCurrentSlice(t.axial->getCurrentSlice() + 1); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TestSupport::LogCapture4cplus log;
        // On the first round the new tool is built before the assignment destroys the one from
        // SetUp. Later rounds start from an empty pointer, since each ends with a reset.
        tool = std::make_unique<Tool2d>(*axial);
        finished = std::make_unique<QSignalSpy>(tool.get(), &Tool2d::workFinished);
        measurement = tool->getMeasurement();
        // Taken before the click, so the limit below allows for the command that the undo-stack
        // case pushes itself: from 0 steps, 1 is accepted and 2 is not.
        const int steps = undoStack().count();
        hoverAndClick(inside(0.4, 0.4));
        ASSERT_TRUE(inObjectIndex(measurement));
        c.event(*this);
        // One event may raise the signal more than once, so the exact count is left open.
        EXPECT_GE(finished->count(), 1);
        tool.reset();
        EXPECT_FALSE(inObjectIndex(measurement)) << "gone from the views";
        EXPECT_FALSE(inDocument(measurement));
        EXPECT_LE(undoStack().count(), steps + 1) << "at most the event's own step";
        EXPECT_TRUE(log.contains("Measurement2dCreationTool: ignore not compete measurement."));
        EXPECT_EQ(features().count(QStringLiteral("Add measurement on 2D View")), 1) << "logged at the first click";
        // Emptied each round, because the check above expects a single entry for the round's one
        // first click.
        m_usage.clear();
        // Back to an editable document with nothing selected and the action enabled.
        if (document().isLocked())
            document().setSaved(true);
        selection().deselectAll();
        window->getCreateMeasurementAction()->setEnabled(true);
        if (std::string(c.name) == "Esc") {
            EXPECT_TRUE(log.contains("MeasurementCreationTool: break measurement creation by Esc key."));
        }
    }
}

// Plain Esc is handed back with false, as the table above expects; with Shift it is swallowed like
// other keys and does not end the tool.
TEST_F(Creation2dTest, OtherKeysAndEscWithAModifierAreConsumed)
{
    EXPECT_TRUE(tool->onKeyPressed(Qt::Key_Escape, Qt::ShiftModifier));
    EXPECT_TRUE(tool->onKeyPressed(Qt::Key_A, Qt::NoModifier));
    EXPECT_TRUE(tool->onKeyPressed(Qt::Key_Delete, Qt::NoModifier));
    EXPECT_EQ(finished->count(), 0);
}

TEST_F(Creation2dTest, OnlyAPlainLeftClickFixesAPointButEveryPressAsksTheDocument)
{
    struct Press
    {
        const char* name;
        Qt::MouseButton button;
        Qt::MouseButtons buttons;
        Qt::KeyboardModifiers modifiers;
    };
    const Press presses[] = {
        {"right click", Qt::RightButton, Qt::RightButton, Qt::NoModifier},
        {"Shift+click", Qt::LeftButton, Qt::LeftButton, Qt::ShiftModifier},
        {"Ctrl+click", Qt::LeftButton, Qt::LeftButton, Qt::ControlModifier},
        {"left with right held", Qt::LeftButton, Qt::LeftButton | Qt::RightButton, Qt::NoModifier},
        {"middle click", Qt::MiddleButton, Qt::MiddleButton, Qt::NoModifier},
    };
    const QPoint point = inside(0.5, 0.5);
    for (const Press& press : presses) {
        // The press is consumed although it fixes nothing, so it does not pass on to other
        // handlers.
        EXPECT_TRUE(tool->onMousePressed(point, press.button, press.buttons, press.modifiers)) << press.name;
        EXPECT_EQ(tool->getPointCount(), 0) << press.name;
    }
    // While the document refuses edits each press asks it (and hears the refusal), a plain left click too.
    document().setSaving();
    for (const Press& press : presses) {
        // A fresh capture for each press proves one refusal per press, rather than five in total.
        TestSupport::LogCapture4cplus log;
        EXPECT_TRUE(tool->onMousePressed(point, press.button, press.buttons, press.modifiers)) << press.name;
        EXPECT_EQ(log.find("Document: editing is not allowed now.").size(), 1u) << press.name;
    }
    // The one press that would fix a point in an editable document; the refusal must stop it too.
    EXPECT_TRUE(tool->onMousePressed(point, Qt::LeftButton, Qt::LeftButton, Qt::NoModifier));
    EXPECT_EQ(tool->getPointCount(), 0);
    document().setSaved(true);
    EXPECT_FALSE(inObjectIndex(measurement));
}

TEST_F(Creation2dTest, AClickOutsideTheSliceFixesNothingAndOtherEventsAreConsumed)
{
    const QRectF rect = sliceRect();
    // The height is the slice's centre, so the 4 pixels beyond the right edge alone put the point
    // outside.
    const QPoint outside(static_cast<int>(rect.right()) + 4, static_cast<int>(rect.center().y()));
    EXPECT_TRUE(tool->onMousePressed(outside, Qt::LeftButton, Qt::LeftButton, Qt::NoModifier));
    EXPECT_EQ(tool->getPointCount(), 0);
    EXPECT_TRUE(tool->onMouseWheel(inside(0.5, 0.5), QPoint(0, 120)));
    EXPECT_TRUE(tool->onMouseEnter());
    EXPECT_TRUE(tool->onMouseLeave());
    // This release follows a press that fixed nothing, and it must not fix a point either.
    EXPECT_TRUE(tool->onMouseReleased(outside, Qt::LeftButton, Qt::NoButton, Qt::NoModifier));
    EXPECT_EQ(tool->getPointCount(), 0);
    EXPECT_EQ(finished->count(), 0);
    EXPECT_FALSE(inObjectIndex(measurement));
}

TEST_F(Creation2dTest, AMeasurementTheDocumentHoldsAlreadyIsNotAddedAgain)
{
    hoverAndClick(inside(0.3, 0.3));
    hoverAndClick(inside(0.6, 0.6));
    // Adds the measurement behind the tool's back, between the second click and the commit.
    ASSERT_TRUE(document().getIndex().add(measurement));
    TestSupport::LogCapture4cplus log;
    // The destructor must find the measurement already held and warn, without pushing a step that
    // would add it twice.
    tool.reset();
    const auto lines = log.find("Measurement2dCreationTool: the measurement is not supported by NewAction.");
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0].level, Logger::WarnLevel);
    EXPECT_EQ(undoStack().count(), 0);
}

} // namespace
} // namespace MeasureToolsTest

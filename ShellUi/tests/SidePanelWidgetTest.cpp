/*
 * Checks how the side panel and its groups keep their sizes, their order and the ownership of
 * their children. The panel tests move the border directly, by the collapse button and by mouse
 * events on the splitter, and follow the width and the collapsed state. The group tests pass plain
 * frames with integer properties to addItem(), whose comparison functions decide on place, refusal
 * and replacement, and use QPointer to see which rows were deleted. Row widths and scrolling
 * settle in the event loop, so tests of them call settlePanel() before they measure.
 */
#include "ShellUi/SidePanel/SidePanelWidget.h"
#include "ShellUi/MainWindow.h"
#include "ShellUi/SidePanel/SidePanelGroupWidget.h"
#include "ShellUi/SidePanel/SidePanelSplitter.h"

#include "testsupport/EventLoop.h"

#include <QApplication>
#include <QFrame>
#include <QLabel>
#include <QMouseEvent>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QSignalSpy>
#include <QSpacerItem>
#include <QToolButton>
#include <QVBoxLayout>

#include <gtest/gtest.h>

#include <vector>

namespace {

using ShellUi::SidePanelGroupWidget;
using ShellUi::SidePanelWidget;

// A missing child is reported by name and null is returned. ASSERT_NE cannot be used here, since
// it needs a function that returns void.
template <class T> T* child(const QWidget& parent, const char* name)
{
    T* found = parent.findChild<T*>(QString::fromLatin1(name));
    EXPECT_NE(found, nullptr) << name;
    return found;
}

// Lets the functions that the widgets handed to the event loop run.
void settlePanel()
{
    // Work done in one pass can post further work, such as a new layout after a resize, hence
    // several passes.
    for (int i = 0; i < 3; ++i)
        QApplication::processEvents();
}

// Sets the panel's width as a drag of its border would.
void widen(SidePanelWidget& panel, int width)
{
    // A positive offset narrows the panel and a negative one widens it: from 300 to 500 the offset
    // is -200. A failed ASSERT below ends only this helper, not the test that called it.
    panel.moveBorder(panel.width() - width);
    ASSERT_EQ(panel.width(), width);
}

TEST(SidePanelWidget, DraggingTheBorderKeepsADeadZoneThenCollapsesAndExpandsAgain)
{
    SidePanelWidget panel(nullptr);
    // The step table rests on this default, so the test stops if it differs.
    ASSERT_EQ(panel.getCollapsingLimit(), 245);
    widen(panel, 300);
    QFrame* contents = child<QFrame>(panel, "contents");

    struct Step
    {
        const char* what;
        int wantedWidth;
        int width;
        bool collapsed;
    };
    // The steps build on each other, so their order matters. Collapsing needs more than 50 pixels
    // below 245: at 205 and 195 the width stays at 280, and 185 collapses the panel to 10.
    // Expanding has no such zone: 244 is still refused and 245 is taken.
    const Step steps[] = {
        {"narrower within the limits", 280, 280, false},
        {"40 pixels below the collapsing limit", 205, 280, false},
        {"50 pixels below, the edge of the dead zone", 195, 280, false},
        {"60 pixels below the collapsing limit", 185, 10, true},
        {"back, but still below the limit", 244, 10, true},
        {"back to the collapsing limit", 245, 245, false},
        {"wider", 320, 320, false},
    };
    for (const Step& step : steps) {
        // The offset starts from the present width, not from the last wanted one. When the panel
        // is collapsed to 10, asking for 244 passes 10 - 244 = -234.
        panel.moveBorder(panel.width() - step.wantedWidth);
        EXPECT_EQ(panel.width(), step.width) << step.what;
        EXPECT_EQ(panel.isCollapsed(), step.collapsed) << step.what;
        // isHidden() looks at the frame's own state. isVisible() would be false throughout,
        // because the panel itself is not shown in this test.
        EXPECT_EQ(contents->isHidden(), step.collapsed) << step.what;
    }
}

TEST(SidePanelWidget, LimitsClampThePresentWidthWhenSet)
{
    SidePanelWidget panel(nullptr);
    widen(panel, 500);
    panel.setExpandingLimit(400);
    EXPECT_EQ(panel.width(), 400) << "the limits 245 and 400 re-applied with moveBorder(0)";
    // Asks for 400 + 200 = 600, which the expanding limit brings back to 400.
    panel.moveBorder(-200);
    EXPECT_EQ(panel.width(), 400) << "never wider than the expanding limit";
    // The width of 400 lies 20 below the new limit and so within the 50 pixels of the dead zone.
    // The next limit, 460, puts it 60 below, and the panel collapses without any drag.
    panel.setCollapsingLimit(420);
    EXPECT_EQ(panel.width(), 400) << "within the dead zone of the new collapsing limit";
    panel.setCollapsingLimit(460);
    EXPECT_TRUE(panel.isCollapsed());
    EXPECT_EQ(panel.width(), 10);
}

TEST(SidePanelWidget, CollapseButtonCollapsesAndRestoresTheWidth)
{
    SidePanelWidget panel(nullptr);
    widen(panel, 300);
    QToolButton* button = child<QToolButton>(panel, "collapse_button");

    button->click();
    EXPECT_TRUE(panel.isCollapsed());
    EXPECT_EQ(panel.width(), 10);
    EXPECT_TRUE(child<QFrame>(panel, "contents")->isHidden());

    // The width before collapsing has to be remembered somewhere, as the present width of 10 says
    // nothing about the 300 to return to.
    button->click();
    EXPECT_FALSE(panel.isCollapsed());
    EXPECT_EQ(panel.width(), 300);
    EXPECT_FALSE(child<QFrame>(panel, "contents")->isHidden());
}

TEST(SidePanelWidget, SplitterDragsMoveTheBorder)
{
    SidePanelWidget panel(nullptr);
    widen(panel, 300);
    auto* splitter = child<ShellUi::SidePanelSplitter>(panel, "splitter");
    // Only the local x differs between the events. The global position is taken at column 0 each
    // time, so the drag has to be measured in the splitter's own coordinates.
    const auto send = [splitter](QEvent::Type type, double x, Qt::MouseButton button, Qt::MouseButtons buttons) {
        QMouseEvent event(type, QPointF(x, 50.0), splitter->mapToGlobal(QPoint(0, 50)), button, buttons,
                          Qt::NoModifier);
        QApplication::sendEvent(splitter, &event);
    };
    // Pressed at 5 and moved to -15, the offset is -20, and the panel grows from 300 to 320.
    send(QEvent::MouseButtonPress, 5.0, Qt::LeftButton, Qt::LeftButton);
    send(QEvent::MouseMove, -15.0, Qt::NoButton, Qt::LeftButton);
    EXPECT_EQ(panel.width(), 320) << "dragged 20 pixels to the left";
    send(QEvent::MouseButtonRelease, -15.0, Qt::LeftButton, Qt::NoButton);
    // The left button is reported as held, yet the release has ended the drag. Were the press at 5
    // still in force, the offset of 25 would narrow the panel to 295.
    send(QEvent::MouseMove, 30.0, Qt::NoButton, Qt::LeftButton);
    EXPECT_EQ(panel.width(), 320) << "no drag after the release";
}

TEST(SidePanelSplitter, MeasuresEveryOffsetFromTheFirstPressWithTheLeftButtonAlone)
{
    ShellUi::SidePanelSplitter splitter(nullptr);
    // With mouse tracking, moves arrive without a button held too, so the splitter has to tell a
    // drag from a mere passing of the mouse.
    EXPECT_TRUE(splitter.hasMouseTracking());
    QSignalSpy dragged(&splitter, &ShellUi::SidePanelSplitter::dragged);
    const auto send = [&splitter](QEvent::Type type, double x, Qt::MouseButton button, Qt::MouseButtons buttons) {
        QMouseEvent event(type, QPointF(x, 10.0), QPointF(x, 10.0), button, buttons, Qt::NoModifier);
        QApplication::sendEvent(&splitter, &event);
    };

    // The button is down, but it was not pressed on the splitter, so there is no column to measure
    // from.
    send(QEvent::MouseMove, 8.0, Qt::NoButton, Qt::LeftButton);
    EXPECT_EQ(dragged.count(), 0) << "no press yet";

    send(QEvent::MouseButtonPress, 4.5, Qt::LeftButton, Qt::LeftButton);
    struct Move
    {
        double x;
        Qt::MouseButtons buttons;
        int offset; // 0: nothing emitted
    };
    // The press at 4.5 fixes column 5 for all the moves: 7.4 rounds to 7 and gives 2, not the
    // distance from the move before. Halves round upward, so -3.5 becomes -3 and gives -8;
    // rounding away from zero would give -9.
    const Move moves[] = {
        {2.5, Qt::LeftButton, -2},                  // 4.5 rounds to 5, 2.5 to 3
        {7.4, Qt::LeftButton, 2},                   // again from the first press
        {5.49, Qt::LeftButton, 0},                  // the press column
        {-3.5, Qt::LeftButton, -8},                 // halves upward below zero too
        {9.0, Qt::LeftButton | Qt::RightButton, 0}, // not the left button alone
        {9.0, Qt::RightButton, 0},
    };
    for (const Move& move : moves) {
        // Emptied for each move, so that the count belongs to this move alone.
        dragged.clear();
        send(QEvent::MouseMove, move.x, Qt::NoButton, move.buttons);
        if (move.offset == 0) {
            EXPECT_EQ(dragged.count(), 0) << "x " << move.x;
        } else {
            ASSERT_EQ(dragged.count(), 1) << "x " << move.x;
            EXPECT_EQ(dragged.first().first().toInt(), move.offset) << "x " << move.x;
        }
    }

    send(QEvent::MouseButtonRelease, 9.0, Qt::LeftButton, Qt::NoButton);
    dragged.clear();
    // Would give 1 - 5 = -4 if the press still counted.
    send(QEvent::MouseMove, 1.0, Qt::NoButton, Qt::LeftButton);
    EXPECT_EQ(dragged.count(), 0) << "released";
}

TEST(SidePanelWidget, InsertedGroupsGoAboveTheImplantsOrBelowTheSpacer)
{
    SidePanelWidget panel(nullptr);
    auto* layout = qobject_cast<QVBoxLayout*>(child<QFrame>(panel, "contents")->layout());
    ASSERT_NE(layout, nullptr);
    EXPECT_EQ(panel.getGroups(),
              (QList<SidePanelGroupWidget*>{panel.getImplantsGroup(), panel.getMeasurementsGroup()}));
    // Places 0 and 1 hold the implants and the measurements, which share spare height at 10 to 1.
    EXPECT_EQ(layout->stretch(0), 10);
    EXPECT_EQ(layout->stretch(1), 1);

    auto* top = new SidePanelGroupWidget(&panel);
    auto* bottom = new SidePanelGroupWidget(&panel);
    // The arguments are the group, its place and its stretch. Place 0 is above the implants and -1
    // is the end, behind the spacer. The null group further down must be ignored, so four groups
    // remain.
    panel.insertGroup(top, 0, 0);
    panel.insertGroup(bottom, -1, 3);
    panel.insertGroup(nullptr, 0, 0);

    EXPECT_EQ(panel.getGroups(),
              (QList<SidePanelGroupWidget*>{top, panel.getImplantsGroup(), panel.getMeasurementsGroup(), bottom}));
    EXPECT_EQ(layout->indexOf(top), 0);
    EXPECT_EQ(layout->indexOf(panel.getImplantsGroup()), 1);
    // count() includes the spacer, so from there on a group's place in the layout differs from its
    // place in getGroups().
    EXPECT_EQ(layout->indexOf(bottom), layout->count() - 1);
    EXPECT_NE(layout->itemAt(layout->count() - 2)->spacerItem(), nullptr) << "the spacer lies above it";
    EXPECT_EQ(layout->stretch(layout->count() - 1), 3);
    EXPECT_EQ(panel.property("groups").value<QList<QWidget*>>().size(), 4);

    // The QPointer would turn null if the group were deleted. removeGroup() only hides it and
    // takes it out of the layout and from its parent, so the caller owns it afterwards and has to
    // delete it.
    QPointer<SidePanelGroupWidget> removed(top);
    panel.removeGroup(top);
    ASSERT_FALSE(removed.isNull()) << "not deleted";
    EXPECT_TRUE(top->isHidden());
    EXPECT_EQ(top->parent(), nullptr);
    EXPECT_EQ(layout->indexOf(top), -1);
    EXPECT_FALSE(panel.getGroups().contains(top));
    delete top;

    // Like removeGroup(), this lets the groups go without deleting them. The getter still returns
    // a live group, which now has no parent to delete it.
    panel.clear();
    EXPECT_TRUE(panel.getGroups().isEmpty());
    EXPECT_EQ(panel.getImplantsGroup()->parent(), nullptr);
    // The form's groups are no longer the panel's children.
    delete panel.getImplantsGroup();
    delete panel.getMeasurementsGroup();
    delete bottom;
}

TEST(SidePanelWidget, InTheMainWindowKeepsItsOwnCollapsingLimitAndItsGroups)
{
    ShellUi::MainWindow window;
    SidePanelWidget* panel = window.getSidePanel();
    EXPECT_EQ(panel->getCollapsingLimit(), 245) << "although the window's form sets a minimum of 272";
    // The groups keep their own object names inside the window, and the window adds no further
    // group.
    EXPECT_EQ(panel->getImplantsGroup()->objectName(), QStringLiteral("implants_group"));
    EXPECT_EQ(panel->getMeasurementsGroup()->objectName(), QStringLiteral("measurements_group"));
    EXPECT_EQ(panel->getGroups().size(), 2);
}

// A row of a fixed height with a sort key and an object key.
QFrame* makeRow(int key, int object = 0, int height = 60)
{
    // Has no parent, so the row belongs to the caller until a group takes it. The fixed height
    // keeps the sums in the height tests exact.
    auto* row = new QFrame;
    row->setFixedHeight(height);
    row->setProperty("key", key);
    row->setProperty("object", object);
    return row;
}

int keyOf(QWidget* row)
{
    return row->property("key").toInt();
}

std::vector<int> keys(const SidePanelGroupWidget& group)
{
    std::vector<int> found;
    for (QWidget* row : group.getItems())
        found.push_back(keyOf(row));
    return found;
}

// addItem() takes three such functions after the row: the sort order, the test for an equal
// neighbour and the test for a row of the same object. Each may be left empty. The order must be a
// strict less-than.
const ShellUi::ItemsCompareFunction by_key = [](QWidget* a, QWidget* b) { return keyOf(a) < keyOf(b); };
const ShellUi::ItemsCompareFunction same_key = [](QWidget* a, QWidget* b) { return keyOf(a) == keyOf(b); };
const ShellUi::ItemsCompareFunction same_object = [](QWidget* a, QWidget* b) {
    return a->property("object").toInt() == b->property("object").toInt();
};
// Puts no row before another, which for sorting means that all are equal, although the function
// returns false.
const ShellUi::ItemsCompareFunction all_equal = [](QWidget*, QWidget*) { return false; };

TEST(SidePanelGroupWidget, AddingSortsAndKeepsTheOrderOfEqualRows)
{
    SidePanelGroupWidget group(nullptr);
    for (int key : {5, 1, 3, 9})
        EXPECT_TRUE(group.addItem(makeRow(key), by_key, {}, {}));
    EXPECT_EQ(keys(group), (std::vector<int>{1, 3, 5, 9}));

    SidePanelGroupWidget unsorted(nullptr);
    // With no row before another, each goes behind those already there. The 7, added with no order
    // function, goes to the end as well.
    for (int key : {5, 1, 3})
        EXPECT_TRUE(unsorted.addItem(makeRow(key), all_equal, {}, {}));
    EXPECT_TRUE(unsorted.addItem(makeRow(7), {}, {}, {}));
    EXPECT_EQ(keys(unsorted), (std::vector<int>{5, 1, 3, 7})) << "the order of adding";
    // isVisibleTo() tells whether the row would be visible if the group were, so the group need
    // not be shown.
    EXPECT_TRUE(unsorted.getItems().first()->isVisibleTo(&unsorted)) << "an accepted row is shown";
}

TEST(SidePanelGroupWidget, ARowEqualToANeighbourIsDeletedAndOneEqualToAnotherRowIsAdded)
{
    SidePanelGroupWidget group(nullptr);
    for (int key : {10, 20, 30})
        ASSERT_TRUE(group.addItem(makeRow(key), by_key, same_key, {}));

    // Equal to a row two places away from where it would go: added.
    const auto sameAsThirty = [](QWidget* a, QWidget* b) {
        return keyOf(a) == 30 && (keyOf(b) == 15 || keyOf(b) == 30);
    };
    // 15 goes between 10 and 20, and only these two neighbours are compared with it. That it
    // counts as equal to 30 goes unnoticed.
    EXPECT_TRUE(group.addItem(makeRow(15), by_key, sameAsThirty, {}));
    EXPECT_EQ(keys(group), (std::vector<int>{10, 15, 20, 30}));

    for (int key : {20, 10}) {
        // Each goes after its equal, which is then its left neighbour.
        QPointer<QFrame> row(makeRow(key));
        EXPECT_FALSE(group.addItem(row, by_key, same_key, {})) << key;
        // A refused duplicate is deleted before addItem() returns, so the caller must not use its
        // pointer after that.
        EXPECT_TRUE(row.isNull()) << key << ": deleted";
    }
    QPointer<QFrame> right(makeRow(19));
    // 19 goes between 15 and 20, so 20 is the neighbour on the right. The function holds only with
    // 20 first and 19 second, so the group must pass its own row first and the new one second.
    const auto sameAsTwenty = [](QWidget* a, QWidget* b) { return keyOf(a) == 20 && keyOf(b) == 19; };
    EXPECT_FALSE(group.addItem(right, by_key, sameAsTwenty, {})) << "equal to the row at the insertion place";
    EXPECT_TRUE(right.isNull());
    EXPECT_EQ(keys(group), (std::vector<int>{10, 15, 20, 30}));
}

TEST(SidePanelGroupWidget, ANewRowOfAnObjectReplacesItsOldRow)
{
    SidePanelGroupWidget group(nullptr);
    QPointer<QFrame> old(makeRow(1, 7));
    ASSERT_TRUE(group.addItem(old, by_key, same_key, same_object));
    ASSERT_TRUE(group.addItem(makeRow(2, 8), by_key, same_key, same_object));
    // The old row of object 7 goes, and the new one does not inherit its place: sorted by its own
    // key 3, it comes after 2.
    EXPECT_TRUE(group.addItem(makeRow(3, 7), by_key, same_key, same_object));
    EXPECT_TRUE(old.isNull());
    EXPECT_EQ(keys(group), (std::vector<int>{2, 3}));
}

TEST(SidePanelGroupWidget, ARowAlreadyInTheGroupIsRefusedAndKept)
{
    SidePanelGroupWidget group(nullptr);
    QPointer<QFrame> row(makeRow(1));
    ASSERT_TRUE(group.addItem(row, by_key, same_key, same_object));
    // The row equals itself and has its own object, so without an earlier check it would be
    // deleted as a duplicate or as its own predecessor.
    EXPECT_FALSE(group.addItem(row, by_key, same_key, same_object));
    EXPECT_FALSE(row.isNull());
    EXPECT_EQ(group.getItems().size(), 1);
}

TEST(SidePanelGroupWidget, RemovingRows)
{
    SidePanelGroupWidget group(nullptr);
    QPointer<QFrame> row(makeRow(1));
    ASSERT_TRUE(group.addItem(row, by_key, {}, {}));
    EXPECT_TRUE(group.getVisibilityButton()->isEnabled());

    // Lives on the stack, so the group must not delete a row it does not hold. A null row, by
    // contrast, reports success and removes nothing.
    QFrame stranger;
    EXPECT_FALSE(group.removeItem(&stranger));
    EXPECT_TRUE(group.removeItem(nullptr));
    EXPECT_FALSE(row.isNull());

    EXPECT_TRUE(group.removeItem(row));
    // The row is gone without a run of the event loop, so it was deleted at once and not by
    // deleteLater().
    EXPECT_TRUE(row.isNull());
    EXPECT_TRUE(group.getItems().isEmpty());
    EXPECT_FALSE(group.getVisibilityButton()->isEnabled());

    QPointer<QFrame> first(makeRow(1));
    QPointer<QFrame> second(makeRow(2));
    group.addItem(first, by_key, {}, {});
    group.addItem(second, by_key, {}, {});
    group.clear();
    EXPECT_TRUE(first.isNull() && second.isNull());
    EXPECT_FALSE(group.getVisibilityButton()->isEnabled());
}

TEST(SidePanelGroupWidgetDeathTest, ANullRowIsFatal)
{
    SidePanelGroupWidget group(nullptr);
    // The statement runs in a child process, so the fatal error ends that process and not the
    // tests. The text is a pattern looked for in its error output.
    EXPECT_DEATH(group.addItem(nullptr, by_key, {}, {}), "SidePanelGroupWidget: new item is null!");
}

TEST(SidePanelGroupWidget, MinimumHeightCountsTheTitleAndAtMostTwoRowsUpTo100)
{
    SidePanelGroupWidget group(nullptr);
    // The sums below leave no room for a frame, so they hold only when it has no width.
    ASSERT_EQ(group.frameWidth(), 0) << "no frame shape";
    group.addItem(makeRow(1), by_key, {}, {});
    EXPECT_EQ(group.minimumHeight(), 86) << "26 + 60";
    EXPECT_EQ(group.sizeHint().height(), 86);
    group.addItem(makeRow(2), by_key, {}, {});
    group.addItem(makeRow(3), by_key, {}, {});
    // Two of the three rows would make 26 + 120 = 146, which is cut to 100. The size hint has no
    // such limit and counts all three: 26 + 180 = 206.
    EXPECT_EQ(group.minimumHeight(), 100) << "not 146";
    EXPECT_EQ(group.sizeHint().height(), 26 + 180);

    group.setExpanded(false);
    EXPECT_EQ(group.minimumHeight(), 26);
    EXPECT_EQ(group.sizeHint().height(), 26);
}

TEST(SidePanelGroupWidget, CollapsingHidesRowsAndMessageButKeepsTheTitle)
{
    SidePanelGroupWidget group(nullptr);
    group.setTitle(QStringLiteral("Implants"));
    group.setNoItemsMessage(QStringLiteral("nothing here"));
    group.resize(300, 300);
    // isVisible() is true only when the parents are shown too, so the checks below need the group
    // on screen.
    group.show();
    QWidget* message = child<QWidget>(group, "no_items_widget");
    QWidget* area = child<QWidget>(group, "scroll_area");
    QWidget* title = child<QWidget>(group, "title_frame");

    EXPECT_TRUE(group.isExpanded());
    EXPECT_TRUE(message->isVisible()) << "an empty expanded group shows its message";
    EXPECT_FALSE(area->isVisible());
    EXPECT_FALSE(group.getVisibilityButton()->isEnabled());
    EXPECT_EQ(group.property("no_items_label").toString(), QStringLiteral("nothing here"));
    EXPECT_EQ(group.property("title").toString(), QStringLiteral("Implants"));

    QSignalSpy expanded(&group, &SidePanelGroupWidget::expanded);
    group.getTitleButton()->click();
    ASSERT_EQ(expanded.count(), 1);
    EXPECT_FALSE(expanded.first().first().toBool());
    EXPECT_FALSE(message->isVisible());
    EXPECT_TRUE(title->isVisible());
    EXPECT_FALSE(group.getExpandButton()->isChecked()) << "both buttons in step";

    // Either button toggles the group and the other follows. That following must not signal again,
    // so the count goes from 1 to 2 and not to 3.
    group.getExpandButton()->click();
    ASSERT_EQ(expanded.count(), 2);
    EXPECT_TRUE(group.getTitleButton()->isChecked());
    EXPECT_TRUE(message->isVisible());

    QFrame* row = makeRow(1);
    group.addItem(row, by_key, {}, {});
    // Message and scroll area take turns: the first row replaces the one with the other.
    EXPECT_TRUE(area->isVisible());
    EXPECT_FALSE(message->isVisible());
    group.setExpanded(false);
    EXPECT_FALSE(row->isVisible());
    EXPECT_FALSE(area->isVisible());
    EXPECT_FALSE(message->isVisible());
    group.setExpanded(false);
    // Two clicks and the first setExpanded(false) make three; the second call changes nothing.
    EXPECT_EQ(expanded.count(), 3) << "no signal without a change";
}

TEST(SidePanelGroupWidget, RowsTakeTheScrollAreaWidthLessTheMarginsAndTheBar)
{
    SidePanelGroupWidget group(nullptr);
    group.resize(300, 400);
    group.show();
    auto* area = child<QScrollArea>(group, "scroll_area");
    QFrame* row = makeRow(1);
    group.addItem(row, by_key, {}, {});
    settlePanel();
    // The 42 pixels are the bar's 18 and 24 for margins, as the contents are only 18 narrower than
    // the area.
    EXPECT_EQ(row->width(), area->width() - 42);
    EXPECT_EQ(child<QWidget>(group, "scroll_area_contents")->width(), area->width() - 18);
    EXPECT_EQ(area->verticalScrollBar()->width(), 18) << "the bar is always there";
    EXPECT_FALSE(area->verticalScrollBar()->isEnabled()) << "the row fits";

    for (int key = 2; key <= 8; ++key)
        group.addItem(makeRow(key), by_key, {}, {});
    settlePanel();
    // Eight rows need 480 pixels, more than the group's whole height of 400. The bar already had
    // its 18 pixels, so the overflow does not make the rows narrower.
    ASSERT_LT(area->height(), 8 * 60);
    EXPECT_TRUE(area->verticalScrollBar()->isEnabled()) << "the rows overflow";
    EXPECT_EQ(area->verticalScrollBar()->width(), 18);

    group.resize(400, 400);
    settlePanel();
    EXPECT_EQ(row->width(), area->width() - 42) << "after a resize";
}

TEST(SidePanelGroupWidget, EnsureVisibleScrollsLaterAndSkipsARowDeletedMeanwhile)
{
    SidePanelGroupWidget group(nullptr);
    // At 200 pixels at most three of the ten rows of 60 fit, so the last one starts out of sight.
    group.resize(300, 200);
    group.show();
    for (int key = 1; key <= 10; ++key)
        group.addItem(makeRow(key), by_key, {}, {});
    settlePanel();
    auto* area = child<QScrollArea>(group, "scroll_area");
    QScrollBar* bar = area->verticalScrollBar();
    ASSERT_EQ(bar->value(), 0);

    QWidget* last = group.getItems().last();
    group.ensureVisible(last);
    EXPECT_EQ(bar->value(), 0) << "not yet";
    settlePanel();
    EXPECT_GT(bar->value(), 0);
    // The point (0, 60) is the lower edge of a row 60 high. Seen from the viewport, it must not
    // lie below the bottom.
    EXPECT_LE(last->mapTo(area->viewport(), QPoint(0, 60)).y(), area->viewport()->height());

    // The row is deleted between the request and the run of the event loop. Had it still been
    // scrolled to, the bar would be back at the top. The request for null must do no harm either.
    group.ensureVisible(group.getItems().first());
    group.removeItem(group.getItems().first());
    group.ensureVisible(nullptr);
    settlePanel();
    EXPECT_GT(bar->value(), 0) << "the deleted row is skipped, not scrolled to";
}

TEST(SidePanelGroupWidget, HighlightingMarksTheTitleAndSignalsOncePerChange)
{
    SidePanelGroupWidget group(nullptr);
    QSignalSpy changed(&group, &SidePanelGroupWidget::highlightedChanged);
    group.setHighlighted(true);
    group.setHighlighted(true);
    EXPECT_EQ(changed.count(), 1);
    EXPECT_TRUE(group.isHighlighted());
    EXPECT_TRUE(group.getTitleButton()->property("is_highlighted").toBool());
    // The property works like the setter: it signals the change and passes the state on to the
    // title button.
    group.setProperty("is_highlighted", false);
    EXPECT_EQ(changed.count(), 2);
    EXPECT_FALSE(group.getTitleButton()->property("is_highlighted").toBool());
}

} // namespace

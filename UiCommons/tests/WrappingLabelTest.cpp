#include "UiCommons/WrappingLabel.h"

#include "testsupport/EventLoop.h"

#include <QApplication>
#include <QPoint>
#include <QPointF>
#include <QScrollBar>
#include <QString>
#include <QTextDocument>
#include <QWheelEvent>
#include <QWidget>

#include <gtest/gtest.h>

namespace {

// One notch of the wheel over the middle of the label's text, where the window delivers it; false when the label
// leaves the turn to its parent.
bool turnWheelOver(UiCommons::WrappingLabel& label, int delta, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
{
    QWidget* viewport = label.viewport();
    const QPoint at = viewport->rect().center();
    QWheelEvent wheel(QPointF(at), QPointF(viewport->mapToGlobal(at)), QPoint(), QPoint(0, delta), Qt::NoButton,
                      modifiers, Qt::NoScrollPhase, false);
    QApplication::sendEvent(viewport, &wheel);
    return wheel.isAccepted();
}

// A text many times as tall as the label. As a message box has it, the label never scrolls and leaves every turn to
// its parent; made scrollable, it scrolls by the wheel with a scroll bar, leaves to its parent only a turn past either
// end, and keeps its text's size on Ctrl.
TEST(WrappingLabel, OnlyAScrollableLabelScrollsByTheWheel)
{
    for (const bool scrollable : {false, true}) {
        SCOPED_TRACE(scrollable ? "scrollable" : "as a message box has it");
        QWidget parent;
        auto* label = new UiCommons::WrappingLabel(&parent);
        label->setScrollable(scrollable);
        label->setText(QStringLiteral("A word that wraps. ").repeated(200));
        label->setGeometry(0, 0, 200, 60);
        parent.resize(200, 60);
        parent.show();
        QScrollBar* bar = label->verticalScrollBar();
        ASSERT_TRUE(TestSupport::runEventLoopUntil([bar] { return bar->maximum() > 0; })) << "the text is laid out";
        EXPECT_EQ(bar->isVisible(), scrollable);

        if (!scrollable) {
            EXPECT_FALSE(turnWheelOver(*label, -120));
            EXPECT_EQ(bar->value(), 0);
            continue;
        }
        EXPECT_FALSE(turnWheelOver(*label, 120)) << "past the start";
        EXPECT_TRUE(turnWheelOver(*label, -120));
        EXPECT_GT(bar->value(), 0);
        const qreal size = label->font().pointSizeF();
        turnWheelOver(*label, 120, Qt::ControlModifier);
        EXPECT_EQ(label->font().pointSizeF(), size) << "no zoom";
        for (int turn = 0; turn < 1000 && bar->value() < bar->maximum(); ++turn)
            ASSERT_TRUE(turnWheelOver(*label, -120));
        ASSERT_EQ(bar->value(), bar->maximum());
        EXPECT_FALSE(turnWheelOver(*label, -120)) << "past the end";
    }
}

// A scrollable label measures its text at any width as one that never scrolls does, whether its own text fits it or
// shows a scroll bar, and the measuring leaves it as it was: its bar shown or not, its text laid out at its own width
// and scrolled where it was. Scrolled to its end, a label whose bar took the range of the text measured at a wider
// width would be back at its first line after a layout's measuring.
TEST(WrappingLabel, AScrollableLabelMeasuresItsTextAtAnyWidth)
{
    QWidget parent;
    auto* plain = new UiCommons::WrappingLabel(&parent);
    auto* scrollable = new UiCommons::WrappingLabel(&parent);
    scrollable->setScrollable(true);
    for (UiCommons::WrappingLabel* label : {plain, scrollable}) {
        label->setText(QStringLiteral("A word that wraps. ").repeated(40));
        label->setGeometry(0, 0, 400, 400);
    }
    parent.resize(400, 400);
    parent.show();
    const int fits = plain->heightForWidth(400);
    const struct
    {
        const char* name;
        int width;
        bool scrolls;
    } cases[] = {{"its text fits", 400, false}, {"narrower, it scrolls", 300, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        scrollable->setGeometry(0, 0, c.width, fits);
        QScrollBar* bar = scrollable->verticalScrollBar();
        QTextDocument* document = scrollable->document();
        ASSERT_TRUE(TestSupport::runEventLoopUntil([&] {
            return bar->isVisible() == c.scrolls && document->pageSize().width() == scrollable->viewport()->width();
        }));
        if (c.scrolls) {
            ASSERT_GT(bar->maximum(), 0);
            bar->setValue(bar->maximum());
        }
        const int maximum = bar->maximum();
        const qreal laidOutWidth = document->pageSize().width();

        for (const int width : {200, 300, 400, 600, 2000})
            EXPECT_EQ(scrollable->heightForWidth(width), plain->heightForWidth(width)) << width;
        EXPECT_EQ(scrollable->sizeHint(), plain->sizeHint());
        EXPECT_EQ(scrollable->minimumSizeHint(), plain->minimumSizeHint());

        EXPECT_EQ(bar->isVisible(), c.scrolls) << "as it was";
        EXPECT_EQ(document->pageSize().width(), laidOutWidth) << "laid out at its own width";
        EXPECT_EQ(bar->maximum(), maximum);
        EXPECT_EQ(bar->value(), maximum) << "scrolled where it was";
    }
}

// A scrollable label that needed its bar and then grows to the height its text needs at its whole width shows the
// whole text without the bar: beside the bar the text would wrap to a line more, which must not keep the bar on.
TEST(WrappingLabel, AScrollableLabelGrownToItsTextsHeightShowsItWholeWithoutTheBar)
{
    QWidget parent;
    auto* label = new UiCommons::WrappingLabel(&parent);
    label->setScrollable(true);
    label->setText(QStringLiteral("A word that wraps. ").repeated(40));
    parent.resize(800, 800);
    parent.show();
    QScrollBar* bar = label->verticalScrollBar();
    // A width at which the text needs a line more beside the bar than without it.
    const int barWidth = bar->sizeHint().width();
    int width = 200;
    while (width < 800 && label->heightForWidth(width) == label->heightForWidth(width - barWidth))
        ++width;
    ASSERT_LT(width, 800) << "no width where the bar costs a line";
    const int whole = label->heightForWidth(width);

    label->setGeometry(0, 0, width, whole / 2);
    ASSERT_TRUE(TestSupport::runEventLoopUntil([bar] { return bar->isVisible(); })) << "the text scrolls";
    label->setGeometry(0, 0, width, whole);
    EXPECT_TRUE(TestSupport::runEventLoopUntil([bar] { return !bar->isVisible(); })) << "the bar goes";
    EXPECT_EQ(bar->maximum(), 0) << "the whole text shows";
    label->setGeometry(0, 0, width, whole - 1);
    EXPECT_TRUE(TestSupport::runEventLoopUntil([bar] { return bar->isVisible(); })) << "a pixel less, it scrolls";
}

// A scrollable label judged at one size while hidden and first shown at another: from that show its text is laid out
// at the width of its viewport beside the bar or without it, whole where it fits and with the bar to reach the rest
// where it does not. At a width where the bar costs a line, a text laid out beside a bar that went shows a line short
// with nothing to reach it, and one laid out without a bar that came lies under it.
TEST(WrappingLabel, AScrollableLabelShowsItsWholeTextOrItsBarFromItsFirstShow)
{
    const QString text = QStringLiteral("A word that wraps. ").repeated(40);
    int width = 200;
    int whole = 0;
    {
        UiCommons::WrappingLabel measuring;
        measuring.setText(text);
        // A width at which the text needs a line more beside the bar than without it.
        const int barWidth = measuring.verticalScrollBar()->sizeHint().width();
        while (width < 800 && measuring.heightForWidth(width) == measuring.heightForWidth(width - barWidth))
            ++width;
        ASSERT_LT(width, 800) << "no width where the bar costs a line";
        whole = measuring.heightForWidth(width);
    }
    const struct
    {
        const char* name;
        int judgedHeight;
        int shownHeight;
        bool scrolls;
    } cases[] = {{"its text fits, judged at a smaller size", whole / 2, whole, false},
                 {"it needs the bar, judged at a larger size", whole, whole / 2, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        QWidget parent;
        parent.resize(800, 800);
        auto* label = new UiCommons::WrappingLabel(&parent);
        label->setText(text);
        label->setGeometry(0, 0, width, c.judgedHeight);
        label->setScrollable(true);
        label->setGeometry(0, 0, width, c.shownHeight);
        parent.show();
        QScrollBar* bar = label->verticalScrollBar();
        ASSERT_TRUE(TestSupport::runEventLoopUntil([&] { return label->isVisible() && bar->isVisible() == c.scrolls; }))
            << "the bar " << (c.scrolls ? "shows" : "stays away");
        EXPECT_EQ(label->viewport()->width(), width - (c.scrolls ? bar->width() : 0));
        EXPECT_EQ(label->document()->pageSize().width(), label->viewport()->width())
            << "laid out at its viewport's width";
        if (c.scrolls)
            EXPECT_GT(bar->maximum(), 0) << "the bar reaches the rest";
        else
            EXPECT_EQ(bar->maximum(), 0) << "the whole text shows";
    }
}

} // namespace

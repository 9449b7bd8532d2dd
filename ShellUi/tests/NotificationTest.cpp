/*
 * Exercises the stack of notifications that a main window keeps on its document page, from showing
 * and animating them to removal. The tests show notifications through static calls that take no
 * window, then read the window's properties and the widgets' geometry to see the effect. What must
 * happen at once is checked straight after a call, while animations and timed removals are checked
 * by running the event loop until a condition holds. The tests hold the notifications by shared
 * pointer, so one can still be examined after it has left the stack. Two tests at the end build
 * their own window, because they need a different starting state or must outlive it.
 */
#include "ShellUi/MainWindow.h"
#include "ShellUi/NotificationWidget.h"

#include "ShellUiTestEnvironment.h"

#include "UiCommons/WrappingLabel.h"

#include "testsupport/EventLoop.h"
#include "testsupport/LogCapture4cplus.h"
#include "testsupport/ShownText.h"
#include "testsupport/TempDir.h"

#include <QAbstractButton>
#include <QColor>
#include <QFile>
#include <QImage>
#include <QMetaEnum>
#include <QTextDocument>

#include <gtest/gtest.h>

namespace {

using ShellUi::NotificationWidget;
using Notification = std::shared_ptr<NotificationWidget>;

// Gives each test a fresh window that already shows the document page at a known size. The helpers
// separate two end states: resting at full size on the page, and detached with neither parent nor
// visibility.
class NotificationTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        window().switchToPage(window().getDocumentPage());
        window().showNormal();
        window().resize(1300, 800);
        // Resizing reaches the page's layout only as events are handled, and the expected
        // positions are computed from the page's height. If the height never passes 500, this
        // fatal failure keeps the test body from running.
        ASSERT_TRUE(TestSupport::runEventLoopUntil([this] { return page()->height() > 500; }));
    }

    ShellUi::MainWindow& window() { return published.window; }
    QWidget* page() { return window().getDocumentPage(); }
    // The top of the stack as the window reports it, null once the stack is empty. It says nothing
    // of visibility: a hidden notification can still be the top.
    QWidget* top() { return window().property("notification_widget").value<QWidget*>(); }

    // Where a shown notification rests once its animation has ended: its own size at the page's bottom-left.
    QRect restingPlace(const NotificationWidget& notification)
    {
        // With a page 700 high and a size hint 40 high, the top edge is at 660 and the inclusive
        // bottom row is 699, which is why other checks compare with the page's height minus 1.
        const QSize size = notification.sizeHint();
        return QRect(QPoint(0, page()->height() - size.height()), size);
    }
    // False while a notification is still growing or shrinking, since its height then differs from
    // that of its size hint.
    bool isResting(const NotificationWidget& notification)
    {
        return notification.isVisible() && notification.parentWidget() == page() &&
               notification.geometry() == restingPlace(notification);
    }
    bool settles(const Notification& notification)
    {
        return TestSupport::runEventLoopUntil([&] { return isResting(*notification); });
    }
    static bool isDetached(const NotificationWidget& notification)
    {
        return notification.parentWidget() == nullptr && !notification.isVisible();
    }

    // Must exist before any notification is shown, as the static calls put them on this window's
    // page.
    ShellUiTest::PublishedWindow published;
};

TEST_F(NotificationTest, ANewNotificationHidesTheShownOneAndGrowsInAtTheBottomLeft)
{
    const Notification a =
        NotificationWidget::showNotification(QStringLiteral("A"), NotificationWidget::information, 0);
    ASSERT_TRUE(settles(a));
    const Notification b = NotificationWidget::showNotification(QStringLiteral("B"), NotificationWidget::warning, 0);
    // No events have run since the second call, so these four checks see the state it left
    // directly, with the growth barely begun.
    EXPECT_FALSE(a->isVisible()) << "hidden at once";
    EXPECT_EQ(a->parentWidget(), page()) << "kept on the stack";
    EXPECT_LT(b->height(), b->sizeHint().height()) << "grows in";
    EXPECT_EQ(b->geometry().bottom(), page()->height() - 1);
    EXPECT_TRUE(settles(b));
    EXPECT_EQ(top(), b.get());

    NotificationWidget::removeNotification(b);
    // With another notification below, removal takes effect immediately. Only the last one on the
    // stack shrinks first, as a later test shows.
    EXPECT_TRUE(isDetached(*b)) << "hidden and detached at once";
    EXPECT_TRUE(settles(a)) << "the one below comes back";
    EXPECT_EQ(top(), a.get());
}

TEST_F(NotificationTest, ShowingTheShownTopAgainStartsNoAnimationAndAnotherOneSwaps)
{
    const Notification a = NotificationWidget::showNotification(QStringLiteral("A"), NotificationWidget::success, 0);
    ASSERT_TRUE(settles(a));
    // This overload takes an existing notification. The check follows without running events, so a
    // restarted animation would show as a height below the full one.
    NotificationWidget::showNotification(a, 0);
    EXPECT_TRUE(isResting(*a)) << "no animation restarts from zero height";

    const Notification b = NotificationWidget::showNotification(QStringLiteral("B"), NotificationWidget::process, 0);
    ASSERT_TRUE(settles(b));
    // Showing one that is already lower in the stack moves it to the top, and the former top stays
    // on the stack hidden beneath it.
    NotificationWidget::showNotification(a, 0);
    EXPECT_FALSE(b->isVisible());
    EXPECT_EQ(b->parentWidget(), page());
    EXPECT_EQ(top(), a.get());
    EXPECT_TRUE(settles(a));

    NotificationWidget::removeNotification(a);
    EXPECT_TRUE(settles(b)) << "the swapped one is below";
}

TEST_F(NotificationTest, TimesDecideHowLongANotificationStays)
{
    const Notification lasting =
        NotificationWidget::showNotification(QStringLiteral("lasting"), NotificationWidget::information, 0);
    ASSERT_TRUE(settles(lasting));
    const Notification timed =
        NotificationWidget::showNotification(QStringLiteral("timed"), NotificationWidget::warning, 50);
    // Waits for the removal directly rather than for a resting state first, so the test does not
    // depend on whether growth ends before the time of 50 does.
    ASSERT_TRUE(TestSupport::runEventLoopUntil([&] { return isDetached(*timed); }));
    EXPECT_EQ(top(), lasting.get());
    EXPECT_TRUE(settles(lasting)) << "the one below reappears";

    // Time 0 stays: nothing removes it while the event loop runs on.
    EXPECT_FALSE(TestSupport::runEventLoopUntil([&] { return !isResting(*lasting); }, 300));
}

TEST_F(NotificationTest, OneHiddenByItsButtonLeavesTheStackWithoutAnAnimation)
{
    const Notification below =
        NotificationWidget::showNotification(QStringLiteral("below"), NotificationWidget::information, 0);
    ASSERT_TRUE(settles(below));
    // The time must be long enough for the growth to end and the click to happen before it runs
    // out.
    const Notification timed =
        NotificationWidget::showNotification(QStringLiteral("timed"), NotificationWidget::warning, 3000);
    ASSERT_TRUE(settles(timed));
    // The property holds a plain widget pointer, so a cast is needed to reach click(), which runs
    // the connected handlers before it returns.
    qobject_cast<QAbstractButton*>(timed->property("button").value<QWidget*>())->click();
    EXPECT_FALSE(timed->isVisible());
    EXPECT_EQ(top(), timed.get()) << "a hidden one stays on the stack";

    // The click only hid it. Its own time still runs and takes it off the stack, so this wait has
    // to outlast what is left of the 3000.
    ASSERT_TRUE(TestSupport::runEventLoopUntil([&] { return timed->parentWidget() == nullptr; }));
    EXPECT_EQ(top(), below.get());
    EXPECT_FALSE(below->isVisible()) << "no animation brings the one below back";
}

TEST_F(NotificationTest, TheLastOneShrinksAwayAndIsDetached)
{
    const Notification only =
        NotificationWidget::showNotification(QStringLiteral("only"), NotificationWidget::process, 0);
    ASSERT_TRUE(settles(only));
    NotificationWidget::removeNotification(only);
    // The stack is empty at once, although the widget stays on the page until its shrinking ends.
    EXPECT_EQ(top(), nullptr);
    EXPECT_EQ(only->parentWidget(), page()) << "shrinking first";
    ASSERT_TRUE(TestSupport::runEventLoopUntil([&] { return only->parentWidget() == nullptr; }));
    EXPECT_FALSE(only->isVisible());
}

TEST_F(NotificationTest, AResizeKeepsItAtTheBottomLeftCorner)
{
    const Notification shown =
        NotificationWidget::showNotification(QStringLiteral("shown"), NotificationWidget::success, 0);
    ASSERT_TRUE(settles(shown));
    const int before = page()->height();
    window().resize(1500, 950);
    // Without this wait, the next check could pass on the old geometry, before the resize has
    // reached the page.
    ASSERT_TRUE(TestSupport::runEventLoopUntil([&] { return page()->height() != before; }));
    EXPECT_TRUE(settles(shown));
    EXPECT_EQ(shown->geometry().bottom(), page()->height() - 1);
}

// The whole text and the hide button stay within the page: a text wider than the page wraps, and unwraps when the page
// grows wide enough for it.
TEST_F(NotificationTest, ATextWiderThanThePageWrapsWithinIt)
{
    const Notification oneLine =
        NotificationWidget::showNotification(QStringLiteral("short"), NotificationWidget::warning, 0);
    ASSERT_TRUE(settles(oneLine));
    // Measures the height of a one-line notification, which later tells wrapped text from
    // unwrapped.
    const int lineHeight = oneLine->height();
    NotificationWidget::removeNotification(oneLine);

    // Eight repeats of 38 characters make 304, too wide for one line on this page but not on the
    // 4000 wide window used below.
    const Notification wide = NotificationWidget::showNotification(
        QStringLiteral("a notice longer than the page is wide ").repeated(8), NotificationWidget::warning, 0);
    // Wrapped text is judged by the page's full width and by height: if one line takes 40, it must
    // exceed 80.
    const auto restsWithin = [&] {
        return wide->isVisible() && wide->width() == page()->width() && wide->height() > 2 * lineHeight &&
               wide->geometry().bottom() == page()->height() - 1;
    };
    EXPECT_TRUE(TestSupport::runEventLoopUntil(restsWithin));
    auto* label = wide->property("label").value<QWidget*>();
    // heightForWidth() gives the height that the wrapped text needs at the label's present width,
    // so a smaller label would cut lines off.
    EXPECT_GE(label->height(), label->heightForWidth(label->width())) << "every line shows";
    QWidget* hide = wide->property("button").value<QWidget*>();
    // The button's position is relative to its parent, so it is mapped to the page's coordinates
    // before the comparison.
    EXPECT_TRUE(page()->rect().contains(QRect(hide->mapTo(page(), QPoint(0, 0)), hide->size())));

    window().resize(4000, 800);
    EXPECT_TRUE(TestSupport::runEventLoopUntil([&] { return isResting(*wide) && wide->height() == lineHeight; }))
        << "one line again";
}

TEST_F(NotificationTest, RemovingAllHidesAndDetachesEveryOneAtOnce)
{
    // The three are shown without running events, so removal meets two hidden ones and one that
    // has just begun to grow. The vector keeps them alive for the checks afterwards.
    std::vector<Notification> shown;
    for (const char* text : {"one", "two", "three"})
        shown.push_back(
            NotificationWidget::showNotification(QString::fromLatin1(text), NotificationWidget::information, 0));
    window().removeNotificationWidgets();
    for (const Notification& notification : shown)
        EXPECT_TRUE(isDetached(*notification))
            << notification->property("label").value<QWidget*>()->property("text").toString().toStdString();
    EXPECT_EQ(top(), nullptr);
}

TEST_F(NotificationTest, KindTextAndLogOfANotification)
{
    TestSupport::LogCapture4cplus log;
    const QMetaEnum kinds = QMetaEnum::fromType<NotificationWidget::Type>();
    EXPECT_STREQ(kinds.name(), "Type");
    // Relies on the kinds having consecutive values from information to process. These
    // notifications are only constructed, never shown, so they do not touch the window's stack.
    for (int kind = NotificationWidget::information; kind <= NotificationWidget::process; ++kind) {
        NotificationWidget notification(QStringLiteral("Loading the implant library..."),
                                        static_cast<NotificationWidget::Type>(kind));
        EXPECT_EQ(notification.property("type").toString(), QString::fromLatin1(kinds.valueToKey(kind)));
        EXPECT_EQ(notification.property("label").value<QWidget*>()->property("text").toString(),
                  QStringLiteral("Loading the implant library..."));
        EXPECT_EQ(notification.property("button").value<QWidget*>()->objectName(), QStringLiteral("hide_button"));
    }
    const Notification shown =
        NotificationWidget::showNotification(QStringLiteral("Saved."), NotificationWidget::success, 0);
    EXPECT_TRUE(log.contains("NotificationWidget: show: Saved."));
    // Both ways of adding a notification must accept null without effect, leaving the one shown
    // before on top.
    NotificationWidget::showNotification(Notification(), 10);
    window().appendNotificationWidget(Notification());
    EXPECT_EQ(top(), shown.get()) << "null notifications are ignored";
}

// The document's notice names the planning's path, which may hold anything a file name holds: its text shows as it is,
// whitespace included, and no tag, comment, picture or link in it takes effect (a folder named like a sentence of the
// notice followed by "<!--" hid the notice's own sentences).
TEST_F(NotificationTest, TheDocumentsNoticeShowsANameAsItIs)
{
    const TestSupport::TempDir folder("vek-notice-names");
    const QString picture = QString::fromStdString(folder.file("picture.png").string());
    // The picture really exists on disk, so an image tag that took effect would have something to
    // load.
    QImage unique(8, 8, QImage::Format_RGB32);
    unique.fill(QColor(0x12, 0xf3, 0x4b));
    ASSERT_TRUE(unique.save(picture));
    const QString removed = QStringLiteral("The journal was removed, the planning can be saved.");
    const struct
    {
        const char* what;
        QString name;
    } names[] = {
        {"a tag that would bold the rest", QStringLiteral("<b>x")},
        {"a sentence and a comment that would hide the notice's own", QStringLiteral("<i>%1</i><!--").arg(removed)},
        {"a picture", QStringLiteral("<img src=\"%1\">").arg(picture)},
        {"a link and a heading", QStringLiteral("<a href=x>y</a><h1>z")},
        {"an ampersand and an entity", QStringLiteral("A & B &amp; C")},
        {"two spaces and a tab", QStringLiteral("a  b\tc")},
        {"white space beside a tag", QStringLiteral("<b>a  b</b>\t\u00a0 c")},
        {"a no-break space", QStringLiteral("a\u00a0b")},
    };
    for (const auto& c : names) {
        SCOPED_TRACE(c.what);
        // Each name lands in the middle of the path, so markup that took effect could alter the
        // rest of the sentence too.
        const QString text =
            QStringLiteral("The journal of /home/ann/%1/p.vantorel cannot be removed, so the planning cannot be saved.")
                .arg(c.name);
        window().showDocumentNotice(text);
        auto* notice = window().property("document_notice").value<QWidget*>();
        ASSERT_NE(notice, nullptr);
        auto* label = qobject_cast<UiCommons::WrappingLabel*>(notice->property("label").value<QWidget*>());
        ASSERT_NE(label, nullptr);
        // toRawText() keeps no-break spaces, whereas toPlainText() would turn them into ordinary
        // ones and hide a difference in the last name.
        EXPECT_EQ(label->document()->toRawText().toStdString(), text.toStdString()) << "the text shown";
        EXPECT_FALSE(TestSupport::holdsPictureOrLink(*label->document()));
    }
}

TEST_F(NotificationTest, ANullNotificationCannotBeAnimated)
{
    // The statement runs in a child process, which must end with this message on its error output.
    // Unlike showing, animating does not ignore null.
    EXPECT_DEATH(window().startNotificationAnimation(Notification()), "MainWindow: null notification widget pointer!");
}

// Does without the fixture, whose setup switches to the document page first. Here both
// notifications are stacked before that switch.
TEST(NotificationWindow, NotificationsShownWhileAnotherPageShowsStackTheSameWay)
{
    ShellUiTest::PublishedWindow published;
    ShellUi::MainWindow& window = published.window;
    window.showNormal();
    window.resize(1300, 800);
    const Notification a =
        NotificationWidget::showNotification(QStringLiteral("A"), NotificationWidget::information, 0);
    const Notification b = NotificationWidget::showNotification(QStringLiteral("B"), NotificationWidget::process, 0);
    window.switchToPage(window.getDocumentPage());
    ASSERT_TRUE(
        TestSupport::runEventLoopUntil([&] { return b->isVisible() && b->height() == b->sizeHint().height(); }));
    EXPECT_FALSE(a->isVisible()) << "only the top shows";

    NotificationWidget::removeNotification(b);
    EXPECT_TRUE(b->parentWidget() == nullptr && !b->isVisible());
    EXPECT_TRUE(TestSupport::runEventLoopUntil([&] { return a->isVisible() && a->height() == a->sizeHint().height(); }))
        << "the one below comes back";
}

TEST(NotificationWindow, DestroyingTheWindowDetachesTheNotificationsStillHeldElsewhere)
{
    // Declared outside the block so that it outlives the window.
    Notification held;
    {
        ShellUiTest::PublishedWindow published;
        published.window.switchToPage(published.window.getDocumentPage());
        held = NotificationWidget::showNotification(QStringLiteral("held"), NotificationWidget::process, 0);
        EXPECT_EQ(held->parentWidget(), published.window.getDocumentPage());
    }
    // A Qt parent deletes its children, so a notification still attached would be destroyed with
    // the page while this pointer also owns it. Reading the label's text afterwards shows that its
    // contents survived as well.
    EXPECT_EQ(held->parentWidget(), nullptr);
    EXPECT_EQ(held->property("label").value<QWidget*>()->property("text").toString(), QStringLiteral("held"));
}

} // namespace

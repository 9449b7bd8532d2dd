#include "ShellUi/ProgressWidgetController.h"
#include "ShellUi/MainWindow.h"
#include "ShellUi/ProgressWidget.h"

#include "Core/Progress.h"

#include "testsupport/EventLoop.h"
#include "testsupport/KeyRepeats.h"
#include "testsupport/LogCapture4cplus.h"
#include "testsupport/PictureWait.h"

#include <QCoreApplication>
#include <QDir>
#include <QFocusEvent>
#include <QImage>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace {

using ShellUi::ProgressWidgetController;

// The queued status reports of the progress reach the controller.
void deliverQueuedReports()
{
    QCoreApplication::processEvents();
    QCoreApplication::processEvents();
}

class ProgressPage : public testing::Test
{
protected:
    ShellUi::ProgressWidget& widget() { return *window.getProgressWidget(); }
    QProgressBar& bar() { return *widget().getProgressBar(); }
    QPushButton& cancel() { return *widget().getCancelButton(); }

    ShellUi::MainWindow window;
};

TEST_F(ProgressPage, TakesThePageOverWithTitleBarSizedToItsWidthAndCancelForCancelableWork)
{
    widget().getProgressDetailsLabel()->setText(QStringLiteral("left over"));
    bar().resize(240, bar().height());
    auto progress = std::make_shared<Core::Progress>(true);
    ProgressWidgetController controller(&widget(), progress, QStringLiteral("Opening the planning..."));
    EXPECT_EQ(widget().getProgressLabel()->text(), QStringLiteral("Opening the planning..."));
    EXPECT_TRUE(widget().getProgressDetailsLabel()->text().isEmpty());
    EXPECT_EQ(bar().minimum(), 0);
    EXPECT_EQ(bar().maximum(), 240);
    EXPECT_TRUE(cancel().isEnabled());
    EXPECT_EQ(controller.getProgress(), progress);

    progress->setTotal(1000);
    progress->setValue(250);
    EXPECT_EQ(progress->getStatus(), 60) << "the listener range is the bar's width";
    deliverQueuedReports();
    EXPECT_EQ(bar().value(), 60);

    progress->setDescription(QStringLiteral("Retrieving information about the planning..."));
    EXPECT_EQ(widget().getProgressDetailsLabel()->text(),
              QStringLiteral("Retrieving information about the planning..."));
    controller.setProgressLabel(QStringLiteral("Saving the planning..."));
    EXPECT_EQ(widget().getProgressLabel()->text(), QStringLiteral("Saving the planning..."));
}

TEST_F(ProgressPage, NegativeStatusShowsBusyAndTheNextOneSizesTheBarAgain)
{
    bar().resize(200, bar().height());
    auto progress = std::make_shared<Core::Progress>(false);
    ProgressWidgetController controller(&widget(), progress, QString());
    progress->setValue(-1);
    deliverQueuedReports();
    EXPECT_EQ(bar().minimum(), 0);
    EXPECT_EQ(bar().maximum(), 0) << "busy indicator";

    bar().resize(320, bar().height());
    progress->setTotal(100);
    progress->setValue(50);
    deliverQueuedReports();
    EXPECT_EQ(bar().maximum(), 320) << "the width at that moment";
    progress->setValue(75);
    EXPECT_EQ(progress->getStatus(), 240) << "listener range follows";
    deliverQueuedReports();
    EXPECT_EQ(bar().value(), 240);
}

TEST_F(ProgressPage, CancelFollowsCancelabilityAndTheCanceledFlag)
{
    {
        auto progress = std::make_shared<Core::Progress>(false);
        ProgressWidgetController controller(&widget(), progress, QString());
        EXPECT_FALSE(cancel().isEnabled());
        for (Qt::Key key : {Qt::Key_Escape, Qt::Key_Space})
            QTest::keyClick(&widget(), key);
        EXPECT_FALSE(progress->isCanceled()) << "keys do nothing while Cancel is disabled";

        emit progress->canceledFlagChanged(false);
        EXPECT_TRUE(cancel().isEnabled()) << "enabled again even for a progress that is not cancelable";
        progress->setCanceled(true);
        EXPECT_FALSE(cancel().isEnabled());
        progress->setCanceled(false);
        EXPECT_TRUE(cancel().isEnabled());
    }
    {
        auto progress = std::make_shared<Core::Progress>(true);
        progress->setCanceled(true);
        ProgressWidgetController controller(&widget(), progress, QString());
        EXPECT_FALSE(cancel().isEnabled()) << "cancelled before the controller was built";
    }
}

// Escape, Return, Enter and Space pressed and released on the page click an enabled Cancel; a release whose press the
// page did not get (it went to a message box or a menu, or the page lost the focus in between) does nothing.
TEST_F(ProgressPage, EscapeReturnEnterAndSpacePressedOnThePageClickAnEnabledCancel)
{
    enum class Stroke
    {
        Click,
        ReleaseOnly,
        FocusLostBetween,
        AnotherKeysRelease,
    };
    struct Case
    {
        const char* what;
        Qt::Key key;
        Stroke stroke;
        bool cancels;
    };
    const Case cases[] = {
        {"Escape", Qt::Key_Escape, Stroke::Click, true},
        {"Return", Qt::Key_Return, Stroke::Click, true},
        {"Enter", Qt::Key_Enter, Stroke::Click, true},
        {"Space", Qt::Key_Space, Stroke::Click, true},
        {"A", Qt::Key_A, Stroke::Click, false},
        {"Tab", Qt::Key_Tab, Stroke::Click, false},
        {"the release of Escape alone", Qt::Key_Escape, Stroke::ReleaseOnly, false},
        {"the release of Return alone", Qt::Key_Return, Stroke::ReleaseOnly, false},
        {"Return with the focus lost in between", Qt::Key_Return, Stroke::FocusLostBetween, false},
        {"Escape released after Return pressed", Qt::Key_Escape, Stroke::AnotherKeysRelease, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TestSupport::LogCapture4cplus log;
        auto progress = std::make_shared<Core::Progress>(true);
        ProgressWidgetController controller(&widget(), progress, QString());
        switch (c.stroke) {
        case Stroke::Click:
            QTest::keyClick(&widget(), c.key);
            break;
        case Stroke::ReleaseOnly:
            QTest::keyRelease(&widget(), c.key);
            break;
        case Stroke::FocusLostBetween: {
            QTest::keyPress(&widget(), c.key);
            QFocusEvent out(QEvent::FocusOut, Qt::ActiveWindowFocusReason);
            QCoreApplication::sendEvent(&widget(), &out);
            QTest::keyRelease(&widget(), c.key);
            break;
        }
        case Stroke::AnotherKeysRelease:
            QTest::keyPress(&widget(), Qt::Key_Return);
            QTest::keyRelease(&widget(), c.key);
            break;
        }
        EXPECT_EQ(progress->isCanceled(), c.cancels);
        EXPECT_EQ(log.contains("ProgressWidgetController: cancelling..."), c.cancels);
        EXPECT_EQ(cancel().isEnabled(), !c.cancels);
        // Whatever was left pressed is forgotten with the page's focus.
        QFocusEvent out(QEvent::FocusOut, Qt::OtherFocusReason);
        QCoreApplication::sendEvent(&widget(), &out);
        // And let go of, as a keyboard does: the application's watcher of held keys outlives the window, and would take
        // the next press of the key, in any later test, for a repeat.
        if (c.stroke == Stroke::AnotherKeysRelease)
            QTest::keyRelease(&widget(), Qt::Key_Return);
    }
}

// Only a deliberate stroke cancels: the events are those that X delivers while a key repeats (each repeat a release
// and a press with one time stamp, flagged as repeats by Qt or not), sent with their time stamps through the
// application to the widget that has the keys. A key held since before the page had the keys, a key held on a focused
// Cancel and a press whose release comes after the focus moved within the page cancel nothing; a plain stroke of each
// of the four keys, on the page or on a focused Cancel, cancels once, and so does a press on the page held until it
// repeats.
TEST_F(ProgressPage, OnlyADeliberateStrokeCancelsNeverTheRepeatsOfAKeyHeldDown)
{
    using TestSupport::KeyEventAt;
    using TestSupport::RepeatFlags;
    enum class Focus
    {
        Page,
        Cancel,
    };
    const auto press = [](unsigned long at) { return KeyEventAt{QEvent::KeyPress, at, false}; };
    const auto release = [](unsigned long at) { return KeyEventAt{QEvent::KeyRelease, at, false}; };
    const auto held = [](RepeatFlags flags) { return TestSupport::heldKeyRepeats(660, 8, flags); };
    const auto pressedAndHeld = [&](RepeatFlags flags) {
        std::vector<KeyEventAt> events = held(flags);
        events.insert(events.begin(), press(0));
        return events;
    };
    const std::vector<KeyEventAt> stroke = {press(0), release(90)};
    struct Case
    {
        const char* what;
        Qt::Key key;
        Focus focus;
        std::vector<KeyEventAt> events;
        bool cancels;
        // The focus moves (to the other of page and Cancel) before the event of this index; -1: it stays.
        int focusMovesBefore = -1;
    };
    const Case cases[] = {
        {"a stroke of Escape", Qt::Key_Escape, Focus::Page, stroke, true},
        {"a stroke of Return", Qt::Key_Return, Focus::Page, stroke, true},
        {"a stroke of Enter", Qt::Key_Enter, Focus::Page, stroke, true},
        {"a stroke of Space", Qt::Key_Space, Focus::Page, stroke, true},
        {"a stroke of Space on a focused Cancel", Qt::Key_Space, Focus::Cancel, stroke, true},
        {"a stroke of Return on a focused Cancel", Qt::Key_Return, Focus::Cancel, stroke, true},
        {"Return pressed on the page and held until it repeats", Qt::Key_Return, Focus::Page,
         pressedAndHeld(RepeatFlags::Some), true},
        {"Return held from before, its repeats flagged", Qt::Key_Return, Focus::Page, held(RepeatFlags::All), false},
        {"Return held from before, no repeat flagged", Qt::Key_Return, Focus::Page, held(RepeatFlags::None), false},
        {"Escape held from before, some repeats flagged", Qt::Key_Escape, Focus::Page, held(RepeatFlags::Some), false},
        {"Enter held from before, no repeat flagged", Qt::Key_Enter, Focus::Page, held(RepeatFlags::None), false},
        {"Space held from before, some repeats flagged", Qt::Key_Space, Focus::Page, held(RepeatFlags::Some), false},
        {"Return held on a focused Cancel", Qt::Key_Return, Focus::Cancel, held(RepeatFlags::None), false},
        {"Escape held on a focused Cancel", Qt::Key_Escape, Focus::Cancel, held(RepeatFlags::Some), false},
        {"Space held on a focused Cancel, no repeat flagged", Qt::Key_Space, Focus::Cancel, held(RepeatFlags::None),
         false},
        {"Space held on a focused Cancel, some repeats flagged", Qt::Key_Space, Focus::Cancel, held(RepeatFlags::Some),
         false},
        {"Return pressed on a focused Cancel, released after the focus moved to the page", Qt::Key_Return,
         Focus::Cancel, stroke, false, 1},
        {"Escape pressed on a focused Cancel, released after the focus moved to the page", Qt::Key_Escape,
         Focus::Cancel, stroke, false, 1},
        {"Escape pressed on the page, released after the focus moved to Cancel", Qt::Key_Escape, Focus::Page, stroke,
         false, 1},
    };
    window.switchToPage(window.getProgressPage());
    window.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    // Each case at times of its own, so that none repeats the time stamp of another's release.
    unsigned long start = 100000;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        start += 100000;
        auto progress = std::make_shared<Core::Progress>(true);
        ProgressWidgetController controller(&widget(), progress, QString());
        QSignalSpy clicked(&cancel(), &QPushButton::clicked);
        const auto focusOn = [&](Focus focus) {
            QWidget* target = focus == Focus::Page ? static_cast<QWidget*>(&widget()) : &cancel();
            target->setFocus();
            ASSERT_EQ(QApplication::focusWidget(), target);
        };
        window.setFocus();
        focusOn(c.focus);
        for (std::size_t i = 0; i < c.events.size(); ++i) {
            if (static_cast<int>(i) == c.focusMovesBefore)
                focusOn(c.focus == Focus::Page ? Focus::Cancel : Focus::Page);
            KeyEventAt event = c.events[i];
            event.timestamp += start;
            TestSupport::sendKey(TestSupport::keyReceiver(window), c.key, event);
        }
        EXPECT_EQ(clicked.count(), c.cancels ? 1 : 0);
        EXPECT_EQ(progress->isCanceled(), c.cancels);
    }
}

// A key pressed in the window and released after another program's window took the keyboard counts as up from then
// on: the next stroke on the page cancels.
TEST_F(ProgressPage, AKeyReleasedOutsideTheApplicationDoesNotSwallowTheNextStroke)
{
    using TestSupport::KeyEventAt;
    window.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    window.setFocus();
    TestSupport::sendKey(&window, Qt::Key_Escape, KeyEventAt{QEvent::KeyPress, 5000, false});
    // What the application hears when another program's window takes the keyboard, and when it gets it back.
    QApplicationStateChangeEvent inactive(Qt::ApplicationInactive);
    QCoreApplication::sendEvent(QCoreApplication::instance(), &inactive);
    QApplicationStateChangeEvent active(Qt::ApplicationActive);
    QCoreApplication::sendEvent(QCoreApplication::instance(), &active);
    window.switchToPage(window.getProgressPage());
    ASSERT_EQ(QApplication::focusWidget(), &widget());
    auto progress = std::make_shared<Core::Progress>(true);
    ProgressWidgetController controller(&widget(), progress, QString());
    TestSupport::sendKey(&widget(), Qt::Key_Escape, KeyEventAt{QEvent::KeyPress, 9000, false});
    TestSupport::sendKey(&widget(), Qt::Key_Escape, KeyEventAt{QEvent::KeyRelease, 9090, false});
    EXPECT_TRUE(progress->isCanceled());
}

TEST_F(ProgressPage, DestroyingTheControllerLeavesAnEmptyPage)
{
    auto progress = std::make_shared<Core::Progress>(true);
    {
        ProgressWidgetController controller(&widget(), progress, QStringLiteral("Title"));
        progress->setDescription(QStringLiteral("Details"));
        progress->setValue(30);
        deliverQueuedReports();
        EXPECT_EQ(bar().value(), bar().maximum() * 30 / 100);
    }
    EXPECT_TRUE(widget().getProgressLabel()->text().isEmpty());
    EXPECT_TRUE(widget().getProgressDetailsLabel()->text().isEmpty());
    EXPECT_EQ(bar().value(), bar().minimum() - 1) << "reset: no value shown";
    EXPECT_FALSE(cancel().isEnabled());
    EXPECT_EQ(progress.use_count(), 1) << "the controller released its share";
}

TEST_F(ProgressPage, PictureShowsTitleDetailsAndAHalfFilledBar)
{
    window.showNormal();
    window.resize(1200, 760);
    window.switchToPage(window.getProgressPage());
    ASSERT_TRUE(TestSupport::runEventLoopUntil([&] { return bar().isVisible() && bar().width() > 100; }));
    auto progress = std::make_shared<Core::Progress>(true);
    ProgressWidgetController controller(&widget(), progress, QStringLiteral("Opening the planning..."));
    progress->setDescription(QStringLiteral("Retrieving information about the planning..."));
    progress->setTotal(2);
    progress->setValue(1);
    ASSERT_TRUE(TestSupport::runEventLoopUntil([&] { return bar().value() == bar().maximum() / 2; }));

    // Blue chunks fill the left half of the bar, none the right half.
    const QRect barRect(bar().mapTo(&window, QPoint(0, 0)), bar().size());
    const auto chunkPixels = [&barRect](const QImage& picture, int from, int to) {
        const qreal ratio = picture.devicePixelRatio();
        int count = 0;
        for (int x = from; x < to; ++x) {
            const QColor colour =
                picture.pixelColor(static_cast<int>(x * ratio), static_cast<int>(barRect.center().y() * ratio));
            if (colour.blue() > colour.red() + 60)
                ++count;
        }
        return count;
    };
    // Chunks are drawn whole, so the last one may reach a little past the middle.
    const int doneEnd = barRect.left() + barRect.width() * 45 / 100;
    const int todoStart = barRect.left() + barRect.width() * 60 / 100;
    const QImage picture = TestSupport::grabWidgetUntil(window, [&](const QImage& shot) {
        return chunkPixels(shot, barRect.left() + 2, doneEnd) > barRect.width() / 8 &&
               chunkPixels(shot, todoStart, barRect.right() - 2) == 0;
    });
    const QString folder = QStringLiteral(VEK_TEST_OUTPUT_DIR "/ShellUi");
    ASSERT_TRUE(QDir().mkpath(folder));
    EXPECT_TRUE(picture.save(folder + QStringLiteral("/progress_page_half.png")));
    EXPECT_GT(chunkPixels(picture, barRect.left() + 2, doneEnd), barRect.width() / 8) << "the done half";
    EXPECT_EQ(chunkPixels(picture, todoStart, barRect.right() - 2), 0) << "the half still to do";
    EXPECT_TRUE(cancel().isEnabled());
}

TEST(ProgressPageDeathTest, NullWidgetOrProgressAborts)
{
    ShellUi::MainWindow window;
    EXPECT_DEATH(ProgressWidgetController(nullptr, std::make_shared<Core::Progress>(true), QString()),
                 "ProgressWidgetController: progress widget cannot be null.");
    EXPECT_DEATH(ProgressWidgetController(window.getProgressWidget(), nullptr, QString()),
                 "ProgressWidgetController: progress cannot be null.");
}

} // namespace

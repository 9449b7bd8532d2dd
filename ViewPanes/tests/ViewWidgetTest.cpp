/*
 * Checks how the widget turns Qt events into signals of its own. Events arrive through sendEvent,
 * QTest or an off-screen render, which deliver them before returning, so the results can be
 * checked right away. Spies and connected lambdas record what was emitted. Tests that depend on
 * screen positions or on an immediate resize use a shown window, while the others do with a hidden
 * widget. For pointer events the global position is the one that counts, mapped back into the
 * widget.
 */
#include "ViewPanes/ViewWidget.h"

#include <QApplication>
#include <QImage>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QSignalSpy>
#include <QTest>
#include <QWheelEvent>

#include <gtest/gtest.h>

#include <utility>
#include <vector>

namespace {

using ViewPanes::ViewWidget;

// A shown top-level widget placed away from the screen origin, so that local and global positions differ.
struct ShownWidget
{
    // Waiting for the exposure lets the resize that comes with the first show pass before a test
    // attaches its spies. The check is an EXPECT because ASSERT macros return from the function
    // and cannot be used in a constructor.
    ShownWidget()
    {
        widget.setGeometry(40, 30, 200, 100);
        widget.show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(&widget));
    }
    ViewWidget widget;
};

// With the two opaque attributes Qt does not clear the background first, so the paint handler has
// to cover the pane itself. Mouse tracking is needed for moves without a held button, on which
// hovering depends. Strong focus lets the widget take the keyboard by click as well as by tab.
TEST(ViewWidgetTest, ConstructorSetsTheAttributesOfAnOpaqueTrackingPane)
{
    ViewWidget widget;
    EXPECT_FALSE(widget.autoFillBackground());
    EXPECT_TRUE(widget.testAttribute(Qt::WA_OpaquePaintEvent));
    EXPECT_TRUE(widget.testAttribute(Qt::WA_NoSystemBackground));
    EXPECT_TRUE(widget.hasMouseTracking());
    EXPECT_EQ(Qt::StrongFocus, widget.focusPolicy());
}

TEST(ViewWidgetTest, WorkspaceRectComesFromTheProviderWhileOneIsSet)
{
    ViewWidget widget;
    widget.resize(120, 80);
    EXPECT_EQ(QRect(0, 0, 120, 80), widget.getWorkspaceRect());
    widget.setWorkspaceRectProvider([] { return QRect(10, 20, 30, 40); });
    EXPECT_EQ(QRect(10, 20, 30, 40), widget.getWorkspaceRect());
    // An empty provider takes the previous one out, after which the widget's own rectangle is used
    // again.
    widget.setWorkspaceRectProvider({});
    EXPECT_EQ(QRect(0, 0, 120, 80), widget.getWorkspaceRect());
}

TEST(ViewWidgetTest, PaintEventHandsAPainterOnTheWidgetToThePaintSignal)
{
    ViewWidget widget;
    widget.resize(40, 30);
    int paints = 0;
    // The painter is passed by reference and is only valid during the emission, so a handler must
    // use it at once and not keep it.
    QObject::connect(&widget, &ViewWidget::paint, [&](QPainter& painter) {
        ++paints;
        EXPECT_TRUE(painter.isActive());
        painter.fillRect(QRect(0, 0, 20, 30), Qt::red);
    });
    QImage image(40, 30, QImage::Format_RGB32);
    // The blue fill shows what the widget leaves alone. The handler paints x 0 to 19 red, so pixel
    // 5 turns red, while pixel 35 stays blue only if nothing else draws over the background.
    image.fill(Qt::blue);
    widget.render(&image);
    EXPECT_EQ(1, paints);
    EXPECT_EQ(QColor(Qt::red).rgb(), image.pixel(5, 15));
    EXPECT_EQ(QColor(Qt::blue).rgb(), image.pixel(35, 15));
}

TEST(ViewWidgetTest, ResizeEmitsTheNewSize)
{
    ShownWidget shown;
    QSignalSpy resized(&shown.widget, &ViewWidget::resized);
    // A visible widget gets its resize event at once, whereas a hidden one would get it only when
    // shown. The new size has to differ from 200 by 100, or Qt would send no event.
    shown.widget.resize(150, 60);
    ASSERT_EQ(1, resized.count());
    EXPECT_EQ(QSize(150, 60), resized.at(0).at(0).toSize());
}

TEST(ViewWidgetTest, KeyPressIsSignalledAndKeyReleaseIsNot)
{
    ShownWidget shown;
    std::vector<std::pair<int, Qt::KeyboardModifiers>> pressed;
    QObject::connect(&shown.widget, &ViewWidget::keyPressed,
                     [&](int key, Qt::KeyboardModifiers modifiers) { pressed.emplace_back(key, modifiers); });
    // A key click sends a press and a release. Together with the two events below that makes two
    // presses and two releases, so exactly two entries prove that releases are not signalled.
    QTest::keyClick(&shown.widget, Qt::Key_PageUp);
    QKeyEvent press(QEvent::KeyPress, Qt::Key_A, Qt::ShiftModifier | Qt::ControlModifier);
    QApplication::sendEvent(&shown.widget, &press);
    QKeyEvent release(QEvent::KeyRelease, Qt::Key_A, Qt::ShiftModifier);
    QApplication::sendEvent(&shown.widget, &release);
    ASSERT_EQ(2u, pressed.size());
    EXPECT_EQ(int(Qt::Key_PageUp), pressed[0].first);
    EXPECT_EQ(Qt::NoModifier, pressed[0].second);
    EXPECT_EQ(int(Qt::Key_A), pressed[1].first);
    EXPECT_EQ(Qt::ShiftModifier | Qt::ControlModifier, pressed[1].second);
    // QWidget's default key handler ignores the event, which would pass it on to a parent.
    // Acceptance shows that the widget kept it.
    EXPECT_TRUE(press.isAccepted());
}

TEST(ViewWidgetTest, MouseEventsReportTheGlobalPositionMappedIntoTheWidget)
{
    ShownWidget shown;
    ViewWidget& widget = shown.widget;
    const QPoint local(25, 35);
    const QPoint global = widget.mapToGlobal(local);
    // If both positions were equal, the test could not tell which of them the widget had used.
    ASSERT_NE(local, global);
    // The event's own local position lies elsewhere: only the global one may decide.
    const QPointF misleadingLocal(1, 2);

    std::vector<QPoint> pressed, moved, released;
    Qt::MouseButton pressButton = Qt::NoButton, releaseButton = Qt::NoButton;
    Qt::MouseButtons pressButtons, moveButtons, releaseButtons;
    Qt::KeyboardModifiers pressModifiers, moveModifiers;
    QObject::connect(&widget, &ViewWidget::mousePressed,
                     [&](QPoint p, Qt::MouseButton b, Qt::MouseButtons bs, Qt::KeyboardModifiers m) {
                         pressed.push_back(p);
                         pressButton = b;
                         pressButtons = bs;
                         pressModifiers = m;
                     });
    QObject::connect(&widget, &ViewWidget::mouseMoved, [&](QPoint p, Qt::MouseButtons bs, Qt::KeyboardModifiers m) {
        moved.push_back(p);
        moveButtons = bs;
        moveModifiers = m;
    });
    QObject::connect(&widget, &ViewWidget::mouseReleased,
                     [&](QPoint p, Qt::MouseButton b, Qt::MouseButtons bs, Qt::KeyboardModifiers) {
                         released.push_back(p);
                         releaseButton = b;
                         releaseButtons = bs;
                     });

    // A fractional global position is rounded to whole pixels.
    const QPointF globalF = QPointF(global) + QPointF(0.4, -0.3);
    // With the window at (40, 30), the local point (25, 35) is (65, 65) on the screen, and the
    // event carries (65.4, 64.7). Rounding gives (65, 65) and so (25, 35) again, while cutting off
    // the fraction would give y 34.
    QMouseEvent press(QEvent::MouseButtonPress, misleadingLocal, globalF, Qt::LeftButton,
                      Qt::LeftButton | Qt::RightButton, Qt::ControlModifier);
    QApplication::sendEvent(&widget, &press);
    // Qt gives moves no triggering button, so only the held buttons are reported. The shift of 5
    // pixels moves the expected point to (30, 35).
    QMouseEvent move(QEvent::MouseMove, misleadingLocal, globalF + QPointF(5, 0), Qt::NoButton, Qt::LeftButton,
                     Qt::AltModifier);
    QApplication::sendEvent(&widget, &move);
    // The right button goes up while the left one is still held, so a mix-up of the triggering
    // button and the held ones would show.
    QMouseEvent release(QEvent::MouseButtonRelease, misleadingLocal, globalF, Qt::RightButton, Qt::LeftButton,
                        Qt::NoModifier);
    QApplication::sendEvent(&widget, &release);

    ASSERT_EQ(1u, pressed.size());
    EXPECT_EQ(local, pressed[0]);
    EXPECT_EQ(Qt::LeftButton, pressButton);
    EXPECT_EQ(Qt::LeftButton | Qt::RightButton, pressButtons);
    EXPECT_EQ(Qt::ControlModifier, pressModifiers);
    ASSERT_EQ(1u, moved.size());
    EXPECT_EQ(local + QPoint(5, 0), moved[0]);
    EXPECT_EQ(Qt::MouseButtons(Qt::LeftButton), moveButtons);
    EXPECT_EQ(Qt::AltModifier, moveModifiers);
    ASSERT_EQ(1u, released.size());
    EXPECT_EQ(local, released[0]);
    EXPECT_EQ(Qt::RightButton, releaseButton);
    EXPECT_EQ(Qt::MouseButtons(Qt::LeftButton), releaseButtons);
    EXPECT_TRUE(press.isAccepted() && move.isAccepted() && release.isAccepted());
}

TEST(ViewWidgetTest, QTestClicksArriveAtTheirWidgetPosition)
{
    ShownWidget shown;
    std::vector<QPoint> pressed, released;
    QObject::connect(&shown.widget, &ViewWidget::mousePressed,
                     [&](QPoint p, Qt::MouseButton, Qt::MouseButtons, Qt::KeyboardModifiers) { pressed.push_back(p); });
    QObject::connect(
        &shown.widget, &ViewWidget::mouseReleased,
        [&](QPoint p, Qt::MouseButton, Qt::MouseButtons, Qt::KeyboardModifiers) { released.push_back(p); });
    // QTest derives the global position from this local one, so here the two agree, and mapping
    // back must return the same point. Comparing whole vectors also checks that there was just one
    // press and one release.
    QTest::mouseClick(&shown.widget, Qt::LeftButton, Qt::NoModifier, QPoint(70, 20));
    EXPECT_EQ(std::vector<QPoint>{QPoint(70, 20)}, pressed);
    EXPECT_EQ(std::vector<QPoint>{QPoint(70, 20)}, released);
}

TEST(ViewWidgetTest, WheelReportsTheWidgetPositionAndTheAngleDeltaInEighthsOfADegree)
{
    ShownWidget shown;
    ViewWidget& widget = shown.widget;
    QSignalSpy wheel(&widget, &ViewWidget::mouseWheel);
    const QPoint local(60, 10);
    // The local position (3, 4) is again a decoy for the global one. The pixel delta is left empty
    // and the angle delta is -120, which in eighths of a degree is -15 degrees, so the spy's
    // second argument must come from the angle delta.
    QWheelEvent event(QPointF(3, 4), QPointF(widget.mapToGlobal(local)), QPoint(), QPoint(0, -120), Qt::NoButton,
                      Qt::NoModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(&widget, &event);
    ASSERT_EQ(1, wheel.count());
    EXPECT_EQ(local, wheel.at(0).at(0).toPoint());
    EXPECT_EQ(QPoint(0, -120), wheel.at(0).at(1).toPoint());
    EXPECT_TRUE(event.isAccepted());
}

TEST(ViewWidgetTest, EnterAndLeaveAreSignalled)
{
    ViewWidget widget;
    QSignalSpy entered(&widget, &ViewWidget::mouseEnter);
    QSignalSpy left(&widget, &ViewWidget::mouseLeave);
    // Sent directly, so no real pointer has to cross the widget and it need not be shown.
    QEvent enter(QEvent::Enter);
    QApplication::sendEvent(&widget, &enter);
    QEvent leave(QEvent::Leave);
    QApplication::sendEvent(&widget, &leave);
    EXPECT_EQ(1, entered.count());
    EXPECT_EQ(1, left.count());
}

} // namespace

/*
 * Checks the shell's smaller widgets on their own or inside a main window: the slider's timed
 * double press and key handling, the controls that the progress and clipping widgets expose, and
 * the side panel's width limits. The slider tests emit signals or send keys directly, so they need
 * no mouse. Widgets taken from a main window belong to it and are used only while it lives.
 */
#include "ShellUi/ClippingModeWidget.h"
#include "ShellUi/CustomSlider.h"
#include "ShellUi/MainWindow.h"
#include "ShellUi/ProgressWidget.h"
#include "ShellUi/SidePanel/SidePanelWidget.h"

#include "testsupport/EventLoop.h"

#include <QElapsedTimer>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QToolButton>

#include <gtest/gtest.h>

namespace {

// Lets the event loop run for the given time: the slider's double press is a matter of time.
void letTimePass(int ms)
{
    QElapsedTimer clock;
    clock.start();
    // The second argument is just an upper bound: for 300 ms the loop normally ends after about
    // 300 ms and gives up at 5300.
    TestSupport::runEventLoopUntil([&] { return clock.elapsed() >= ms; }, ms + 5000);
}

TEST(CustomSlider, TwoPressesWithin400MsAreADoublePress)
{
    // The gaps are the pauses between presses, so n gaps mean n + 1 presses. {100, 100} is three
    // presses and two double presses, because the second press also begins a new pair; an empty
    // list is a single press.
    struct Case
    {
        const char* what;
        std::vector<int> gapsMs;
        int doubleClicks;
    };
    const Case cases[] = {
        {"300 ms apart", {300}, 1},
        {"500 ms apart", {500}, 0},
        {"a third press within the window counts again", {100, 100}, 2},
        {"one press", {}, 0},
    };
    for (const Case& c : cases) {
        // A loaded machine may let more time pass than asked; such a try says nothing and is made again.
        for (int attempt = 0; attempt < 5; ++attempt) {
            // Each attempt gets its own slider, so a press from an abandoned attempt cannot pair
            // with a new one.
            ShellUi::CustomSlider slider(nullptr);
            QSignalSpy doubleClicked(&slider, &ShellUi::CustomSlider::doubleClicked);
            QElapsedTimer sinceFirst;
            sinceFirst.start();
            emit slider.sliderPressed();
            int planned = 0;
            for (int gap : c.gapsMs) {
                letTimePass(gap);
                planned += gap;
                emit slider.sliderPressed();
            }
            // Only cases planned to stay below 400 ms can be spoiled by delay: 300 ms planned but
            // 420 measured is tried again, while the 500 ms case merely waits longer with the same
            // result. The fifth attempt is judged in any case, so no case ends without a check.
            const bool overshot = planned < 400 && sinceFirst.elapsed() >= 400;
            if (overshot && attempt < 4)
                continue;
            EXPECT_EQ(doubleClicked.count(), c.doubleClicks) << c.what;
            break;
        }
    }
}

TEST(CustomSlider, KeepsTheSlidersOwnBehaviour)
{
    ShellUi::CustomSlider slider(nullptr);
    slider.setOrientation(Qt::Horizontal);
    // The range goes below zero so that the page step down is not cut off at the minimum.
    slider.setRange(-100, 100);
    slider.setValue(0);
    QTest::keyClick(&slider, Qt::Key_Right);
    EXPECT_EQ(slider.value(), 1);
    QTest::keyClick(&slider, Qt::Key_PageDown);
    EXPECT_EQ(slider.value(), 1 - slider.pageStep());
}

TEST(ProgressWidget, GivesTheFormsControlsAndCancelsOnTheUsualKeys)
{
    ShellUi::MainWindow window;
    ShellUi::ProgressWidget* widget = window.getProgressWidget();
    EXPECT_EQ(widget->getProgressLabel()->objectName(), QStringLiteral("progress_label"));
    EXPECT_EQ(widget->getProgressDetailsLabel()->objectName(), QStringLiteral("progress_details_label"));
    EXPECT_EQ(widget->getProgressBar()->objectName(), QStringLiteral("progress_bar"));
    EXPECT_EQ(widget->getCancelButton()->objectName(), QStringLiteral("progress_cancel_button"));
    // The same controls are also reachable as named properties. A missing property would convert
    // to null and fail the comparison.
    EXPECT_EQ(widget->property("label").value<QWidget*>(), widget->getProgressLabel());
    EXPECT_EQ(widget->property("details_label").value<QWidget*>(), widget->getProgressDetailsLabel());
    EXPECT_EQ(widget->property("progress_bar").value<QWidget*>(), widget->getProgressBar());
    EXPECT_EQ(widget->property("cancel_button").value<QWidget*>(), widget->getCancelButton());
    // Qt needs this attribute to paint a style sheet background on a plain QWidget subclass.
    EXPECT_TRUE(widget->testAttribute(Qt::WA_StyledBackground));

    struct Case
    {
        Qt::Key key;
        bool enabled;
        int clicks;
    };
    const Case cases[] = {
        {Qt::Key_Escape, true, 1}, {Qt::Key_Return, true, 1},  {Qt::Key_Enter, true, 1},  {Qt::Key_Space, true, 1},
        {Qt::Key_A, true, 0},      {Qt::Key_Escape, false, 0}, {Qt::Key_Space, false, 0},
    };
    // Keys are sent to the widget and clicks counted on its button, which shows that the widget
    // passes them on. A disabled button must stay silent even for Escape and Space.
    for (const Case& c : cases) {
        widget->getCancelButton()->setEnabled(c.enabled);
        QSignalSpy clicked(widget->getCancelButton(), &QPushButton::clicked);
        QTest::keyClick(widget, c.key);
        EXPECT_EQ(clicked.count(), c.clicks) << "key " << c.key << (c.enabled ? " enabled" : " disabled");
    }
}

TEST(ClippingModeWidget, GivesTheFormsTwoButtons)
{
    ShellUi::MainWindow window;
    ShellUi::ClippingModeWidget* widget = window.getClippingModeWidget();
    EXPECT_EQ(widget->getAxialClippingModeButton()->objectName(), QStringLiteral("axial_clipping_mode_button"));
    EXPECT_EQ(widget->getCrossSectionalClippingModeButton()->objectName(),
              QStringLiteral("cross_sectional_clipping_mode_button"));
    EXPECT_EQ(widget->getAxialClippingModeButton()->parentWidget(), widget);
    EXPECT_FALSE(widget->getAxialClippingModeButton()->isChecked());
    EXPECT_FALSE(widget->getCrossSectionalClippingModeButton()->isChecked());
}

TEST(SidePanelWidget, LimitsStartAtItsOwnWidthBoundsAndFollowTheSetters)
{
    ShellUi::SidePanelWidget panel(nullptr);
    EXPECT_EQ(panel.getCollapsingLimit(), 245);
    // QWIDGETSIZE_MAX is Qt's default maximum width, so at first there is no effective upper
    // limit.
    EXPECT_EQ(panel.getExpandingLimit(), QWIDGETSIZE_MAX);
    panel.setCollapsingLimit(200);
    panel.setExpandingLimit(400);
    EXPECT_EQ(panel.getCollapsingLimit(), 200);
    EXPECT_EQ(panel.getExpandingLimit(), 400);

    ShellUi::MainWindow window;
    EXPECT_EQ(window.getSidePanel()->minimumWidth(), 272) << "the form's own minimum";
    // The limit is kept as a value of its own: the form's larger minimum of 272 does not move it,
    // and only the setter does.
    EXPECT_EQ(window.getSidePanel()->getCollapsingLimit(), 245) << "taken before the form's minimum";
}

} // namespace

/*
 * Starts the whole shell on a copy of a sample document and judges the outcome from painted pixels
 * and from logs. The harness loads the flavour, the test waits for the document page and then for
 * a window grab in which both panes show enough colours, saves that picture, and only then walks
 * through the layouts and clipping modes. The two log captures are created before the load, so the
 * checks at the end cover the loading as well as the later repaints.
 */
#include "ShellHarness.h"

#include "ShellUi/ClippingModeWidget.h"
#include "ShellUi/DocumentUiController.h"
#include "ShellUi/MainController.h"
#include "ShellUi/MainWindow.h"

#include "ViewPanes/View2d/CrossSectionalViewController.h"
#include "ViewPanes/View3d/View3dController.h"
#include "ViewPanes/ViewWidget.h"

#include "testsupport/DefaultLogCapture.h"
#include "testsupport/EventLoop.h"
#include "testsupport/LogCapture4cplus.h"
#include "testsupport/PictureWait.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QImage>
#include <QToolButton>

#include <gtest/gtest.h>

#include <set>

namespace {

// Distinct colours in a widget's part of a window grab, on a grid of every third pixel.
int coloursIn(const QImage& grab, const QRect& area)
{
    std::set<QRgb> colours;
    // QRect::bottom() and right() name the last pixels inside the rectangle, hence the inclusive
    // bounds. A row from x = 0 to 8 is sampled at 0, 3 and 6.
    for (int y = area.top(); y <= area.bottom(); y += 3) {
        for (int x = area.left(); x <= area.right(); x += 3)
            colours.insert(grab.pixel(x, y));
    }
    return int(colours.size());
}

TEST(ShellEndToEndGLTest, ADocumentFromTheCommandLineShowsTheJawAndTheScanAndEveryLayoutWorks)
{
    ShellUiTest::ShellHarness shell;
    const QString file = shell.copySample(QStringLiteral("case.01.vantorel"));
    TestSupport::LogCapture4cplus log;
    TestSupport::DefaultLogCapture engineLog;
    ASSERT_TRUE(shell.load({"-f", "Editor", "--document", file}));
    ShellUi::MainWindow& window = shell.window();
    ASSERT_TRUE(
        TestSupport::runEventLoopUntil([&] { return window.getCurrentPage() == window.getDocumentPage(); }, 60000));
    window.showNormal();
    window.resize(1400, 900);
    ShellUi::DocumentUiController* controller = shell.mainController().getDocumentUiController();
    ASSERT_NE(controller, nullptr);
    ASSERT_EQ(controller->getView3dController()->getViewWidget(), window.getLeftViewWidget());
    ASSERT_EQ(controller->getCrossSectionalViewController()->getViewWidget(), window.getRightViewWidget());
    const auto areaOf = [&window](const QWidget* view) {
        return QRect(view->mapTo(&window, QPoint(0, 0)), view->size());
    };
    // The 3D scene builds its meshes in the background.
    const QImage grab = TestSupport::grabWidgetUntil(
        window,
        [&](const QImage& shot) {
            // An evenly filled pane counts as one colour, so more than 20 means that a shaded
            // picture has arrived. Both panes must pass in the same grab.
            return coloursIn(shot, areaOf(window.getLeftViewWidget())) > 20 &&
                   coloursIn(shot, areaOf(window.getRightViewWidget())) > 20;
        },
        60000);
    QDir().mkpath(QStringLiteral(VEK_TEST_OUTPUT_DIR));
    grab.save(QStringLiteral(VEK_TEST_OUTPUT_DIR "/ShellUiGL_EndToEnd3dCrossSectional.png"));
    // The condition is checked again pane by pane, so that after a wait that ran out the message
    // names the pane that stayed empty. The picture is saved first and is there to look at after a
    // failure.
    EXPECT_GT(coloursIn(grab, areaOf(window.getLeftViewWidget())), 20) << "the jaw in the 3D view";
    EXPECT_GT(coloursIn(grab, areaOf(window.getRightViewWidget())), 20) << "the scan in the slice view";

    // Each layout and clipping mode painted once, for what the engine logs.
    const auto grabWindow = [&window] {
        // Handling one event can post others, such as a layout request followed by a paint, so a
        // single round might grab a half-updated window.
        for (int round = 0; round < 5; ++round)
            QApplication::processEvents();
        return window.grab().toImage();
    };
    for (QAction* layout : window.getLayoutActionsProperty()) {
        layout->trigger();
        grabWindow();
        if (controller->getView3dController()->getViewWidget() != window.getLeftViewWidget())
            continue;
        for (QToolButton* button : {window.getClippingModeWidget()->getAxialClippingModeButton(),
                                    window.getClippingModeWidget()->getCrossSectionalClippingModeButton()}) {
            button->click();
            grabWindow();
            button->click();
        }
    }
    // log4cplus numbers ERROR 40000 and FATAL 50000, so logged errors pass here and fatal lines
    // fail.
    for (const TestSupport::CapturedLogLine& line : log.lines())
        EXPECT_LT(line.level, 50000) << line.message; // nothing at fatal level
    EXPECT_FALSE(engineLog.Contains("OpenGL error")) << engineLog.GetText();
    shell.unload();
}

} // namespace

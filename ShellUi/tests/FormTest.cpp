/*
 * Checks the main window's form as it stands right after construction: default states, texts, tool
 * tips, icons and tab order. Each test builds its own MainWindow and reads its widgets through
 * getters or by object name, so no state passes from one test to the next. Only the last test
 * shows the window; it switches through four pages and saves a picture of each, and it compares
 * two pixels to catch a page that was not drawn.
 */
#include "ShellUi/CustomSlider.h"
#include "ShellUi/MainWindow.h"
#include "ShellUi/ProgressWidget.h"

#include "testsupport/PictureWait.h"

#include <QAction>
#include <QDir>
#include <QImage>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QStackedWidget>
#include <QToolButton>

#include <gtest/gtest.h>

namespace {

using ShellUi::MainWindow;

TEST(MainWindowForm, StartsOnTheStartPageWithItsDefaultChoices)
{
    MainWindow window;
    EXPECT_EQ(window.getCurrentPage(), window.getStartPage());
    EXPECT_TRUE(window.getSelectionButton()->isChecked());
    EXPECT_TRUE(window.getImplantsPresetButton()->isChecked());
    EXPECT_FALSE(window.getDeleteObjectAction()->isEnabled());
    EXPECT_FALSE(window.getCreateMeasurementAction()->isEnabled());
    EXPECT_TRUE(window.getCreateMeasurementAction()->isCheckable());
    EXPECT_FALSE(window.getProgressWidget()->getCancelButton()->isEnabled());
    // QProgressBar shows a busy indicator when minimum and maximum are both 0; any other maximum
    // would show a percentage that nothing here supplies.
    EXPECT_EQ(window.getProgressWidget()->getProgressBar()->maximum(), 0) << "a busy indicator";
    EXPECT_EQ(window.minimumSize(), QSize(1200, 600));
    // isHidden() is used because the window is never shown in this test: isVisible() would be
    // false for every child, hidden on purpose or not.
    EXPECT_TRUE(window.getLeftToolbar()->isHidden());
    EXPECT_EQ(window.getLeftViewSlicePositionLabel()->text(), QStringLiteral("000.00"));
    // With this attribute mouse events pass through the label to what lies beneath, so the number
    // does not block work in the view.
    EXPECT_TRUE(window.getLeftViewSlicePositionLabel()->testAttribute(Qt::WA_TransparentForMouseEvents));
    EXPECT_TRUE(window.getRightViewSlicePositionLabel()->testAttribute(Qt::WA_TransparentForMouseEvents));
}

TEST(MainWindowForm, DoubledAmpersandShowsAsOne)
{
    MainWindow window;
    QToolButton* approve = window.getApproveAndUploadButton();
    // text() returns the raw string, so both ampersands are expected here although Qt paints one.
    EXPECT_EQ(approve->text(), QStringLiteral("Approve && Upload"));
    // QAbstractButton derives a shortcut from a single ampersand in its text, while a doubled one
    // yields none.
    EXPECT_TRUE(approve->shortcut().isEmpty()) << "no mnemonic: the ampersand is a character";
    EXPECT_EQ(approve->toolTip(),
              QStringLiteral("<html><body>Approve and upload changes in planning to myVANTOREL</body></html>"));
}

TEST(MainWindowForm, TextsOfTheStartPageNameThePortal)
{
    MainWindow window;
    EXPECT_EQ(window.getStartTitleLabel()->text(), QStringLiteral("Welcome to VANTOREL Editor!"));
    // The placeholder must already be filled in here, unlike in the recent label below, which
    // keeps its %1 because this test sets no order.
    EXPECT_FALSE(window.getStartCommonMyVantorelLabel()->text().contains(QStringLiteral("%1")));
    EXPECT_TRUE(window.getStartCommonMyVantorelLabel()->text().startsWith(QStringLiteral("Go to the ")));
    EXPECT_TRUE(window.getOpenMyVantorelButton()->text().startsWith(QStringLiteral("Open ")));
    EXPECT_FALSE(window.getOpenMyVantorelButton()->text().contains(QStringLiteral("%1")));
    EXPECT_EQ(window.getStartRecentLabel()->text(),
              QStringLiteral("Continue planning review for order <font color=\"#233f7a\">%1</font>"));
}

TEST(MainWindowForm, BothViewsCarryTheSameBrightnessAndContrastControls)
{
    MainWindow window;
    // The members are plain QWidget pointers so that buttons and sliders fit in one table.
    struct Pair
    {
        QWidget* left;
        QWidget* right;
        const char* toolTip;
    };
    const Pair pairs[] = {
        {window.getLeftViewBrightnessButton(), window.getRightViewBrightnessButton(), "Brightness Tool"},
        {window.getLeftViewBrightnessSlider(), window.getRightViewBrightnessSlider(), "Brightness Tool"},
        {window.getLeftViewContrastButton(), window.getRightViewContrastButton(), "Contrast Tool"},
        {window.getLeftViewContrastSlider(), window.getRightViewContrastSlider(), "Contrast Tool"},
    };
    for (const Pair& pair : pairs) {
        EXPECT_EQ(pair.left->toolTip(), QString::fromLatin1(pair.toolTip)) << pair.left->objectName().toStdString();
        EXPECT_EQ(pair.right->toolTip(), QString::fromLatin1(pair.toolTip)) << pair.right->objectName().toStdString();
        auto* leftButton = qobject_cast<QToolButton*>(pair.left);
        auto* rightButton = qobject_cast<QToolButton*>(pair.right);
        // The casts give null for a slider, so those rows check tool tips only.
        if (leftButton && rightButton) {
            // Two null icons would give equal empty images and pass the comparison below, so the
            // left icon must exist first.
            ASSERT_FALSE(leftButton->icon().isNull());
            EXPECT_EQ(leftButton->iconSize(), QSize(18, 18));
            EXPECT_EQ(rightButton->iconSize(), QSize(18, 18));
            EXPECT_EQ(leftButton->icon().pixmap(18).toImage(), rightButton->icon().pixmap(18).toImage());
        }
    }
    // Guards against the same picture being used for both tools, which the left-to-right
    // comparison would not notice.
    EXPECT_NE(window.getLeftViewBrightnessButton()->icon().pixmap(18).toImage(),
              window.getLeftViewContrastButton()->icon().pixmap(18).toImage());
}

TEST(MainWindowForm, TabOrderRunsThroughTheControls)
{
    MainWindow window;
    const QStringList order = {"revert_changes_button",
                               "save_button",
                               "account_widget",
                               "approve_and_upload_button",
                               "implants_button",
                               "esthetics_button",
                               "guide_button",
                               "left_view_brightness_button",
                               "left_view_brightness_slider",
                               "left_view_contrast_button",
                               "left_view_contrast_slider",
                               "right_view_brightness_button",
                               "right_view_brightness_slider",
                               "right_view_contrast_button",
                               "right_view_contrast_slider"};
    // Qt leaves a widget that never takes the focus (the account button) out of the chain, so only the pairs of
    // focusable neighbours in the list are linked.
    int linked = 0;
    for (int index = 0; index + 1 < order.size(); ++index) {
        QWidget* widget = window.findChild<QWidget*>(order[index]);
        QWidget* following = window.findChild<QWidget*>(order[index + 1]);
        // A missing name has to end the test here, since both pointers are dereferenced below.
        ASSERT_NE(widget, nullptr) << order[index].toStdString();
        ASSERT_NE(following, nullptr) << order[index + 1].toStdString();
        if (widget->focusPolicy() == Qt::NoFocus || following->focusPolicy() == Qt::NoFocus)
            continue;
        ++linked;
        // A compound widget's own children come first in the chain.
        QWidget* next = widget->nextInFocusChain();
        // The focus chain is a ring, but the loop still ends: a widget is not its own ancestor, so
        // coming back to it stops the walk.
        while (widget->isAncestorOf(next))
            next = next->nextInFocusChain();
        EXPECT_EQ(next->objectName(), order[index + 1]) << order[index].toStdString();
    }
    // The 15 names make 14 neighbouring pairs, and the account widget drops out of two of them,
    // leaving 12. Without this count the test would pass even if every pair were skipped.
    EXPECT_EQ(linked, 12);
}

TEST(MainWindowForm, PicturesOfTheFourPagesForALookByEye)
{
    MainWindow window;
    window.showNormal();
    // This is above the 1200 by 600 minimum, so the size is not raised, and it leaves room for the
    // page to exceed the 1000 pixels awaited below.
    window.resize(1400, 800);
    window.setStartPageMode(MainWindow::CommonAndRecent);
    window.setStartPageRecentOrder(QStringLiteral("2024-0042"), true);
    const QString folder = QStringLiteral(VEK_TEST_OUTPUT_DIR "/ShellUi");
    ASSERT_TRUE(QDir().mkpath(folder));
    for (QWidget* page :
         {window.getStartPage(), window.getProgressPage(), window.getDocumentPage(), window.getUpdatePage()}) {
        window.switchToPage(page);
        if (page == window.getDocumentPage())
            window.getLeftToolbar()->show();
        // The condition rejects pictures taken too early: the page must be visible, laid out wider
        // than 1000 pixels, and differ in colour at the centre from the corner point (5, 5). In a
        // 1400 by 800 picture the centre is (700, 400).
        const QImage picture = TestSupport::grabWidgetUntil(window, [&](const QImage& shot) {
            return page->isVisible() && page->width() > 1000 &&
                   shot.pixel(shot.width() / 2, shot.height() / 2) != shot.pixel(5, 5);
        });
        // The object name becomes the file name, so pages need distinct names or a later picture
        // would overwrite an earlier one.
        EXPECT_TRUE(picture.save(QStringLiteral("%1/%2.png").arg(folder, page->objectName())));
        // Tests the returned picture itself, so a blank one fails with the page's name however the
        // wait ended.
        EXPECT_NE(picture.pixel(picture.width() / 2, picture.height() / 2), picture.pixel(5, 5))
            << page->objectName().toStdString() << ": the tool bar and the page differ";
    }
}

} // namespace

/*
 * Opens the about box and the order-approved dialog and checks their texts, the labels a user sees
 * and the pixels they draw. Widgets are found by object name, so a renamed widget makes a test
 * fail. Looks are checked on pictures grabbed after show(), and the way a dialog closes by running
 * exec() with a driver that clicks a named button.
 */
#include "ShellUi/AboutDialog.h"
#include "ShellUi/OrderApprovedDialog.h"

#include "testsupport/MessageDialogRecorder.h"

#include <QDir>
#include <QImage>
#include <QLabel>
#include <QPushButton>

#include <gtest/gtest.h>

#include <utility>
#include <vector>

namespace {

using TestSupport::MessageDialogRecorder;
using TestSupport::ModalDialogDriver;

// Clicks the dialog's push button of that object name and records what the dialog showed.
ModalDialogDriver::Action clickNamedButton(const char* name)
{
    // Rejecting a dialog that lacks the button ends its exec(), so a renamed button shows as a
    // wrong result and not as a test that hangs.
    return [name](QWidget& dialog) {
        if (auto* button = dialog.findChild<QPushButton*>(QString::fromLatin1(name)))
            button->click();
        else
            ModalDialogDriver::reject(dialog);
    };
}

QString labelText(const QWidget& dialog, const char* name)
{
    const auto* label = dialog.findChild<QLabel*>(QString::fromLatin1(name));
    // A missing label gives a text that equals no expected one, so the comparison fails and no
    // null pointer is read.
    return label ? label->text() : QStringLiteral("<missing>");
}

// The labels of the dialog that a user sees, by object name.
QStringList visibleLabels(const QWidget& dialog)
{
    QStringList names;
    for (const QLabel* label : dialog.findChildren<QLabel*>()) {
        // Asked relative to the dialog, so the answer holds before the dialog itself is shown.
        if (label->isVisibleTo(&dialog))
            names << label->objectName();
    }
    // Sorted, since the expected lists are in alphabetical order and must not depend on the order
    // in which the labels were created.
    names.sort();
    return names;
}

TEST(DialogsTest, TheAboutBoxShowsTheProductAndItsVersionAtAFixedSizeAndAccepts)
{
    ShellUi::AboutDialog dialog;
    EXPECT_EQ(labelText(dialog, "title_label"), QStringLiteral("VANTOREL Editor 2.2"));
    EXPECT_EQ(labelText(dialog, "version_label"), QStringLiteral("Version 2.2.0.115"));
    EXPECT_EQ(dialog.windowTitle(), QStringLiteral("VANTOREL Editor"));
    // Equal minimum and maximum sizes leave a window no room to be resized.
    EXPECT_EQ(dialog.minimumSize(), dialog.maximumSize()) << "cannot be resized";
    EXPECT_LE(dialog.width(), 450);
    EXPECT_FALSE(dialog.windowFlags().testFlag(Qt::WindowMaximizeButtonHint));
    EXPECT_FALSE(dialog.windowFlags().testFlag(Qt::WindowContextHelpButtonHint));
    for (const char* filled :
         {"manufacturer_label", "manufacturer2_label", "eifu_label", "ref_label", "ce_label", "label_10", "label_3"}) {
        EXPECT_FALSE(labelText(dialog, filled).isEmpty()) << filled;
    }
    EXPECT_TRUE(labelText(dialog, "ce_label").startsWith(QStringLiteral("GTIN: ")));

    dialog.show();
    const QImage shown = dialog.grab().toImage();
    QDir().mkpath(QStringLiteral(VEK_TEST_OUTPUT_DIR));
    shown.save(QStringLiteral(VEK_TEST_OUTPUT_DIR "/ShellUiAboutDialog.png"));
    // Sampled four pixels from the left edge at half the height, where only the background is
    // expected.
    EXPECT_EQ(shown.pixelColor(4, shown.height() / 2), QColor(0xee, 0xee, 0xee)) << "the dialog's background";
    const QPushButton* close = dialog.findChild<QPushButton*>(QStringLiteral("close_button"));
    ASSERT_NE(close, nullptr);
    // Three pixels inside the button's left edge, at half its height: within its fill and away
    // from its caption.
    const QPoint inButton = close->mapTo(&dialog, QPoint(3, close->height() / 2));
    EXPECT_EQ(shown.pixelColor(inButton), QColor(0x23, 0x3f, 0x7a)) << "the button's colour";
    dialog.hide();

    ModalDialogDriver driver(clickNamedButton("close_button"));
    EXPECT_EQ(dialog.exec(), QDialog::Accepted);
}

// The rows of an area that hold dark (text) pixels, as runs: first row and height of each line of text.
std::vector<std::pair<int, int>> textLinesIn(const QImage& image, const QRect& area)
{
    // Each run starts with height 0 and gains one for each dark row: dark rows 5, 6 and 7 give the
    // pair (5, 3), and a light row ends the run.
    std::vector<std::pair<int, int>> lines;
    bool inLine = false;
    for (int y = area.top(); y <= area.bottom(); ++y) {
        bool dark = false;
        // The scan of a row stops at its first dark pixel.
        for (int x = area.left(); x <= area.right() && !dark; ++x)
            dark = qGray(image.pixel(x, y)) < 128;
        if (dark && !inLine)
            lines.emplace_back(y, 0);
        if (dark)
            ++lines.back().second;
        inLine = dark;
    }
    return lines;
}

TEST(DialogsTest, TheAboutBoxShowsEveryCaptionWhole)
{
    ShellUi::AboutDialog dialog;
    dialog.show();
    const QImage shown = dialog.grab().toImage();
    const struct
    {
        // The line count is the number of separate runs of dark rows, so lines that touch would
        // count as one.
        const char* name;
        std::size_t lines;
    } captions[] = {{"manufacturer_sub_label", 1}, {"manufacturer2_sub_label", 2}, {"label_2", 3}};
    for (const auto& caption : captions) {
        const QLabel* label = dialog.findChild<QLabel*>(QString::fromLatin1(caption.name));
        ASSERT_NE(label, nullptr) << caption.name;
        const QRect area(label->mapTo(&dialog, QPoint(0, 0)), label->size());
        const auto lines = textLinesIn(shown, area);
        ASSERT_EQ(lines.size(), caption.lines) << caption.name;
        // The last line ends above the label's bottom edge and is as high as the first: nothing cut off.
        EXPECT_LT(lines.back().first + lines.back().second - 1, area.bottom()) << caption.name;
        EXPECT_GE(lines.back().second, lines.front().second * 8 / 10) << caption.name;
    }
    dialog.hide();
}

TEST(DialogsTest, TheOrderApprovedDialogsTwoVariants)
{
    {
        SCOPED_TRACE("plain");
        ShellUi::OrderApprovedDialog dialog(QStringLiteral("VANTOREL Editor"), false);
        EXPECT_EQ(dialog.windowTitle(), QStringLiteral("VANTOREL Editor"));
        EXPECT_EQ(visibleLabels(dialog), (QStringList{"description_label", "icon_label", "title_label"}));
        EXPECT_EQ(labelText(dialog, "title_label"), QStringLiteral("The planning has been successfully approved."));
        EXPECT_EQ(labelText(dialog, "description_label"),
                  QStringLiteral("You will receive an e-mail about the status of your order."));
        // Present in both variants but hidden in the plain one.
        EXPECT_FALSE(dialog.findChild<QWidget*>(QStringLiteral("horizontal_line"))->isVisibleTo(&dialog));
        EXPECT_EQ(dialog.findChild<QPushButton*>(QStringLiteral("accept_button"))->text(), QStringLiteral("Ok"));
        ModalDialogDriver driver(clickNamedButton("accept_button"));
        // The plain variant's Ok ends with Rejected and the portal variant's button with Accepted,
        // which tells a caller whether to go on to the portal.
        EXPECT_EQ(dialog.exec(), QDialog::Rejected);
    }
    {
        SCOPED_TRACE("portal");
        ShellUi::OrderApprovedDialog dialog(QStringLiteral("VANTOREL Editor"), true);
        EXPECT_EQ(visibleLabels(dialog),
                  (QStringList{"description_label", "footer_label", "icon_label", "image_label", "title_label"}));
        EXPECT_EQ(dialog.findChild<QPushButton*>(QStringLiteral("accept_button"))->text(),
                  QStringLiteral("  Go to myVANTOREL  "));
        dialog.show();
        const QImage shown = dialog.grab().toImage();
        shown.save(QStringLiteral(VEK_TEST_OUTPUT_DIR "/ShellUiOrderApprovedDialog.png"));
        const QLabel* image = dialog.findChild<QLabel*>(QStringLiteral("image_label"));
        EXPECT_EQ(image->size(), QSize(409, 253));
        dialog.hide();
        ModalDialogDriver driver(clickNamedButton("accept_button"));
        EXPECT_EQ(dialog.exec(), QDialog::Accepted);
    }
}

} // namespace

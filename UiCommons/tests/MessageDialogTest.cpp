#include "UiCommons/MessageDialog.h"
#include "testsupport/ModalDialogDriver.h"

#include <QAbstractButton>
#include <QPushButton>
#include <QWidget>

#include <gtest/gtest.h>

using UiCommons::MessageDialog;

TEST(MessageDialog, PrimaryButtonRanksDefaultFirstThenByScore)
{
    {
        MessageDialog dialog(QStringLiteral("Title"), QStringLiteral("Text"), QMessageBox::Critical);
        QPushButton* cancel = dialog.addButton(QStringLiteral("Cancel"), QMessageBox::RejectRole);
        QPushButton* retry = dialog.addButton(QStringLiteral("Retry"), QMessageBox::AcceptRole);
        EXPECT_EQ(dialog.getPrimaryButton(), retry) << "19009 against 19004";
        dialog.setDefaultButton(cancel);
        EXPECT_EQ(dialog.getPrimaryButton(), cancel) << "the default button wins";
    }
    {
        MessageDialog dialog(QStringLiteral("Title"), QStringLiteral("Text"), QString(), QMessageBox::Question,
                             QMessageBox::Cancel | QMessageBox::Ok, QMessageBox::NoButton);
        EXPECT_EQ(dialog.getPrimaryButton(), dialog.button(QMessageBox::Ok)) << "18009 against 7004";
    }
    {
        // A custom button outranks every standard one; equal scores keep the dialog's order.
        MessageDialog dialog(QStringLiteral("Title"), QStringLiteral("Text"), QMessageBox::Warning);
        dialog.addButton(QMessageBox::Ok);
        QPushButton* first = dialog.addButton(QStringLiteral("First"), QMessageBox::ActionRole);
        dialog.addButton(QStringLiteral("Second"), QMessageBox::ActionRole);
        EXPECT_EQ(dialog.getPrimaryButton(), first);
    }
    MessageDialog empty;
    EXPECT_EQ(empty.getPrimaryButton(), nullptr);
}

TEST(MessageDialog, TextAndIconConstructorTakesDefaultTitleOrParentTitle)
{
    const struct
    {
        QMessageBox::Icon icon;
        const char* title;
    } cases[] = {
        {QMessageBox::Information, "Information"}, {QMessageBox::Warning, "Warning"}, {QMessageBox::Critical, "Error"},
        {QMessageBox::Question, "Question"},       {QMessageBox::NoIcon, "Message"},
    };
    for (const auto& c : cases) {
        MessageDialog dialog(QStringLiteral("Text"), c.icon);
        EXPECT_EQ(dialog.windowTitle(), QString::fromLatin1(c.title));
        EXPECT_TRUE(dialog.buttons().isEmpty());
    }

    QWidget window;
    window.setWindowTitle(QStringLiteral("Planning"));
    MessageDialog withParent(QStringLiteral("Text"), QMessageBox::Critical, &window);
    EXPECT_EQ(withParent.windowTitle(), QStringLiteral("Planning"));

    QWidget untitled;
    MessageDialog withUntitledParent(QStringLiteral("Text"), QMessageBox::Critical, &untitled);
    EXPECT_TRUE(withUntitledParent.windowTitle().isEmpty());

    MessageDialog single(QStringLiteral("Saved"), QStringLiteral("Text"), QMessageBox::Information, QMessageBox::Ok);
    ASSERT_EQ(single.buttons().size(), 1);
    EXPECT_EQ(single.defaultButton(), single.button(QMessageBox::Ok));
}

TEST(MessageDialog, ShowingStylesExactlyOnePrimaryButton)
{
    MessageDialog dialog(QStringLiteral("Title"), QStringLiteral("Text"), QMessageBox::Critical);
    QPushButton* cancel = dialog.addButton(QStringLiteral("Cancel"), QMessageBox::RejectRole);
    QPushButton* retry = dialog.addButton(QStringLiteral("Retry"), QMessageBox::AcceptRole);

    dialog.show();
    dialog.hide();
    dialog.show();
    dialog.hide();
    EXPECT_TRUE(dialog.styleSheet().contains(QStringLiteral("#f4f4f4")));
    EXPECT_TRUE(retry->styleSheet().contains(QStringLiteral("#233f7a")));
    EXPECT_TRUE(cancel->styleSheet().isEmpty());
    EXPECT_GE(retry->minimumWidth(), retry->sizeHint().width());

    dialog.setDefaultButton(cancel);
    dialog.show();
    dialog.hide();
    EXPECT_TRUE(cancel->styleSheet().contains(QStringLiteral("#233f7a")));
    EXPECT_TRUE(retry->styleSheet().isEmpty()) << "the former primary button loses the style";
}

TEST(MessageDialog, StyleSheetsSetByTheCallerStay)
{
    MessageDialog dialog(QStringLiteral("Title"), QStringLiteral("Text"), QMessageBox::Information);
    dialog.setStyleSheet(QStringLiteral("QMessageBox { background-color: #000000; }"));
    QPushButton* own = dialog.addButton(QStringLiteral("Own"), QMessageBox::AcceptRole);
    own->setStyleSheet(QStringLiteral("QPushButton { color: #123456; }"));
    dialog.show();
    dialog.hide();
    EXPECT_EQ(dialog.styleSheet(), QStringLiteral("QMessageBox { background-color: #000000; }"));
    EXPECT_EQ(own->styleSheet(), QStringLiteral("QPushButton { color: #123456; }"));
}

TEST(MessageDialog, ShowingAppliesTheKindsPicture)
{
    MessageDialog dialog(QStringLiteral("Title"), QStringLiteral("Text"), QMessageBox::Warning);
    dialog.show();
    dialog.hide();
    EXPECT_EQ(dialog.iconPixmap().size(), QSize(64, 64));
}

TEST(MessageDialog, RefusingBeforeExecShowsNothing)
{
    MessageDialog dialog(QStringLiteral("Title"), QStringLiteral("Text"), QMessageBox::Question);
    dialog.addButton(QStringLiteral("Yes"), QMessageBox::YesRole);
    int afterCalls = 0;
    dialog.setCallbacks([](MessageDialog&) { return false; },
                        [&afterCalls](MessageDialog&) {
                            ++afterCalls;
                            return true;
                        });
    TestSupport::ModalDialogDriver driver(TestSupport::ModalDialogDriver::clickButton(QStringLiteral("Yes")));
    EXPECT_EQ(dialog.exec(), -1);
    EXPECT_EQ(driver.shownCount(), 0);
    EXPECT_EQ(afterCalls, 0);
}

TEST(MessageDialog, AfterExecSeesTheClickedButtonAndMayRefuse)
{
    MessageDialog dialog(QStringLiteral("Title"), QStringLiteral("Text"), QMessageBox::Question);
    QPushButton* yes = dialog.addButton(QStringLiteral("Yes"), QMessageBox::YesRole);
    QAbstractButton* seen = nullptr;
    bool answer = true;
    dialog.setCallbacks({}, [&seen, &answer](MessageDialog& shown) {
        seen = shown.clickedButton();
        return answer;
    });
    dialog.setId(QStringLiteral("UM-8"));
    EXPECT_EQ(dialog.getId(), QStringLiteral("UM-8"));

    {
        TestSupport::ModalDialogDriver driver(TestSupport::ModalDialogDriver::clickButton(QStringLiteral("Yes")));
        EXPECT_NE(dialog.exec(), -1);
        EXPECT_EQ(seen, yes);
    }
    answer = false;
    seen = nullptr;
    {
        TestSupport::ModalDialogDriver driver(TestSupport::ModalDialogDriver::clickButton(QStringLiteral("Yes")));
        EXPECT_EQ(dialog.exec(), -1);
        EXPECT_EQ(seen, yes) << "the dialog was shown before afterExec refused";
    }
}

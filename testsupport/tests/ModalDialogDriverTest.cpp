/*
 * Runs real modal loops and checks that a driver created beforehand ends them with the expected
 * result. The first tests cover the driver's actions and its count of dialogs shown; the last
 * covers the guard, which turns a dialog without a driver into a test failure. main supplies the
 * QApplication that widgets need.
 */
#include "testsupport/ModalDialogDriver.h"

#include <QApplication>
#include <QDialog>
#include <QDialogButtonBox>
#include <QPushButton>
#include <QVBoxLayout>

#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

namespace {

using TestSupport::ModalDialogDriver;

// A plain dialog with a button box, not a message box.
class FormDialog : public QDialog
{
public:
    FormDialog()
    {
        auto* layout = new QVBoxLayout(this);
        auto* box = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
        box->addButton(QStringLiteral("Later"), QDialogButtonBox::ActionRole);
        connect(box, &QDialogButtonBox::accepted, this, &QDialog::accept);
        connect(box, &QDialogButtonBox::rejected, this, &QDialog::reject);
        // A button with ActionRole emits neither accepted nor rejected, so its click is caught
        // here. The result 2 differs from Rejected (0) and Accepted (1).
        connect(box, &QDialogButtonBox::clicked, this, [this, box](QAbstractButton* button) {
            if (box->buttonRole(button) == QDialogButtonBox::ActionRole)
                done(2);
        });
        layout->addWidget(box);
    }
};

TEST(ModalDialogDriver, AnswersAnyModalDialogByRoleTextOrEscape)
{
    struct Case
    {
        const char* what;
        ModalDialogDriver::Action action;
        int expected;
    };
    // The missing button expects a rejection: a text that matches nothing must still end the loop,
    // or the test would hang.
    const Case cases[] = {
        {"accept role", ModalDialogDriver::clickRole(QDialogButtonBox::AcceptRole), QDialog::Accepted},
        {"reject role", ModalDialogDriver::clickRole(QMessageBox::RejectRole), QDialog::Rejected},
        {"button text", ModalDialogDriver::clickButton(QStringLiteral("Later")), 2},
        {"missing button", ModalDialogDriver::clickButton(QStringLiteral("Never")), QDialog::Rejected},
        {"escape", ModalDialogDriver::pressEscape(), QDialog::Rejected},
    };
    for (const Case& c : cases) {
        FormDialog dialog;
        // The driver has to exist before exec, which blocks until the dialog is closed.
        ModalDialogDriver driver(c.action);
        EXPECT_EQ(dialog.exec(), c.expected) << c.what;
        EXPECT_EQ(driver.shownCount(), 1) << c.what;
    }
}

TEST(ModalDialogDriver, AnswersEveryDialogShownWhileItLives)
{
    {
        ModalDialogDriver driver(
            ModalDialogDriver::on<QMessageBox>([](QMessageBox& box) { box.button(QMessageBox::Yes)->click(); }));
        for (int i = 0; i < 2; ++i) {
            QMessageBox box(QMessageBox::Question, QStringLiteral("Title"), QStringLiteral("Text"),
                            QMessageBox::Yes | QMessageBox::No);
            EXPECT_EQ(box.exec(), QMessageBox::Yes);
        }
        EXPECT_EQ(driver.shownCount(), 2);
    }

    // The handler would fail the test if it ran, so the result below must come from the driver
    // itself.
    ModalDialogDriver wrongClass(ModalDialogDriver::on<QMessageBox>([](QMessageBox&) { FAIL(); }));
    FormDialog form;
    EXPECT_EQ(form.exec(), QDialog::Rejected) << "another widget class is rejected";
}

TEST(UnexpectedDialogGuard, ADialogThatNoDriverAnswersFailsTheTestAndIsRejected)
{
    TestSupport::UnexpectedDialogGuard guard;
    QMessageBox surprise(QMessageBox::Warning, QStringLiteral("Title"), QStringLiteral("Surprise"), QMessageBox::Ok);
    // A value that exec does not return here, so a change proves that the call came back.
    int result = -2;
    EXPECT_NONFATAL_FAILURE(result = surprise.exec(), "unexpected modal dialog QMessageBox \"Title\": Surprise");
    EXPECT_NE(result, -2) << "the modal loop ended";
    EXPECT_EQ(guard.rejectedCount(), 1);

    ModalDialogDriver driver(ModalDialogDriver::clickButton(QStringLiteral("OK")));
    EXPECT_EQ(surprise.exec(), QMessageBox::Ok);
    EXPECT_EQ(guard.rejectedCount(), 1) << "a dialog a driver answers is expected";
}

} // namespace

int main(int argc, char** argv)
{
    testing::InitGoogleTest(&argc, argv);
    // Qt picks its platform plugin while the QApplication is constructed, so the variable must be
    // set first.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    return RUN_ALL_TESTS();
}

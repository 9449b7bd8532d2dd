/*
 * Tests the login dialog without a network: its texts for a host, the prefilled parts and the
 * focus, when logging in is possible, and what is left once it is hidden. Fields finds the widgets
 * by object name; the tests click or type into them and read the outcome from signals, result and
 * getCredentials. The dialogs are opened with show, not exec, so control returns at once and no
 * driver is needed. Checks of texts come after show, because the dialog fills its widgets when
 * shown and empties them when hidden.
 */
#include "Accounts/AuthenticationDialog.h"

#include "testsupport/ShownText.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>

#include <gmock/gmock.h>

namespace {

using Accounts::AuthenticationDialog;
using Network::Credentials;

const QString Host = QStringLiteral("127.0.0.1");

struct Fields
{
    // findChild gives null for a missing name, and the dialog owns the widgets: the pointers hold
    // while the dialog lives.
    explicit Fields(const AuthenticationDialog& dialog)
        : information(dialog.findChild<QLabel*>(QStringLiteral("information_label"))),
          username(dialog.findChild<QLineEdit*>(QStringLiteral("username_edit"))),
          password(dialog.findChild<QLineEdit*>(QStringLiteral("password_edit"))),
          login(dialog.findChild<QPushButton*>(QStringLiteral("login_button"))),
          cancel(dialog.findChild<QPushButton*>(QStringLiteral("cancel_button")))
    {
    }

    QLabel* information;
    QLineEdit* username;
    QLineEdit* password;
    QPushButton* login;
    QPushButton* cancel;
};

TEST(AuthenticationDialog, NamesTheHostWithoutWindowButtonsAtAFixedSize)
{
    AuthenticationDialog dialog(Host, Credentials(), nullptr);
    dialog.show();
    const Fields fields(dialog);
    // A renamed widget ends the test here, before any of the pointers is used.
    ASSERT_THAT(
        (std::vector<QWidget*>{fields.information, fields.username, fields.password, fields.login, fields.cancel}),
        testing::Not(testing::Contains(nullptr)));
    EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Authentication Required"));
    EXPECT_EQ(fields.information->text(), QStringLiteral("The server 127.0.0.1 requires a username and password."));
    EXPECT_EQ(dialog.getServerAddress(), Host);
    // The mask selects the bits 0x8803C000, and none of them may be set in the window flags.
    EXPECT_EQ(static_cast<unsigned>(dialog.windowFlags()) & ~0x77FC3FFFu, 0u);
    EXPECT_TRUE(dialog.windowFlags().testFlag(Qt::Dialog));
    EXPECT_EQ(dialog.minimumSize(), dialog.maximumSize());
    // show does not make a dialog modal, so the dialog must have set this itself.
    EXPECT_TRUE(dialog.isModal());
    EXPECT_EQ(dialog.parentWidget(), nullptr);
    EXPECT_EQ(fields.password->echoMode(), QLineEdit::Password);
    EXPECT_TRUE(fields.login->isDefault());
    EXPECT_EQ(fields.login->text(), QStringLiteral("Log in"));
    EXPECT_EQ(fields.cancel->text(), QStringLiteral("Cancel"));
}

// The host comes from the network or a proxy's settings: it shows as it is.
TEST(AuthenticationDialog, TheHostShowsAsItIs)
{
    // The name holds what rich text would swallow: tags, a doubled space, a lone ampersand.
    // shownText is given the label's format as well, so the comparison is made on what the user
    // sees and not on the raw string.
    const QString host = QStringLiteral("<b>proxy</b>  & <img src=\"x.png\">");
    AuthenticationDialog dialog(host, Credentials(), nullptr);
    dialog.show();
    const Fields fields(dialog);
    ASSERT_NE(fields.information, nullptr);
    EXPECT_EQ(TestSupport::shownText(fields.information->text(), fields.information->textFormat()).toStdString(),
              QStringLiteral("The server %1 requires a username and password.").arg(host).toStdString());
    EXPECT_FALSE(TestSupport::showsPictureOrLink(fields.information->text(), fields.information->textFormat()));
}

TEST(AuthenticationDialog, PrefillsWhatItIsGivenAndFocusesTheFirstMissingPart)
{
    // The login button depends on the name alone: "name only" enables it with an empty password,
    // while "password only" shows nothing at all and starts at the name.
    const struct
    {
        const char* name;
        Credentials given;
        const char* username;
        const char* password;
        bool loginEnabled;
        const char* focus;
    } cases[] = {
        {"empty", Credentials(), "", "", false, "username_edit"},
        {"both", Credentials("ann", "s3cret-1"), "ann", "s3cret-1", true, "login_button"},
        // Credentials missing a part are empty: the password is not shown.
        {"name only", Credentials("ann", ""), "ann", "", true, "password_edit"},
        {"password only", Credentials("", "s3cret-1"), "", "", false, "username_edit"},
    };
    for (const auto& test : cases) {
        SCOPED_TRACE(test.name);
        AuthenticationDialog dialog(Host, test.given, nullptr);
        dialog.show();
        const Fields fields(dialog);
        EXPECT_EQ(fields.username->text(), QString::fromLatin1(test.username));
        EXPECT_EQ(fields.password->text(), QString::fromLatin1(test.password));
        EXPECT_EQ(fields.login->isEnabled(), test.loginEnabled);
        ASSERT_NE(dialog.focusWidget(), nullptr);
        EXPECT_EQ(dialog.focusWidget()->objectName(), QString::fromLatin1(test.focus));
    }
}

TEST(AuthenticationDialog, TypingANameEnablesLogInAndReturnInEitherFieldLogsIn)
{
    for (const char* field : {"username_edit", "password_edit"}) {
        SCOPED_TRACE(field);
        AuthenticationDialog dialog(Host, Credentials(), nullptr);
        dialog.show();
        const Fields fields(dialog);
        // With no name the login button is disabled, so Return must leave the dialog open.
        QTest::keyClick(fields.username, Qt::Key_Return);
        EXPECT_TRUE(dialog.isVisible());

        QTest::keyClicks(fields.username, QStringLiteral("ann"));
        EXPECT_TRUE(fields.login->isEnabled());
        fields.username->clear();
        EXPECT_FALSE(fields.login->isEnabled());
        QTest::keyClicks(fields.username, QStringLiteral("ann"));
        QTest::keyClicks(fields.password, QStringLiteral("s3cret-2"));
        // Signals are counted from here: the next Return goes to the field named by the loop, and
        // one key press must give one signal.
        QSignalSpy accepted(&dialog, &QDialog::accepted);
        QTest::keyClick(dialog.findChild<QLineEdit*>(QString::fromLatin1(field)), Qt::Key_Return);
        EXPECT_EQ(accepted.count(), 1);
        EXPECT_EQ(dialog.result(), QDialog::Accepted);
        // Accepting hides the dialog and so empties the fields; the credentials must have been
        // taken from them before that.
        EXPECT_EQ(dialog.getCredentials(), Credentials("ann", "s3cret-2"));
    }
}

TEST(AuthenticationDialog, HidingEmptiesTheLineAndFieldsAndCancelKeepsTheCredentials)
{
    AuthenticationDialog dialog(Host, Credentials("ann", "s3cret-3"), nullptr);
    dialog.show();
    const Fields fields(dialog);
    // This text must not get into the credentials: a cancel drops what was typed and keeps
    // "s3cret-3".
    fields.password->setText(QStringLiteral("typed"));
    QSignalSpy rejected(&dialog, &QDialog::rejected);
    fields.cancel->click();
    EXPECT_EQ(rejected.count(), 1);
    EXPECT_FALSE(dialog.isVisible());
    EXPECT_TRUE(fields.information->text().isEmpty());
    EXPECT_TRUE(fields.username->text().isEmpty());
    EXPECT_TRUE(fields.password->text().isEmpty());
    EXPECT_EQ(dialog.getCredentials(), Credentials("ann", "s3cret-3"));

    // Shown again, it shows what it holds.
    dialog.show();
    EXPECT_EQ(fields.information->text(), QStringLiteral("The server 127.0.0.1 requires a username and password."));
    EXPECT_EQ(fields.password->text(), QStringLiteral("s3cret-3"));
}

} // namespace

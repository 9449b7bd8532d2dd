/*
 * Drives the login form and the account button as a user would and checks their visible state. The
 * form is shown and activated for each test, then worked through its setters, key presses and
 * clicks, while its inner widgets are reached through Qt properties or object names. Signal spies
 * count accepted and rejected, and getCredentials() tells what the form has taken over from its
 * fields. The account button is tested without being shown, through its caption, its log out
 * action and its is_connected property.
 */
#include "Accounts/AccountWidget.h"
#include "Accounts/AuthorizationWidget.h"

#include "testsupport/ShownText.h"

#include <QAction>
#include <QKeySequence>
#include <QLabel>
#include <QLineEdit>
#include <QMovie>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>

#include <gmock/gmock.h>

namespace {

using Accounts::AccountWidget;
using Accounts::AuthorizationWidget;

// Gives null when the property is missing or holds a widget of another type. The helpers below
// pass that on, and most tests use the result unchecked, so renaming a property in the form shows
// up here as a crash.
template <class Widget> Widget* child(const AuthorizationWidget& form, const char* property)
{
    return qobject_cast<Widget*>(form.property(property).value<QWidget*>());
}

class AuthorizationWidgetTest : public testing::Test
{
protected:
    // A child of a hidden window is never visible, so without show() the checks for hidden widgets
    // would prove nothing. The focus check needs the form to be the active window.
    AuthorizationWidgetTest()
    {
        form.show();
        form.activateWindow();
        QApplication::setActiveWindow(&form);
    }

    QLineEdit* usernameEdit() const { return child<QLineEdit>(form, "username_edit"); }
    QLineEdit* passwordEdit() const { return child<QLineEdit>(form, "password_edit"); }
    QLabel* errorLine() const { return child<QLabel>(form, "error_message_label"); }
    QLabel* spinner() const { return child<QLabel>(form, "progress_label"); }
    QPushButton* button(const char* property) const { return child<QPushButton>(form, property); }

    AuthorizationWidget form;
};

TEST_F(AuthorizationWidgetTest, ShowsTheFormAtItsFixedSize)
{
    EXPECT_EQ(form.size(), QSize(370, 400));
    // Equal minimum and maximum sizes are what keep the window from being resized.
    EXPECT_EQ(form.minimumSize(), QSize(370, 400));
    EXPECT_EQ(form.maximumSize(), QSize(370, 400));
    EXPECT_EQ(form.objectName(), QStringLiteral("AuthorizationWidget"));
    const struct
    {
        const char* property;
        const char* text;
    } texts[] = {{"information_label", "Please log in with your myVANTOREL account"},
                 {"forgot_password_button", "Forgot your password?"},
                 {"login_button", "Log in"},
                 {"cancel_button", "Cancel"},
                 {"authorizing_label", "Authorizing..."}};
    for (const auto& expected : texts) {
        QWidget* widget = form.property(expected.property).value<QWidget*>();
        ASSERT_NE(widget, nullptr) << expected.property;
        // Reading the text as a property lets one loop serve both labels and buttons.
        EXPECT_EQ(widget->property("text").toString(), QString::fromLatin1(expected.text)) << expected.property;
    }
    EXPECT_EQ(form.findChild<QLabel*>(QStringLiteral("username_label"))->text(), QStringLiteral("Username"));
    EXPECT_EQ(form.findChild<QLabel*>(QStringLiteral("password_label"))->text(), QStringLiteral("Password"));
    EXPECT_EQ(passwordEdit()->echoMode(), QLineEdit::Password);
    EXPECT_FALSE(errorLine()->isVisible());
    EXPECT_TRUE(button("cancel_button")->isVisible());
    EXPECT_FALSE(form.findChild<QWidget*>(QStringLiteral("progress_widget"))->isVisible());

    // The spinner is the library's own 24 x 24 animation.
    QMovie* movie = spinner()->movie();
    ASSERT_NE(movie, nullptr);
    EXPECT_TRUE(movie->isValid());
    EXPECT_GT(movie->frameCount(), 1);
    // Loads a frame first, so that currentImage() has a picture to measure.
    ASSERT_TRUE(movie->jumpToFrame(0));
    EXPECT_EQ(movie->currentImage().size(), QSize(24, 24));
}

TEST_F(AuthorizationWidgetTest, ProgressModeDisablesInputAndIsIdempotent)
{
    // An error is put up first, so that the check in the loop shows progress mode hiding it.
    form.setErrorMessage(QStringLiteral("Broken"));
    EXPECT_TRUE(errorLine()->isVisible());
    // The second pass repeats a call that should change nothing. The single setProgressMode(false)
    // further down must then undo both, so the calls are not counted.
    for (int call = 0; call < 2; ++call) {
        form.setProgressMode(true);
        EXPECT_EQ(spinner()->movie()->state(), QMovie::Running);
        EXPECT_FALSE(errorLine()->isVisible());
        // The casts give the list one element type, without which the loop could not deduce it.
        for (QWidget* widget :
             {static_cast<QWidget*>(usernameEdit()), static_cast<QWidget*>(passwordEdit()),
              static_cast<QWidget*>(button("login_button")), static_cast<QWidget*>(button("cancel_button"))})
            EXPECT_FALSE(widget->isEnabled()) << widget->objectName().toStdString();
    }
    // Escape must not close the form during progress. The spy stays in place, and the count of 1
    // at the end shows that the same key does reject once progress is over.
    QSignalSpy rejected(&form, &AuthorizationWidget::rejected);
    QTest::keyClick(&form, Qt::Key_Escape);
    EXPECT_EQ(rejected.count(), 0);

    form.setProgressMode(false);
    EXPECT_EQ(spinner()->movie()->state(), QMovie::NotRunning);
    EXPECT_TRUE(usernameEdit()->isEnabled());
    QTest::keyClick(&form, Qt::Key_Escape);
    EXPECT_EQ(rejected.count(), 1);
}

TEST_F(AuthorizationWidgetTest, TypingHidesTheErrorAndAnEmptyMessageHidesIt)
{
    form.setErrorMessage(QStringLiteral("The username or password is incorrect."));
    ASSERT_TRUE(errorLine()->isVisible());
    QTest::keyClicks(passwordEdit(), QStringLiteral("x"));
    EXPECT_FALSE(errorLine()->isVisible());
    // Typing only hides the line; its text stays until another message is set.
    EXPECT_EQ(errorLine()->text(), QStringLiteral("The username or password is incorrect."));

    form.setErrorMessage(QStringLiteral("Again"));
    form.setErrorMessage(QString());
    EXPECT_FALSE(errorLine()->isVisible());
}

TEST_F(AuthorizationWidgetTest, AnotherUsernameDropsTheStoredPassword)
{
    const QString name = QStringLiteral("ann@example.org");
    // With true the username can still be edited; with false the field is locked, as the later
    // calls show.
    form.setUsername(name, true);
    passwordEdit()->setText(QStringLiteral("wrong-password-1"));
    // The click is what copies the typed password into the credentials.
    button("login_button")->click();
    ASSERT_EQ(form.getCredentials().getPassword(), QStringLiteral("wrong-password-1"));

    // Setting the same name again must keep the password in both the credentials and the field.
    form.setUsername(name, true);
    EXPECT_EQ(form.getCredentials().getPassword(), QStringLiteral("wrong-password-1"));
    EXPECT_EQ(passwordEdit()->text(), QStringLiteral("wrong-password-1"));

    form.setUsername(name.toUpper(), false);
    EXPECT_TRUE(form.getCredentials().getPassword().isEmpty());
    EXPECT_TRUE(passwordEdit()->text().isEmpty());
    EXPECT_EQ(usernameEdit()->text(), name.toUpper());
    EXPECT_FALSE(usernameEdit()->isEnabled());

    // An empty name leaves the field editable even with false, as otherwise no name could be
    // entered.
    form.setUsername(QString(), false);
    EXPECT_TRUE(usernameEdit()->isEnabled());
}

TEST_F(AuthorizationWidgetTest, ReturnLogsInWhenBothFieldsAreFilled)
{
    QSignalSpy accepted(&form, &AuthorizationWidget::accepted);
    form.setUsername(QStringLiteral("ann@example.org"), true);
    // With the password still empty, Return moves the focus to that field and accepts nothing.
    QTest::keyClick(usernameEdit(), Qt::Key_Return);
    EXPECT_EQ(accepted.count(), 0);
    EXPECT_TRUE(passwordEdit()->hasFocus());

    passwordEdit()->setText(QStringLiteral("wrong-password-2"));
    // The key is sent straight to the username field, although the focus has moved on. Now that
    // both fields are filled, it logs in.
    QTest::keyClick(usernameEdit(), Qt::Key_Return);
    ASSERT_EQ(accepted.count(), 1);
    EXPECT_EQ(form.getCredentials().getUsername(), QStringLiteral("ann@example.org"));
    EXPECT_EQ(form.getCredentials().getPassword(), QStringLiteral("wrong-password-2"));

    form.resetPassword();
    EXPECT_TRUE(form.getCredentials().getPassword().isEmpty());
    EXPECT_TRUE(passwordEdit()->text().isEmpty());
}

TEST(AccountWidgetTest, CaptionAndLogOutFollowTheState)
{
    AccountWidget button;
    QAction* logout = button.property("logout_action").value<QAction*>();
    ASSERT_EQ(logout, button.getLogoutAction());
    EXPECT_EQ(logout->text(), QStringLiteral("Log out"));
    EXPECT_EQ(button.text(), QStringLiteral("Account"));
    EXPECT_FALSE(logout->isVisible());
    EXPECT_FALSE(button.property("is_connected").toBool());

    // A connected state without a name keeps the default caption, so the log out action depends on
    // the flag and not on the name.
    button.setState(QString(), true);
    EXPECT_EQ(button.text(), QStringLiteral("Account"));
    EXPECT_TRUE(logout->isVisible());
    EXPECT_TRUE(button.property("is_connected").toBool());

    button.setState(QStringLiteral("Ann "), false);
    // The trailing space is kept, as the name is not trimmed.
    EXPECT_EQ(button.text(), QStringLiteral("Ann "));
    EXPECT_FALSE(logout->isVisible());
    EXPECT_FALSE(button.property("is_connected").toBool());

    // The property can be written as well as read, without going through setState().
    EXPECT_TRUE(button.setProperty("is_connected", true));
    EXPECT_TRUE(button.property("is_connected").toBool());
    button.setActionsEnabled(false);
    EXPECT_FALSE(logout->isEnabled());
}

// The user's name comes from the online service: an "&" in it shows as it is and makes no shortcut.
TEST(AccountWidgetTest, TheCaptionShowsTheNameAsItIs)
{
    AccountWidget button;
    // In a button's text a single "&" marks the next character as a shortcut and "&&" shows one
    // "&". Passed on unchanged, "A&B" would show as "AB" with B as its shortcut. The last name
    // checks that tags and double spaces also stay as they are.
    for (const QString& name : {QStringLiteral("Tom & Jerry"), QStringLiteral("A&B"), QStringLiteral("&&x&"),
                                QStringLiteral("<b>Ann</b>  Lee")}) {
        button.setState(name, true);
        EXPECT_EQ(TestSupport::shownCaption(button.text()).toStdString(), name.toStdString());
        // The caption may look right and still carry a shortcut, so this is checked apart from the
        // text.
        EXPECT_TRUE(QKeySequence::mnemonic(button.text()).isEmpty()) << name.toStdString();
    }
}

} // namespace

/*
 * Takes AuthorizationController through sign-in, validation, cancel and sign-out against a
 * loopback identity service, and checks what the callers, the form and the account button get to
 * know. A test puts settings in place, then create builds the controller with its widgets and UI
 * callbacks. authorize(n) registers caller n, whose token or error lands in answers while a wait
 * runs the event loop. Besides answers, the tests read the service's request counts, the
 * stateChanges spy and the counters for form requests, accepts and rejects, so work done twice or
 * without need shows up as well.
 */
#include "Accounts/AuthorizationController.h"
#include "Accounts/AccountWidget.h"
#include "Accounts/AuthorizationWidget.h"
#include "Accounts/Settings.h"

#include "Core/Settings.h"
#include "Network/Configuration.h"

#include "testsupport/EventLoop.h"
#include "testsupport/LogCapture4cplus.h"
#include "testsupport/service/LoopbackService.h"
#include "testsupport/service/ServiceSettings.h"

#include <QCoreApplication>
#include <QLabel>
#include <QLineEdit>
#include <QNetworkAccessManager>
#include <QPushButton>
#include <QSignalSpy>

#include <gmock/gmock.h>

#include <functional>
#include <memory>
#include <vector>

namespace {

using Accounts::AuthorizationController;
using Network::Credentials;
using Network::OAuth2AccessToken;
using namespace TestSupport::ServiceDefaults;

// Counting requests on these two paths tells a new sign-in (token) from a check of a token already
// held (userinfo).
const QString TokenPath = QStringLiteral("/oauth2/token");
const QString UserinfoPath = QStringLiteral("/oauth2/userinfo");
const char* const AuthorizationControllerIncorrectMessage = "The username or password is incorrect. Please try again.";

// The answers the callers of authorize got, in the order they came.
struct Answers
{
    // One entry for each answer of either kind, while tokens and errors split the same answers.
    // Index 0 of tokens therefore need not belong to index 0 of callers: after one cancel and then
    // one token, callers is {1, 2} and the other two hold one entry each.
    std::vector<int> callers;
    std::vector<OAuth2AccessToken> tokens;
    std::vector<AuthorizationController::ErrorCode> errors;

    std::size_t count() const { return callers.size(); }
};

class AuthorizationControllerTest : public testing::Test
{
protected:
    AuthorizationControllerTest() : manager(TestSupport::createTestAccessManager()) {}

    void setSetting(const QString& key, const QVariant& value)
    {
        Core::Settings::getInstance().setValue(QStringLiteral("Accounts"), key, value, true);
    }

    // The controller reads its settings when it is built: set them first.
    AuthorizationController& create(bool withForm = true)
    {
        // Assigning builds the new controller first and then destroys the old one. The old form
        // and button are replaced after that, so no controller is left holding a pointer to a
        // widget already gone. Tests that call create in a loop depend on this order.
        controller = std::make_unique<AuthorizationController>(manager.get(), configuration);
        if (withForm) {
            form = std::make_unique<Accounts::AuthorizationWidget>();
            controller->setAuthorizationWidget(form.get());
        }
        button = std::make_unique<Accounts::AccountWidget>();
        controller->setAccountWidget(button.get());
        // The callbacks just count. create resets neither these counters nor answers, so tests
        // that loop over cases reset the ones they check; the spy below is new and starts at zero.
        controller->setUiCallbacks({[this] { ++uiRequests; }, [this] { ++uiAccepts; }, [this] { ++uiRejects; }});
        stateChanges = std::make_unique<QSignalSpy>(controller.get(), &AuthorizationController::stateChanged);
        return *controller;
    }

    void authorize(int caller)
    {
        controller->authorize(
            [this, caller](const OAuth2AccessToken& token) {
                answers.callers.push_back(caller);
                answers.tokens.push_back(token);
            },
            [this, caller](AuthorizationController::ErrorCode code) {
                answers.callers.push_back(caller);
                answers.errors.push_back(code);
            });
    }

    // A caller whose error callback asks again at once, as caller retryAs.
    void authorizeRetrying(int caller, int retryAs)
    {
        // The second call runs inside the error callback, while the controller is still handling
        // the failure. It goes through plain authorize, so a second error is recorded and does not
        // start a third round.
        controller->authorize(
            [this, caller](const OAuth2AccessToken& token) {
                answers.callers.push_back(caller);
                answers.tokens.push_back(token);
            },
            [this, caller, retryAs](AuthorizationController::ErrorCode code) {
                answers.callers.push_back(caller);
                answers.errors.push_back(code);
                authorize(retryAs);
            });
    }

    bool waitForAnswers(std::size_t count)
    {
        return TestSupport::runEventLoopUntil([this, count] { return answers.count() >= count; });
    }

    // Leaves the controller with a valid token and answers empty. The token request stays in the
    // service's record until clearRecord, and the state change stays in the spy, so later counts
    // begin at 1. The ASSERTs end this helper, not the test that called it.
    void signIn()
    {
        controller->setCredentials(Credentials(QString::fromUtf8(Username), QString::fromUtf8(Password)), true);
        authorize(0);
        ASSERT_TRUE(waitForAnswers(1));
        ASSERT_EQ(answers.tokens.size(), 1u);
        answers = Answers();
    }

    QString errorText() const
    {
        // The form hands out its widgets as properties. isVisibleTo asks whether the label would
        // show if the form did, so the form itself need not be on screen. A hidden label counts as
        // no message.
        const auto* label = form->property("error_message_label").value<QWidget*>();
        return label->isVisibleTo(form.get()) ? qobject_cast<const QLabel*>(label)->text() : QString();
    }

    bool progressShown() const
    {
        return form->findChild<QWidget*>(QStringLiteral("progress_widget"))->isVisibleTo(form.get());
    }

    // Types into the form and clicks "Log in".
    void submit(const QString& username, const QString& password)
    {
        // setText and click act at once, so the form's handler has run when submit returns; the
        // network answer comes later.
        qobject_cast<QLineEdit*>(form->property("username_edit").value<QWidget*>())->setText(username);
        qobject_cast<QLineEdit*>(form->property("password_edit").value<QWidget*>())->setText(password);
        qobject_cast<QPushButton*>(form->property("login_button").value<QWidget*>())->click();
    }

    // Waits until the form asks the user again after a failure, showing the message.
    bool waitForFormMessage(const QString& message)
    {
        // The message alone does not mean the form is ready: progress has to be over and the form
        // still requested before the next submit.
        return TestSupport::runEventLoopUntil([this, message] {
            return controller->isUiRequested() && errorText() == message &&
                   !form->findChild<QWidget*>(QStringLiteral("progress_widget"))->isVisibleTo(form.get());
        });
    }

    // settings is built from service and so must follow it. On destruction the controller goes
    // before the button, form, configuration and manager it was given.
    TestSupport::LoopbackService service;
    TestSupport::ServiceSettings settings{service};
    std::unique_ptr<QNetworkAccessManager> manager;
    Network::Configuration configuration;
    std::unique_ptr<Accounts::AuthorizationWidget> form;
    std::unique_ptr<Accounts::AccountWidget> button;
    std::unique_ptr<AuthorizationController> controller;
    std::unique_ptr<QSignalSpy> stateChanges;
    Answers answers;
    int uiRequests = 0;
    int uiAccepts = 0;
    int uiRejects = 0;
};

TEST_F(AuthorizationControllerTest, WaitingCallersShareOneTokenInCallOrder)
{
    create();
    controller->setCredentials(Credentials(QString::fromUtf8(Username), QString::fromUtf8(Password)), true);
    authorize(1);
    authorize(2);
    // Answers are delivered through the event loop, not from inside authorize.
    EXPECT_EQ(answers.count(), 0u);
    ASSERT_TRUE(waitForAnswers(2));
    EXPECT_EQ(answers.callers, (std::vector<int>{1, 2}));
    ASSERT_EQ(answers.tokens.size(), 2u);
    EXPECT_TRUE(answers.tokens[0] == answers.tokens[1]);
    EXPECT_EQ(answers.tokens[0].getSubject(), QString::fromUtf8(Subject));
    EXPECT_EQ(service.getCount(TokenPath), 1);
    EXPECT_EQ(stateChanges->count(), 1);
    EXPECT_EQ(Accounts::Settings::getLastUsername(), QString::fromUtf8(Username));
    EXPECT_EQ(uiRequests, 0);
}

TEST_F(AuthorizationControllerTest, ValidTokenIsValidatedBeforeTheAnswer)
{
    create();
    signIn();
    // Drops the requests of the sign-in, so the counts below belong to this authorize alone.
    service.clearRecord();
    authorize(1);
    EXPECT_EQ(answers.count(), 0u);
    EXPECT_TRUE(progressShown());
    ASSERT_TRUE(waitForAnswers(1));
    ASSERT_EQ(answers.tokens.size(), 1u);
    EXPECT_TRUE(answers.tokens[0] == controller->getAccessToken());
    EXPECT_EQ(service.getCount(TokenPath), 0);
    EXPECT_EQ(service.getCount(UserinfoPath), 1);
    EXPECT_FALSE(progressShown()) << "the form left progress mode";
}

TEST_F(AuthorizationControllerTest, RejectedTokenAsksForTheFormWithoutMessage)
{
    create();
    signIn();
    // The controller still holds its token and learns of the revocation from the validation it
    // does for the caller.
    service.revokeTokens();
    service.clearRecord();
    authorize(1);
    ASSERT_TRUE(TestSupport::runEventLoopUntil([this] { return uiRequests == 1; }));
    EXPECT_EQ(errorText(), QString());
    // After a refused token the form is asked for first; no token request is sent with the
    // credentials held.
    EXPECT_EQ(service.getCount(TokenPath), 0);
    EXPECT_EQ(answers.count(), 0u);

    // The caller from before the form is still waiting and gets the new token.
    submit(QString::fromUtf8(Username), QString::fromUtf8(Password));
    ASSERT_TRUE(waitForAnswers(1));
    EXPECT_EQ(answers.tokens.size(), 1u);
    EXPECT_EQ(uiAccepts, 1);
    EXPECT_FALSE(controller->isUiRequested());
}

TEST_F(AuthorizationControllerTest, WrongPasswordsEndTheSignInAfterTheRetriesCount)
{
    // A limit of 3 means three failures in all: the one from setCredentials and two from the form.
    // 0 and text that is no number act like 1, and a negative value sets no limit.
    const struct
    {
        QVariant retries;
        int failuresBeforeAnswer; // 0: never, the form is rejected instead
    } cases[] = {{3, 3}, {1, 1}, {0, 1}, {QStringLiteral("abc"), 1}, {-1, 0}};
    for (const auto& test : cases) {
        SCOPED_TRACE(test.retries.toString().toStdString());
        setSetting(QStringLiteral("AuthorizationRetriesCount"), test.retries);
        create();
        answers = Answers();
        uiRejects = 0;
        service.clearRecord();
        controller->setCredentials(Credentials(QString::fromUtf8(Username), QStringLiteral("wrong-password-0")), true);
        authorize(1);
        // Without a limit the test stops by itself after 4 attempts, the first one plus three
        // submits, and then cancels.
        const int attempts = test.failuresBeforeAnswer > 0 ? test.failuresBeforeAnswer : 4;
        for (int attempt = 1; attempt < attempts; ++attempt) {
            ASSERT_TRUE(waitForFormMessage(QString::fromLatin1(AuthorizationControllerIncorrectMessage))) << attempt;
            EXPECT_EQ(answers.count(), 0u);
            // A refused password is dropped, so it cannot be sent again unasked.
            EXPECT_TRUE(controller->getCredentials().getPassword().isEmpty());
            submit(QString::fromUtf8(Username), QStringLiteral("wrong-password-%1").arg(attempt));
        }
        if (test.failuresBeforeAnswer > 0) {
            ASSERT_TRUE(waitForAnswers(1));
            EXPECT_EQ(answers.errors,
                      (std::vector<AuthorizationController::ErrorCode>{AuthorizationController::invalid_credentials}));
        } else {
            ASSERT_TRUE(waitForFormMessage(QString::fromLatin1(AuthorizationControllerIncorrectMessage)));
            EXPECT_EQ(answers.count(), 0u);
            qobject_cast<QPushButton*>(form->property("cancel_button").value<QWidget*>())->click();
            // The cancel reaches the caller during the click, with no turn of the event loop.
            ASSERT_EQ(answers.count(), 1u);
            EXPECT_EQ(answers.errors.front(), AuthorizationController::canceled_by_user);
        }
        EXPECT_EQ(service.getCount(TokenPath), attempts);
        // When the first failure ends the sign-in, the form was not requested and there is nothing
        // to reject. In the other cases it was requested, and it is rejected once.
        EXPECT_EQ(uiRejects, test.failuresBeforeAnswer == 1 ? 0 : 1);
        EXPECT_FALSE(controller->isUiRequested());
        EXPECT_FALSE(controller->getAccessToken().isValid());
    }
}

TEST_F(AuthorizationControllerTest, SampleAccountEndsAtItsFirstFailureAndIsNotRemembered)
{
    // No limit is set, yet the sample account must end at once. The upper case shows that its name
    // is recognised whatever the letter case.
    setSetting(QStringLiteral("AuthorizationRetriesCount"), -1);
    create();
    const QString sample = QString::fromUtf8(SampleUsername).toUpper();
    controller->setCredentials(Credentials(sample, QStringLiteral("wrong-password-9")), true);
    authorize(1);
    ASSERT_TRUE(waitForAnswers(1));
    EXPECT_EQ(answers.errors.front(), AuthorizationController::invalid_credentials);

    controller->setCredentials(Credentials(QString::fromUtf8(SampleUsername), Accounts::getDemoPassword()), true);
    authorize(2);
    ASSERT_TRUE(waitForAnswers(2));
    ASSERT_EQ(answers.tokens.size(), 1u);
    EXPECT_EQ(answers.tokens.front().getSubject(), QString::fromUtf8(SampleSubject));
    // Signing in with an ordinary account stores the name, as the first test shows; the sample
    // account leaves the setting empty.
    EXPECT_EQ(Accounts::Settings::getLastUsername(), QString());
}

TEST_F(AuthorizationControllerTest, EmptyFieldsInTheFormSendNothing)
{
    create();
    authorize(1);
    ASSERT_TRUE(TestSupport::runEventLoopUntil([this] { return uiRequests == 1; }));
    submit(QStringLiteral("ann@example.org"), QString());
    EXPECT_EQ(errorText(), QStringLiteral("Please enter your username and password."));
    EXPECT_TRUE(service.getRequests().empty());
    EXPECT_TRUE(controller->isUiRequested());
    EXPECT_EQ(answers.count(), 0u);
}

TEST_F(AuthorizationControllerTest, FailuresWithoutAUsableReplyShowTheirMessages)
{
    enum class Fault
    {
        RefusedClient,
        ClosedListener,
        NoServiceConfigured
    };
    const char* const noService = "No sign-in service is configured, so no connection was attempted.";
    const struct
    {
        const char* name;
        Fault fault;
        AuthorizationController::ErrorCode code;
        const char* message;
        const char* identityServer; // the configured address, for no service
    } cases[] = {
        {"refused client", Fault::RefusedClient, AuthorizationController::server_error,
         "Authorization rejected by the server. Please try again later.", nullptr},
        {"no connection", Fault::ClosedListener, AuthorizationController::network_error,
         "There is no connection to the server. Please check your internet connection and try again.", nullptr},
        {"no service configured", Fault::NoServiceConfigured, AuthorizationController::no_service, noService, ""},
        // An address without a host names no service either: the user is not sent to check the connection.
        {"a scheme alone", Fault::NoServiceConfigured, AuthorizationController::no_service, noService, "https://"},
        {"a path alone", Fault::NoServiceConfigured, AuthorizationController::no_service, noService, "/token"},
        {"a file address", Fault::NoServiceConfigured, AuthorizationController::no_service, noService, "file:///x"},
        {"an empty host", Fault::NoServiceConfigured, AuthorizationController::no_service, noService, "http:///path"},
    };
    for (const auto& test : cases) {
        SCOPED_TRACE(test.name);
        // The controller goes before the manager it uses is replaced and before the settings it
        // reads are changed.
        controller.reset();
        // The changes stay in force for the cases after them, so the order of the table matters:
        // the refused client needs an open listener and comes before it is closed. The cases
        // without a service attempt no connection and can follow.
        if (test.fault == Fault::ClosedListener) {
            service.closeListener();
            // A fresh manager, so that no kept-alive connection reaches the service.
            manager.reset(TestSupport::createTestAccessManager());
        } else if (test.fault == Fault::RefusedClient) {
            service.setClient(QString::fromUtf8(ClientId), QStringLiteral("another secret"));
        } else {
            Core::Settings::getInstance().setValue(QStringLiteral("Network"),
                                                   QStringLiteral("production/IdentityServer"),
                                                   QString::fromLatin1(test.identityServer), true);
        }
        create();
        answers = Answers();
        controller->setAuthorizationRetriesCount(1);
        controller->setCredentials(Credentials(QString::fromUtf8(Username), QString::fromUtf8(Password)), true);
        authorize(1);
        ASSERT_TRUE(waitForAnswers(1));
        EXPECT_EQ(answers.errors, (std::vector<AuthorizationController::ErrorCode>{test.code}));
        EXPECT_EQ(errorText(), QString::fromLatin1(test.message));
        // Unlike a refused password, this one is kept: the failure says nothing about whether it
        // is right.
        EXPECT_EQ(controller->getCredentials().getPassword(), QString::fromUtf8(Password));
    }
}

TEST_F(AuthorizationControllerTest, NoFormEndsWithUninitializedUiWithoutARequest)
{
    // The form would be needed twice here, first with no credentials and then with a name but no
    // password. Both end with an error through the event loop.
    create(false);
    authorize(1);
    ASSERT_TRUE(waitForAnswers(1));
    EXPECT_EQ(answers.errors.front(), AuthorizationController::uninitialized_ui);
    controller->setCredentials(Credentials(QString::fromUtf8(Username), QString()), true);
    authorize(2);
    ASSERT_TRUE(waitForAnswers(2));
    EXPECT_EQ(answers.errors.back(), AuthorizationController::uninitialized_ui);
    EXPECT_TRUE(service.getRequests().empty());
    EXPECT_EQ(uiRequests, 0);
}

TEST_F(AuthorizationControllerTest, ButtonShowsTheContactNameAndFollowsTheUser)
{
    service.setContact(QString::fromUtf8(Subject), QStringLiteral("Ann"), QStringLiteral("Lee"));
    create();
    signIn();
    // The name comes with the contact, which may arrive after the token, so it needs a wait of its
    // own.
    ASSERT_TRUE(TestSupport::runEventLoopUntil([this] { return button->text() == QStringLiteral("Ann Lee"); }));
    EXPECT_TRUE(button->property("is_connected").toBool());
    EXPECT_EQ(controller->getAccount().userId, QString::fromUtf8(Subject));

    // A user name that differs only in letter case is the same user.
    submit(QString::fromUtf8(Username).toUpper(), QString::fromUtf8(Password));
    EXPECT_EQ(controller->getAccount().firstName, QStringLiteral("Ann"));
    // The password is emptied once the form's request has been dealt with; waiting for that keeps
    // the two submits apart.
    ASSERT_TRUE(
        TestSupport::runEventLoopUntil([this] { return controller->getCredentials().getPassword().isEmpty(); }));
    submit(QStringLiteral("another@example.org"), QStringLiteral("wrong-password-5"));
    // Checked right after submit: another user name clears the account before the service has
    // answered.
    EXPECT_TRUE(controller->getAccount().firstName.isEmpty());
    EXPECT_TRUE(controller->getAccount().userId.isEmpty());
}

TEST_F(AuthorizationControllerTest, ButtonTextKeepsTheSeparatorOfTheNames)
{
    // The caption is first name, space, last name, with nothing trimmed: "Ann" and "" give "Ann ".
    // With both empty the caption is "Account" and not a lone space.
    const struct
    {
        const char* first;
        const char* last;
        const char* caption;
    } cases[] = {{"Ann", "", "Ann "}, {"", "Lee", " Lee"}, {"", "", "Account"}};
    for (const auto& test : cases) {
        SCOPED_TRACE(test.caption);
        service.setContact(QString::fromUtf8(Subject), QString::fromUtf8(test.first), QString::fromUtf8(test.last));
        service.clearRecord();
        create();
        signIn();
        // Waits for the contact request first, so that a caption is not accepted before the
        // contact was even asked for.
        ASSERT_TRUE(TestSupport::runEventLoopUntil(
            [this] { return service.getCount(QStringLiteral("/Api/Contacts/user-1/Minimal")) == 1; }));
        EXPECT_TRUE(TestSupport::runEventLoopUntil(
            [this, &test] { return button->text() == QString::fromUtf8(test.caption); }));
    }
}

TEST_F(AuthorizationControllerTest, OtherCredentialsDropAValidToken)
{
    create();
    signIn();
    const Credentials held = controller->getCredentials();
    controller->setCredentials(held, false);
    EXPECT_TRUE(controller->getAccessToken().isValid());
    EXPECT_EQ(stateChanges->count(), 1);

    // A token belongs to the credentials it was got with: other ones drop it within this call,
    // with one more signal.
    controller->setCredentials(Credentials(QStringLiteral("another@example.org"), QStringLiteral("wrong-password-7")),
                               true);
    EXPECT_FALSE(controller->getAccessToken().isValid());
    EXPECT_EQ(stateChanges->count(), 2);
    EXPECT_EQ(controller->property("username").toString(), QStringLiteral("another@example.org"));
    EXPECT_FALSE(button->property("is_connected").toBool());
}

TEST_F(AuthorizationControllerTest, ErrorCodesHaveTheirNames)
{
    // The raw numbers pin the values of the enum, so renumbering one of these codes fails here. 7
    // and -1 have no name and give an empty string.
    const struct
    {
        int code;
        const char* name;
    } cases[] = {{0, "uninitialized_ui"},
                 {2, "network_error"},
                 {4, "invalid_credentials"},
                 {5, "invalid_token"},
                 {6, "no_service"},
                 {7, ""},
                 {-1, ""}};
    for (const auto& test : cases)
        EXPECT_EQ(
            AuthorizationController::getErrorStringValue(static_cast<AuthorizationController::ErrorCode>(test.code)),
            QString::fromLatin1(test.name))
            << test.code;
}

TEST_F(AuthorizationControllerTest, SigningOutRejectsTheFormOnlyWhenItWasRequested)
{
    create();
    signIn();
    controller->unauthorize();
    EXPECT_EQ(answers.count(), 0u);
    EXPECT_EQ(uiRejects, 0);
    EXPECT_EQ(stateChanges->count(), 2);
    EXPECT_TRUE(controller->getCredentials().getUsername().isEmpty());

    controller->authorize({}, {});
    ASSERT_TRUE(TestSupport::runEventLoopUntil([this] { return controller->isUiRequested(); }));
    controller->unauthorize();
    EXPECT_EQ(uiRejects, 1);
    EXPECT_FALSE(controller->isUiRequested());
    // There was no token to lose this time, so no change is signalled.
    EXPECT_EQ(stateChanges->count(), 2);
}

TEST_F(AuthorizationControllerTest, PeriodicValidationShowsALostConnectionAndKeepsTheToken)
{
    setSetting(QStringLiteral("TokenValidationTimeout"), 40);
    create();
    signIn();
    const OAuth2AccessToken token = controller->getAccessToken();
    ASSERT_TRUE(button->property("is_connected").toBool());
    // The fault wears off by itself, which is how the test gets both the loss and the return of
    // the connection. A lost connection proves nothing about the token, so the token stays and the
    // button alone changes.
    service.injectFault(QStringLiteral("identity"), TestSupport::ServiceFault::closeBeforeReply(), 6);
    ASSERT_TRUE(TestSupport::runEventLoopUntil([this] { return !button->property("is_connected").toBool(); }));
    EXPECT_TRUE(controller->getAccessToken() == token);
    ASSERT_TRUE(TestSupport::runEventLoopUntil([this] { return button->property("is_connected").toBool(); }));
    EXPECT_TRUE(controller->getAccessToken() == token);
    EXPECT_EQ(stateChanges->count(), 1);
    EXPECT_EQ(service.getCount(TokenPath), 1);
}

TEST_F(AuthorizationControllerTest, ExpiredTokenStartsASilentSignIn)
{
    setSetting(QStringLiteral("TokenValidationTimeout"), 40);
    service.setExpiresIn(1);
    create();
    signIn();
    // The sign-in's own request counts as 1, so 2 means one silent renewal. The state changes run
    // the same way: the renewal adds one, and dropping the expired token adds none.
    ASSERT_TRUE(TestSupport::runEventLoopUntil([this] { return service.getCount(TokenPath) == 2; }));
    ASSERT_TRUE(TestSupport::runEventLoopUntil([this] { return stateChanges->count() == 2; }));
    EXPECT_EQ(uiRequests, 0);
    EXPECT_TRUE(controller->getAccessToken().isValid());

    // Without a usable password the shell is asked for the form; dropping the token signals nothing.
    controller->setProperty("password", QString());
    ASSERT_TRUE(TestSupport::runEventLoopUntil([this] { return uiRequests == 1; }));
    EXPECT_EQ(stateChanges->count(), 2);
    EXPECT_FALSE(controller->getAccessToken().isValid());
}

// An error ends the sign-in; a caller that asks again from its error callback starts a sign-in of its own, which
// neither asks for the form while its token request runs nor leaves the form requested once it is answered.
TEST_F(AuthorizationControllerTest, CallerAskingAgainAfterAFailedSignInGetsOneFreshSignIn)
{
    service.setClient(QString::fromUtf8(ClientId), QStringLiteral("another secret"));
    create();
    controller->setAuthorizationRetriesCount(1);
    controller->setCredentials(Credentials(QString::fromUtf8(Username), QString::fromUtf8(Password)), true);
    authorizeRetrying(1, 2);
    ASSERT_TRUE(waitForAnswers(2));
    EXPECT_EQ(answers.callers, (std::vector<int>{1, 2}));
    EXPECT_EQ(answers.errors, (std::vector<AuthorizationController::ErrorCode>{AuthorizationController::server_error,
                                                                               AuthorizationController::server_error}));
    // One request for each of the two sign-ins: with a limit of 1 a sign-in ends at its first
    // failure, and caller 2 does not inherit the failed one.
    EXPECT_EQ(service.getCount(TokenPath), 2);
    EXPECT_EQ(uiRequests, 0);
    EXPECT_EQ(uiRejects, 0);
    EXPECT_FALSE(controller->isUiRequested());
}

TEST_F(AuthorizationControllerTest, CallerAskingAgainAfterACancelIsAnsweredWithoutTheForm)
{
    create();
    signIn();
    service.clearRecord();
    authorizeRetrying(1, 2);
    // The first validation is still running. The cancel calls the error callback, and that
    // callback registers caller 2 for a validation of its own.
    controller->cancelAuthorization();
    ASSERT_TRUE(waitForAnswers(2));
    ASSERT_TRUE(TestSupport::runEventLoopUntil([this] { return service.getCount(UserinfoPath) == 2; }));
    EXPECT_EQ(answers.callers, (std::vector<int>{1, 2}));
    EXPECT_EQ(answers.errors,
              (std::vector<AuthorizationController::ErrorCode>{AuthorizationController::canceled_by_user}));
    ASSERT_EQ(answers.tokens.size(), 1u);
    EXPECT_TRUE(answers.tokens[0] == controller->getAccessToken());
    EXPECT_EQ(service.getCount(TokenPath), 0);
    EXPECT_EQ(uiRequests, 0);
    EXPECT_FALSE(controller->isUiRequested());
}

// The form sends its own token request while nobody waits; a caller who asks before it is answered waits for that
// answer instead of sending a second request.
TEST_F(AuthorizationControllerTest, CallerAskingWhileTheFormsRequestRunsWaitsForItsAnswer)
{
    create();
    // The delay keeps the form's token request open long enough for authorize to arrive in
    // between.
    service.injectFault(QStringLiteral("identity"), TestSupport::ServiceFault::delay(300));
    submit(QString::fromUtf8(Username), QString::fromUtf8(Password));
    authorize(1);
    ASSERT_TRUE(waitForAnswers(1));
    ASSERT_EQ(answers.tokens.size(), 1u);
    EXPECT_TRUE(answers.tokens[0] == controller->getAccessToken());
    EXPECT_EQ(service.getCount(TokenPath), 1);
    EXPECT_EQ(stateChanges->count(), 1);
    EXPECT_EQ(uiRequests, 0);
    EXPECT_FALSE(progressShown());
}

// A sign-in ended by a cancel or a sign-out while the identity service still works on its call: the late answer
// neither signs the user in nor moves the ended sign-in on.
TEST_F(AuthorizationControllerTest, AnswersThatComeAfterTheSignInEndedChangeNothing)
{
    const Credentials credentials(QString::fromUtf8(Username), QString::fromUtf8(Password));
    const struct
    {
        const char* name;
        std::function<void()> start; // leaves a call out at the service
        const QString& awaitedPath;
        std::function<void(AuthorizationController&)> end;
        const char* lateAnswerLog; // what the network client logs just before it hands the answer over
        // Empty where no caller was waiting: the form's own request and the periodic check serve
        // nobody.
        std::vector<AuthorizationController::ErrorCode> errors;
        // The default keeps the periodic check out of the way; the last case shortens it because
        // the check itself is the call under test.
        int validationTimeoutMs = 30000;
    } cases[] = {
        {"token request, cancelled",
         [&] {
             controller->setCredentials(credentials, true);
             authorize(1);
         },
         TokenPath,
         [](AuthorizationController& authorization) { authorization.cancelAuthorization(); },
         "access token received.",
         {AuthorizationController::canceled_by_user}},
        {"the form's own token request, signed out",
         [&] { submit(credentials.getUsername(), credentials.getPassword()); },
         TokenPath,
         [](AuthorizationController& authorization) { authorization.unauthorize(); },
         "access token received.",
         {}},
        {"validation of a revoked token, cancelled",
         [&] {
             signIn();
             service.revokeTokens();
             authorize(1);
         },
         UserinfoPath,
         [](AuthorizationController& authorization) { authorization.cancelAuthorization(); },
         "token validation failed",
         {AuthorizationController::canceled_by_user}},
        {"the periodic check of a revoked token, signed out",
         [&] {
             signIn();
             service.revokeTokens();
         },
         UserinfoPath,
         [](AuthorizationController& authorization) { authorization.unauthorize(); },
         "token validation failed",
         {},
         40},
    };
    for (const auto& test : cases) {
        SCOPED_TRACE(test.name);
        // Ends the previous case completely, so its periodic check cannot add to the counts here.
        controller.reset();
        setSetting(QStringLiteral("TokenValidationTimeout"), test.validationTimeoutMs);
        create();
        answers = Answers();
        uiRequests = uiAccepts = 0;
        service.clearRecord();
        // A fresh capture for each case, or the late answer of an earlier case would satisfy the
        // wait below.
        TestSupport::LogCapture4cplus log;
        // Set before start, so the calls are held back from the beginning. The two cases with a
        // revoked token sign in first, and there the delay has to cover both the token request and
        // the validation.
        service.injectFault(QStringLiteral("identity"), TestSupport::ServiceFault::delay(300), 2);
        test.start();
        const int awaitedBefore = service.getCount(test.awaitedPath);
        // The sign-in must end between request and answer: after this wait the service has
        // recorded the call, but its reply is still held back.
        ASSERT_TRUE(TestSupport::runEventLoopUntil([&] { return service.getCount(test.awaitedPath) > awaitedBefore; }));
        const std::size_t tokenRequestsBefore = log.find("requesting an access token.").size();

        test.end(*controller);
        EXPECT_EQ(answers.errors, test.errors);
        // The state left by the end may differ from case to case, so it is noted here and compared
        // later rather than checked against a fixed value.
        const QString tokenAtTheEnd = controller->getAccessToken().getValue();
        const int stateChangesAtTheEnd = stateChanges->count();
        // Without this wait the checks below would pass simply because the late answer had not
        // come yet.
        ASSERT_TRUE(TestSupport::runEventLoopUntil([&] { return log.contains(test.lateAnswerLog); }));
        // Whatever the late answer scheduled runs now.
        QCoreApplication::sendPostedEvents();

        EXPECT_EQ(answers.count(), test.errors.size());
        EXPECT_TRUE(controller->getAccessToken().getValue() == tokenAtTheEnd) << "the late answer changed the token";
        EXPECT_EQ(stateChanges->count(), stateChangesAtTheEnd);
        EXPECT_EQ(log.find("requesting an access token.").size(), tokenRequestsBefore);
        EXPECT_EQ(uiRequests, 0);
        EXPECT_EQ(uiAccepts, 0);
        EXPECT_FALSE(controller->isUiRequested());
        EXPECT_FALSE(progressShown());
    }
}

} // namespace

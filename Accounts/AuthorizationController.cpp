/*
 * Signs the user in and keeps the access token valid. Every sign-in is a chain of events through
 * transition, which sets the step, answers the callers queued by authorize when the chain ends,
 * updates the widgets and starts what the new step waits for. Answers to those calls carry a
 * number from awaitCall and count only while takeAnswer still finds it current. Beside this, a
 * timer runs validateAccessToken, which checks the held token and calls authorize when it is gone.
 * The form's signals enter the same chain through the onAuthorizationInput methods.
 */
#include "Accounts/AuthorizationController.h"

#include "Accounts/AccountWidget.h"
#include "Accounts/AuthorizationWidget.h"
#include "Accounts/Internal/ContactsClient.h"
#include "Accounts/Settings.h"

#include "Core/Invokator.h"
#include "Logger/Log.h"
#include "Network/Configuration.h"
#include "Network/OAuth2Client.h"
#include "Utilities/CallGuarded.h"

#include <QCoreApplication>
#include <QMetaEnum>
#include <QTimer>

#include <exception>
#include <map>
#include <utility>

namespace Accounts {

namespace {

const char* const AuthorizationControllerClassName = "AuthorizationController";

QString emptyFieldsErrorMessage()
{
    return QCoreApplication::translate("QObject", "Please enter your username and password.");
}

// The message the sign-in form shows for a code; empty (the message hidden) for the others.
QString errorMessage(AuthorizationController::ErrorCode code)
{
    // The texts are only marked for translation here and translated at each call, so they follow a
    // change of language. invalid_token, canceled_by_user and uninitialized_ui have no entry.
    static const std::map<AuthorizationController::ErrorCode, const char*> error_code_to_message = {
        {AuthorizationController::network_error,
         QT_TRANSLATE_NOOP("QObject", "There is no connection to the server. Please check your internet connection "
                                      "and try again.")},
        {AuthorizationController::server_error,
         QT_TRANSLATE_NOOP("QObject", "Authorization rejected by the server. Please try again later.")},
        {AuthorizationController::invalid_credentials,
         QT_TRANSLATE_NOOP("QObject", "The username or password is incorrect. Please try again.")},
        {AuthorizationController::no_service,
         QT_TRANSLATE_NOOP("QObject", "No sign-in service is configured, so no connection was attempted.")}};
    const auto found = error_code_to_message.find(code);
    return found == error_code_to_message.end() ? QString() : QCoreApplication::translate("QObject", found->second);
}

// Functions of a caller or of the shell: what they throw stops at this boundary.
const Utilities::GuardedCallLog kAuthorizationCallbackLog{AuthorizationControllerClassName, "a callback failed",
                                                          "a callback failed."};

} // namespace

AuthorizationController::AuthorizationController(QNetworkAccessManager* manager,
                                                 const Network::Configuration& configuration)
    : m_validationTimer(std::make_unique<QTimer>()), m_tokenValidationTimeout(Settings::getTokenValidationTimeout()),
      m_authorizationRetriesCount(Settings::getAuthorizationRetriesCount()),
      m_scope(configuration.getAuthorizationScope())
{
    LOGGER_INFO(AuthorizationControllerClassName, "starting.");
    // Both clients exist before the changed signal is connected, since its handler uses them. That
    // handler renews just the two server addresses; client id, secret and scope are read here
    // once.
    m_oauth2Client = std::make_unique<Network::OAuth2Client>(manager, configuration.getIdentityServer(QString()));
    m_oauth2Client->setBasicAuthorization(configuration.getAuthorizationClientId(),
                                          configuration.getAuthorizationClientSecret(), true);
    m_contactsClient = std::make_unique<Internal::ContactsClient>(manager, configuration.getCustomersServer(QString()));
    const Network::Configuration* source = &configuration;
    connect(source, &Network::Configuration::changed, this, [this, source] {
        m_oauth2Client->setIdentityServerUrl(source->getIdentityServer(QString()));
        m_contactsClient->setServerUrl(source->getCustomersServer(QString()));
    });
    // Single shot: validateAccessToken arms it again from the answer, so the interval counts from
    // there and not from the request.
    m_validationTimer->setSingleShot(true);
    connect(m_validationTimer.get(), &QTimer::timeout, this, &AuthorizationController::validateAccessToken);
    resetUi();
}

AuthorizationController::~AuthorizationController()
{
    LOGGER_INFO(AuthorizationControllerClassName, "stopping.");
}

void AuthorizationController::authorize(const TokenCallback& onToken, const ErrorCallback& onError)
{
    // Later callers join the sign-in that is already running and share its result.
    const bool firstCaller = m_requests.isEmpty();
    m_requests.append({onToken, onError});
    if (firstCaller)
        transition(Event::Started);
}

// The one transition of the sign-in: the step the event leads to and what the form is to show, then the answers
// when the sign-in ends, the widgets, and what the new step waits for.
void AuthorizationController::transition(Event event, vek::optional<ErrorCode> failure)
{
    // With held credentials the path is Started, Scheduled, AttemptDue, RequestingToken,
    // TokenReceived, Idle. With a retry count of 2 and a wrong password, the first Failed leaves 1
    // and leads over Scheduled to AskingUser; the user's input re-enters as AttemptDue, and a
    // second Failed leaves 0 and ends at Idle.
    Step next = Step::Idle;
    unsigned form = 0;
    switch (event) {
    case Event::Started:
        // The sample account ends at its first failure. The budget is set even when the form's own
        // request is already out, so that request then follows the caller's retry count.
        m_retryBudget = isDemoUsername(m_credentials.getUsername())
                            ? RetryBudget{0}
                            : RetryBudget::fromCount(m_authorizationRetriesCount);
        // The form's own token request is out: its answer is the callers' too.
        if (m_step == Step::RequestingToken)
            return;
        next = m_accessToken.isExpired() ? Step::Scheduled : Step::CheckingToken;
        form = ShowProgress;
        break;
    case Event::TokenHolds:
        form = HideProgress;
        break;
    case Event::TokenRejected:
        next = Step::Scheduled;
        // The failure travels with the scheduled attempt and makes AttemptDue pass over the held
        // credentials. It has no text, so the form shows no message.
        failure = invalid_token;
        break;
    case Event::AttemptDue:
        // Held credentials are sent only by an attempt that carries no failure; after one the user
        // is asked, so a refused password is not repeated on its own.
        if (!failure && !m_credentials.isEmpty()) {
            next = Step::RequestingToken;
            form = ShowProgress;
        } else if (m_authorizationWidget) {
            next = Step::AskingUser;
            form = HideProgress | ShowUsername | (failure ? ShowMessage : 0u);
        } else {
            // Without a form nobody can be asked. The nested call does the whole ending, and
            // callers get uninitialized_ui in place of an earlier failure.
            transition(Event::Ended, uninitialized_ui);
            return;
        }
        break;
    case Event::TokenReceived:
        form = ClearPassword | HideProgress;
        break;
    case Event::Failed:
        // A failure that does not end the sign-in shows its message and lets the user try again.
        next = m_retryBudget.spend() ? Step::Idle : Step::Scheduled;
        // While another try is scheduled the form stays in progress mode; AskingUser then leaves
        // it.
        form = ShowMessage | (next == Step::Idle ? HideProgress : 0u);
        break;
    case Event::Ended:
        // Whatever is still out answers nobody.
        m_awaitedCall = 0;
        form = ShowMessage | HideProgress;
        break;
    }

    m_step = next;
    // Set before the answers: a caller may start the next sign-in from its callback. The ended one still finishes
    // below, and is not carried on for that caller.
    if (next == Step::Idle)
        answerCallers(failure);
    refreshWidgets(form, failure ? errorMessage(*failure) : QString());

    switch (next) {
    case Step::CheckingToken: {
        const unsigned call = awaitCall();
        m_oauth2Client->validateAccessToken(
            m_accessToken,
            [this, call] {
                if (takeAnswer(call))
                    transition(Event::TokenHolds);
            },
            [this, call](bool, const QString&) {
                // Any failed check leads here, a lost connection included: the arguments that tell
                // them apart are not looked at.
                if (takeAnswer(call))
                    transition(Event::TokenRejected);
            });
        break;
    }
    case Step::Scheduled: {
        const unsigned call = awaitCall();
        // The attempt is numbered like a request: if the sign-in is cancelled before it runs,
        // takeAnswer drops it.
        Core::Invokator::invokeInGuiThread(
            [this, call, failure] {
                if (takeAnswer(call))
                    transition(Event::AttemptDue, failure);
            },
            this);
        break;
    }
    case Step::RequestingToken: {
        // An address without a host names no service: "no connection" would send the user to check the network.
        if (m_oauth2Client->getIdentityServerUrl().host().isEmpty()) {
            LOGGER_WARN(AuthorizationControllerClassName,
                        "no sign-in service is configured: no access token is requested.");
            // Spends the retry budget like a refused request. The nested transition sets the final
            // step, so nothing may follow it here.
            onTokenFailed(no_service);
            break;
        }
        const unsigned call = awaitCall();
        LOGGER_INFO(AuthorizationControllerClassName, "requesting an access token.");
        m_oauth2Client->requestAccessToken(
            m_credentials, m_scope,
            [this, call](Network::OAuth2AccessToken token) {
                if (takeAnswer(call))
                    onTokenReceived(token);
            },
            [this, call](bool replied, const QString& errorId) {
                if (takeAnswer(call))
                    onTokenFailed(getErrorCode(replied, errorId));
            });
        break;
    }
    case Step::AskingUser:
        // The form is requested once per sign-in; later rounds after a failure only refresh it.
        if (m_uiRequested)
            break;
        // Set before the callback: should the callback end the sign-in at once, finishUi has to
        // see that the form was requested.
        m_uiRequested = true;
        Utilities::callGuarded(kAuthorizationCallbackLog, m_uiCallbacks.request);
        break;
    case Step::Idle:
        // The token handed out before is still good, so the timer is armed and no stateChanged is
        // sent.
        if (event == Event::TokenHolds) {
            m_validationTimer->start(m_tokenValidationTimeout);
        } else if (event == Event::TokenReceived) {
            m_validationTimer->start(m_tokenValidationTimeout);
            updateAccountInfo();
            finishUi(true);
            emit stateChanged();
        } else {
            finishUi(false);
        }
        break;
    }
}

// Makes the call about to start the one whose answer counts. Example: call 7 is out and a cancel
// sets m_awaitedCall to 0, so answer 7 is ignored; the next sign-in waits for 8.
unsigned AuthorizationController::awaitCall()
{
    // 0 names no call, also once the count wraps.
    if (++m_lastCall == 0)
        ++m_lastCall;
    m_awaitedCall = m_lastCall;
    return m_awaitedCall;
}

bool AuthorizationController::takeAnswer(unsigned call)
{
    if (call != m_awaitedCall) {
        LOGGER_DEBUG(AuthorizationControllerClassName, "ignoring an answer that its sign-in no longer waits for.");
        return false;
    }
    // Cleared, so a second answer to the same call is ignored.
    m_awaitedCall = 0;
    return true;
}

void AuthorizationController::answerCallers(vek::optional<ErrorCode> failure)
{
    // Emptied before the callbacks run: one that calls authorize then counts as a first caller and
    // starts a new sign-in, and the list being walked does not change.
    const QList<RequestData> requests = std::exchange(m_requests, {});
    // A later attempt made from the form with no caller waiting ends at its first failure. Reset
    // ahead of the callbacks, because a sign-in started in one sets its own budget.
    m_retryBudget = RetryBudget{0};
    for (const RequestData& request : requests) {
        if (failure)
            Utilities::callGuarded(kAuthorizationCallbackLog, request.onError, *failure);
        else
            Utilities::callGuarded(kAuthorizationCallbackLog, request.onToken, m_accessToken);
    }
}

void AuthorizationController::finishUi(bool accepted)
{
    if (!m_uiRequested)
        return;
    // Cleared before the callback, so that an ending triggered from inside it does not report to
    // the form's owner twice.
    m_uiRequested = false;
    Utilities::callGuarded(kAuthorizationCallbackLog, accepted ? m_uiCallbacks.accept : m_uiCallbacks.reject);
}

// The account button shows the held token and names every time; the form gets only the changes asked for.
// Leaving progress mode enables the user name field, so the user name comes after it.
void AuthorizationController::refreshWidgets(unsigned formChanges, const QString& message)
{
    if (m_authorizationWidget) {
        if (formChanges & ClearPassword)
            m_authorizationWidget->resetPassword();
        if (formChanges & ShowProgress) {
            // A name already in the form stays; an empty field gets the held name before progress
            // mode starts.
            if (m_authorizationWidget->getUsername().isEmpty())
                m_authorizationWidget->setUsername(m_credentials.getUsername(), m_usernameEditable);
            m_authorizationWidget->setProgressMode(true);
        }
        if (formChanges & HideProgress)
            m_authorizationWidget->setProgressMode(false);
        if (formChanges & ShowUsername) {
            QString name = m_credentials.getUsername();
            if (name.isEmpty())
                name = Settings::getLastUsername();
            // An empty name is editable even when the name is locked, or none could be entered.
            m_authorizationWidget->setUsername(name, name.isEmpty() || m_usernameEditable);
        }
        if (formChanges & ShowMessage)
            m_authorizationWidget->setErrorMessage(message);
    }
    if (m_accountWidget) {
        const bool connected = !m_connectionLost && !m_accessToken.isExpired();
        // The two-argument arg fills both places in one pass, so a "%2" inside a first name stays
        // plain text.
        const QString text = m_account.firstName.isEmpty() && m_account.lastName.isEmpty()
                                 ? QString()
                                 : QStringLiteral("%1 %2").arg(m_account.firstName, m_account.lastName);
        m_accountWidget->setState(text, connected);
    }
}

void AuthorizationController::onTokenReceived(const Network::OAuth2AccessToken& token)
{
    LOGGER_INFO(AuthorizationControllerClassName, "signed in.");
    // The sample name is kept out of the settings, from which the form takes its suggestion when
    // no name is held.
    if (!isDemoUsername(m_credentials.getUsername()))
        Settings::setLastUsername(m_credentials.getUsername());
    // Stored before the transition, which hands m_accessToken to the callers and loads the
    // account's names with it.
    m_accessToken = token;
    m_connectionLost = false;
    transition(Event::TokenReceived);
}

void AuthorizationController::onTokenFailed(ErrorCode code)
{
    m_accessToken = Network::OAuth2AccessToken();
    LOGGER_WARN(AuthorizationControllerClassName, "sign-in failed: " << getErrorStringValue(code));
    // Without a password the credentials count as empty, so the next authorize asks the user
    // instead of sending the wrong one again. Other failures keep the password for another try.
    if (code == invalid_credentials)
        m_credentials.setPassword(QString());
    transition(Event::Failed, code);
}

// The periodic check runs beside any sign-in: a failure that leaves the token unexpired only marks the connection
// as lost; an expired or rejected token starts a silent sign-in.
void AuthorizationController::validateAccessToken()
{
    // A number from awaitCall would make the answer of a running sign-in stale, so this check
    // compares the count of sign-outs: if it has moved, the answer concerns a token already given
    // up.
    const unsigned signOuts = m_signOuts;
    m_oauth2Client->validateAccessToken(
        m_accessToken,
        [this, signOuts] {
            if (signOuts != m_signOuts)
                return;
            if (m_connectionLost) {
                m_connectionLost = false;
                refreshWidgets();
            }
            // Names that are still missing, for instance after a failed download, are requested
            // again at each good check.
            if (m_account.firstName.isEmpty() && m_account.lastName.isEmpty())
                updateAccountInfo();
            m_validationTimer->start(m_tokenValidationTimeout);
        },
        [this, signOuts](bool replied, const QString& errorId) {
            if (signOuts != m_signOuts)
                return;
            const ErrorCode code = getErrorCode(replied, errorId);
            // Example: no reply while the token is unexpired gives network_error, so the token
            // stays and the account button shows disconnected until a check succeeds. The answer
            // "invalid_token" drops the token at once.
            if (m_accessToken.isExpired() || code == invalid_token)
                m_accessToken = Network::OAuth2AccessToken();
            else
                m_connectionLost = true;
            refreshWidgets();
            if (!m_accessToken.isExpired()) {
                m_validationTimer->start(m_tokenValidationTimeout);
                return;
            }
            // The timer is left unarmed here; a successful sign-in starts it again.
            authorize(TokenCallback(), ErrorCallback());
        });
}

void AuthorizationController::updateAccountInfo()
{
    if (!m_accessToken.isValid())
        return;
    // An id already known is kept together with its names, which stay on the button during the
    // download.
    if (m_account.userId.isEmpty())
        m_account = AccountInfo{m_accessToken.getSubject(), QString(), QString()};
    m_contactsClient->setAccessToken(m_accessToken.getValue());
    m_contactsClient->downloadMinimalContact(
        m_account.userId,
        [this](const AccountInfo& account) {
            // A sign-out or a change of user in the meantime has emptied or replaced the id, so a
            // late reply for the former user is not stored.
            if (account.userId == m_account.userId)
                m_account = account;
            refreshWidgets();
        },
        [this](bool) { refreshWidgets(); });
}

void AuthorizationController::onAuthorizationInputAccepted()
{
    const Network::Credentials credentials = m_authorizationWidget->getCredentials();
    // The sign-in step is not touched: the form keeps waiting and no retry is spent.
    if (credentials.getUsername().isEmpty() || credentials.getPassword().isEmpty()) {
        refreshWidgets(ShowMessage, emptyFieldsErrorMessage());
        return;
    }
    // Names that differ only in letter case mean the same user. For another user the old account
    // goes, so that updateAccountInfo takes the id from the new token.
    if (credentials.getUsername().compare(m_credentials.getUsername(), Qt::CaseInsensitive) != 0)
        m_account = AccountInfo();
    m_credentials = credentials;
    // Works without a waiting caller too: the form can sign in by itself, and an authorize that
    // comes meanwhile shares its answer.
    transition(Event::AttemptDue);
}

void AuthorizationController::onAuthorizationInputRejected()
{
    // A locked name has to survive the cancel for the next attempt, so only the password goes.
    if (m_usernameEditable)
        m_credentials = Network::Credentials();
    else
        m_credentials.setPassword(QString());
    transition(Event::Ended, canceled_by_user);
}

// Gives up account, credentials and token, and through m_signOuts the answer of a periodic check
// still out. Waiting callers are not answered here; unauthorize does that with the Ended event.
void AuthorizationController::unauthorizeImpl()
{
    // Read before the token is dropped: stateChanged is sent only when a valid one was lost.
    const bool wasValid = m_accessToken.isValid();
    ++m_signOuts;
    m_account = AccountInfo();
    m_credentials = Network::Credentials();
    m_usernameEditable = true;
    m_accessToken = Network::OAuth2AccessToken();
    m_validationTimer->stop();
    refreshWidgets(ShowUsername);
    if (wasValid)
        emit stateChanged();
}

void AuthorizationController::unauthorize()
{
    LOGGER_INFO(AuthorizationControllerClassName, "signing out.");
    unauthorizeImpl();
    transition(Event::Ended, canceled_by_user);
}

// Ends the sign-in alone: the held token and credentials stay, and waiting callers get
// canceled_by_user.
void AuthorizationController::cancelAuthorization()
{
    transition(Event::Ended, canceled_by_user);
}

void AuthorizationController::setCredentials(const Network::Credentials& credentials, bool usernameEditable)
{
    // Taken over even when the credentials turn out to be equal.
    m_usernameEditable = usernameEditable;
    if (credentials == m_credentials)
        return;
    // Another user name ends the session. A new password, or "ann" after "Ann", keeps the token
    // and only replaces the held credentials.
    if (credentials.getUsername().compare(m_credentials.getUsername(), Qt::CaseInsensitive) != 0) {
        unauthorizeImpl();
        // Restored, since unauthorizeImpl has just set it to true.
        m_usernameEditable = usernameEditable;
    }
    m_credentials = credentials;
    refreshWidgets(ShowUsername);
}

void AuthorizationController::setUiCallbacks(const UiCallbacks& callbacks)
{
    m_uiCallbacks = callbacks;
}

void AuthorizationController::setAuthorizationWidget(AuthorizationWidget* widget)
{
    // Also matters when the same form is set again: without it each of its signals would arrive
    // twice.
    if (m_authorizationWidget)
        disconnect(m_authorizationWidget, nullptr, this, nullptr);
    m_authorizationWidget = widget;
    if (!m_authorizationWidget)
        return;
    refreshWidgets(ShowUsername);
    connect(m_authorizationWidget, &AuthorizationWidget::accepted, this,
            &AuthorizationController::onAuthorizationInputAccepted);
    connect(m_authorizationWidget, &AuthorizationWidget::rejected, this,
            &AuthorizationController::onAuthorizationInputRejected);
}

void AuthorizationController::setAccountWidget(AccountWidget* widget)
{
    m_accountWidget = widget;
    refreshWidgets();
}

// Lets go of the widgets and callbacks without calling reject. From then on a sign-in that needs
// the user ends with uninitialized_ui, until a form is set again.
void AuthorizationController::resetUi()
{
    if (m_accountWidget)
        disconnect(m_accountWidget, nullptr, this, nullptr);
    m_accountWidget = nullptr;
    if (m_authorizationWidget)
        disconnect(m_authorizationWidget, nullptr, this, nullptr);
    m_authorizationWidget = nullptr;
    m_uiCallbacks = UiCallbacks();
    m_uiRequested = false;
}

// Gives the enumerator's own name, such as "network_error". This works through Qt's meta-object
// data, so ErrorCode has to stay registered there.
QString AuthorizationController::getErrorStringValue(ErrorCode code)
{
    return QString::fromLatin1(QMetaEnum::fromType<ErrorCode>().valueToKey(code));
}

// Counts from the next sign-in that authorize starts; a running one keeps the budget it began
// with.
void AuthorizationController::setAuthorizationRetriesCount(int count)
{
    m_authorizationRetriesCount = count;
}

void AuthorizationController::resetAuthorizationRetriesCount()
{
    m_authorizationRetriesCount = Settings::getAuthorizationRetriesCount();
}

// A negative count leaves failuresLeft unset, which spend treats as no limit.
AuthorizationController::RetryBudget AuthorizationController::RetryBudget::fromCount(int retriesCount)
{
    return retriesCount < 0 ? RetryBudget{} : RetryBudget{retriesCount};
}

// Books one failure and tells whether it was the last allowed. A count of 3 goes to 2, 1 and 0, so
// the third failure ends the sign-in; counts of 1 and 0 both end it at the first.
bool AuthorizationController::RetryBudget::spend()
{
    if (!failuresLeft)
        return false;
    return --*failuresLeft <= 0;
}

// Without a reply errorId is not looked at. "invalid_grant" is the OAuth 2 error for a refused
// user name or password; identifiers not listed here become server_error.
AuthorizationController::ErrorCode AuthorizationController::getErrorCode(bool replied, const QString& errorId)
{
    if (!replied)
        return network_error;
    if (errorId == QLatin1String("invalid_grant"))
        return invalid_credentials;
    if (errorId == QLatin1String("invalid_token"))
        return invalid_token;
    return server_error;
}

} // namespace Accounts

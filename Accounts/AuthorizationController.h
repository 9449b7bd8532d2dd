#pragma once

#include "AccountsExport.h"

#include "Accounts/AccountInfo.h"

#include "Network/Credentials.h"
#include "Network/OAuth2AccessToken.h"

#include "VekUtility/Optional.h"

#include <QList>
#include <QObject>
#include <QString>

#include <functional>
#include <memory>

class QNetworkAccessManager;
class QTimer;

namespace Network {
class Configuration;
class OAuth2Client;
} // namespace Network

namespace Accounts {

class AccountWidget;
class AuthorizationWidget;

namespace Internal {
class ContactsClient;
}

// Signs the user in to the identity service and keeps the sign-in alive: it holds the credentials, obtains an
// access token, re-validates it periodically, shows the user's name on the account button and drives the sign-in
// form when the user must type. Callers of authorize wait together and are answered together, in call order,
// with the token or an ErrorCode; each callback runs later, never within the call. Neither the password nor the
// token is ever logged.
// Threads: GUI thread only; every callback runs there.
class ACCOUNTS_EXPORT AuthorizationController : public QObject
{
    Q_OBJECT
    Q_PROPERTY(QString username READ getUsernameProperty WRITE setUsernameProperty)
    Q_PROPERTY(QString password READ getPasswordProperty WRITE setPasswordProperty)

public:
    enum ErrorCode
    {
        uninitialized_ui,
        canceled_by_user,
        network_error,
        server_error,
        invalid_credentials,
        invalid_token,
        // No identity service is configured (its address names no host): nothing was sent.
        no_service
    };
    Q_ENUM(ErrorCode)

    using TokenCallback = std::function<void(const Network::OAuth2AccessToken&)>;
    using ErrorCallback = std::function<void(ErrorCode)>;

    // What the shell does with the sign-in form: show it, and learn how a sign-in through it ended. Any may be
    // empty.
    struct UiCallbacks
    {
        std::function<void()> request;
        std::function<void()> accept;
        std::function<void()> reject;
    };

    struct RequestData
    {
        TokenCallback onToken;
        ErrorCallback onError;
    };

    AuthorizationController(QNetworkAccessManager* manager, const Network::Configuration& configuration);
    ~AuthorizationController() override;

    // Queues the caller and starts a sign-in unless one runs. Both callbacks may be empty.
    void authorize(const TokenCallback& onToken, const ErrorCallback& onError);
    const Network::OAuth2AccessToken& getAccessToken() const { return m_accessToken; }
    const Network::Credentials& getCredentials() const { return m_credentials; }
    // Holds the credentials; another user name (letter case aside) signs the previous user out first. Starts no
    // sign-in.
    void setCredentials(const Network::Credentials& credentials, bool usernameEditable);
    const AccountInfo& getAccount() const { return m_account; }
    // Signs out; waiting callers get canceled_by_user.
    void unauthorize();
    // Waiting callers get canceled_by_user at once.
    void cancelAuthorization();

    void setUiCallbacks(const UiCallbacks& callbacks);
    bool isUiRequested() const { return m_uiRequested; }
    void setAuthorizationWidget(AuthorizationWidget* widget);
    void setAccountWidget(AccountWidget* widget);
    // Forgets the button, the form and the UI callbacks, and their connections to the controller.
    void resetUi();

    // The enumerator's name; empty for a value outside the enumeration.
    static QString getErrorStringValue(ErrorCode code);
    // Used from the next sign-in on.
    void setAuthorizationRetriesCount(int count);
    void resetAuthorizationRetriesCount();

    QString getUsernameProperty() const { return m_credentials.getUsername(); }
    void setUsernameProperty(const QString& username) { m_credentials.setUsername(username); }
    QString getPasswordProperty() const { return m_credentials.getPassword(); }
    void setPasswordProperty(const QString& password) { m_credentials.setPassword(password); }

signals:
    // A token was just obtained, or a valid one was dropped by signing out or by other credentials.
    void stateChanged();

private:
    // Where the sign-in stands: what it last started and waits for. Callers wait in every step but Idle, except
    // for the token request that the sign-in form sends while nobody waits; a first caller then waits for it too.
    enum class Step
    {
        Idle,            // signed in or out, as the token says
        CheckingToken,   // the held, unexpired token is validated for the callers
        Scheduled,       // the next attempt runs from the event loop, with the failure it is to show
        RequestingToken, // a token request with the held credentials is out
        AskingUser,      // the sign-in form waits for the user
    };

    // What moves a sign-in on.
    enum class Event
    {
        Started,       // a first caller waits
        TokenHolds,    // the held token passed validation
        TokenRejected, // it did not
        AttemptDue,    // a scheduled attempt runs, or the form sent usable credentials
        TokenReceived, // a token request gave the token now held
        Failed,        // a token request failed; the retry budget says whether the sign-in ends
        Ended,         // the user or a caller ended the sign-in, or the user must act and no form is attached
    };

    // The failures a sign-in still takes before its callers get the error; no limit when unset.
    struct RetryBudget
    {
        vek::optional<int> failuresLeft;

        // From the retries count: a negative count means no limit; 0 and 1 both end at the first failure.
        static RetryBudget fromCount(int retriesCount);
        // Counts one failure; true when it is the one that ends the sign-in.
        bool spend();
    };

    // Changes of the sign-in form, applied by refreshWidgets in this order.
    enum FormChange : unsigned
    {
        ClearPassword = 1u << 0,
        ShowProgress = 1u << 1, // with the held user name when the field is empty
        HideProgress = 1u << 2,
        ShowUsername = 1u << 3, // the held user name, or the last one when none is held
        ShowMessage = 1u << 4,  // the given text; an empty one hides the message
    };

    void transition(Event event, vek::optional<ErrorCode> failure = vek::nullopt);
    // Names the call the sign-in now waits for; any earlier one is no longer heard.
    unsigned awaitCall();
    // Whether the answer is that of the awaited call, which it then ends.
    bool takeAnswer(unsigned call);
    void answerCallers(vek::optional<ErrorCode> failure);
    void finishUi(bool accepted);
    void refreshWidgets(unsigned formChanges = 0, const QString& message = QString());
    void onTokenReceived(const Network::OAuth2AccessToken& token);
    void onTokenFailed(ErrorCode code);
    void validateAccessToken();
    void updateAccountInfo();
    void onAuthorizationInputAccepted();
    void onAuthorizationInputRejected();
    void unauthorizeImpl();
    static ErrorCode getErrorCode(bool replied, const QString& errorId);

    AccountWidget* m_accountWidget = nullptr;
    AuthorizationWidget* m_authorizationWidget = nullptr;
    UiCallbacks m_uiCallbacks;
    // The shell shows the form: through the steps of a sign-in, from the request until accept or reject.
    bool m_uiRequested = false;
    std::unique_ptr<Network::OAuth2Client> m_oauth2Client;
    std::unique_ptr<Internal::ContactsClient> m_contactsClient;
    AccountInfo m_account;
    Network::Credentials m_credentials;
    bool m_usernameEditable = true;
    Network::OAuth2AccessToken m_accessToken;
    std::unique_ptr<QTimer> m_validationTimer;
    // The periodic check's finding, kept beside whichever step a sign-in is in.
    bool m_connectionLost = false;
    QList<RequestData> m_requests;
    Step m_step = Step::Idle;
    // The call of the identity service, or the scheduled attempt, whose answer moves the sign-in on; 0 for none.
    // Ending the sign-in (a cancel, a rejected form, signing out) clears it, so that answers still out change nothing.
    unsigned m_awaitedCall = 0;
    unsigned m_lastCall = 0;
    // Counts sign-outs: the periodic check of a token that was dropped meanwhile is not heard.
    unsigned m_signOuts = 0;
    RetryBudget m_retryBudget{0};
    int m_tokenValidationTimeout;
    int m_authorizationRetriesCount;
    QString m_scope;
};

} // namespace Accounts

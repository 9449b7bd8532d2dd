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
    static const std::map<AuthorizationController::ErrorCode, const char*> error_code_to_message = {
        {AuthorizationController::network_error,
         QT_TRANSLATE_NOOP("QObject", "There is no connection to the server. Please check your internet connection "
                                      "and try again.")},
        {AuthorizationController::server_error,
         QT_TRANSLATE_NOOP("QObject", "Authorization rejected by the server. Please try again later.")},
        {AuthorizationController::invalid_credentials,
         QT_TRANSLATE_NOOP("QObject", "The username or password is incorrect. Please try again.")}};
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
    m_oauth2Client = std::make_unique<Network::OAuth2Client>(manager, configuration.getIdentityServer(QString()));
    m_oauth2Client->setBasicAuthorization(configuration.getAuthorizationClientId(),
                                          configuration.getAuthorizationClientSecret(), true);
    m_contactsClient = std::make_unique<Internal::ContactsClient>(manager, configuration.getCustomersServer(QString()));
    const Network::Configuration* source = &configuration;
    connect(source, &Network::Configuration::changed, this, [this, source] {
        m_oauth2Client->setIdentityServerUrl(source->getIdentityServer(QString()));
        m_contactsClient->setServerUrl(source->getCustomersServer(QString()));
    });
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
    m_requests.append({onToken, onError});
    if (m_requests.size() > 1)
        return;
    m_remainingRetries = isDemoUsername(m_credentials.getUsername()) ? 0 : m_authorizationRetriesCount;
    showAuthorizationProgress();
    if (m_accessToken.isExpired()) {
        invokeAuthorizeImpl(vek::nullopt);
        return;
    }
    m_oauth2Client->validateAccessToken(
        m_accessToken, [this] { processValidToken(); },
        [this](bool, const QString&) { invokeAuthorizeImpl(invalid_token); });
}

void AuthorizationController::invokeAuthorizeImpl(vek::optional<ErrorCode> error)
{
    Core::Invokator::invokeInGuiThread([this, error] { authorizeImpl(error); }, this);
}

void AuthorizationController::authorizeImpl(vek::optional<ErrorCode> error)
{
    if (m_credentials.isEmpty() || error) {
        if (!m_authorizationWidget) {
            processError(uninitialized_ui, true);
            return;
        }
        m_authorizationWidget->setProgressMode(false);
        updateAuthorizationUsername();
        updateAuthorizationError(error);
        if (m_uiRequested)
            return;
        m_uiRequested = true;
        Utilities::callGuarded(kAuthorizationCallbackLog, m_uiCallbacks.request);
        return;
    }
    showAuthorizationProgress();
    updateConnectionState();
    LOGGER_INFO(AuthorizationControllerClassName, "requesting an access token.");
    m_oauth2Client->requestAccessToken(
        m_credentials, m_scope, [this](Network::OAuth2AccessToken token) { onTokenReceived(token); },
        [this](bool replied, const QString& errorId) { onTokenFailed(replied, errorId); });
}

void AuthorizationController::onTokenReceived(const Network::OAuth2AccessToken& token)
{
    LOGGER_INFO(AuthorizationControllerClassName, "signed in.");
    if (!isDemoUsername(m_credentials.getUsername()))
        Settings::setLastUsername(m_credentials.getUsername());
    if (m_authorizationWidget)
        m_authorizationWidget->resetPassword();
    m_accessToken = token;
    m_connectionLost = false;
    notifyAboutToken();
    updateConnectionState();
    m_validationTimer->start(m_tokenValidationTimeout);
    updateAccountInfo();
    finishUi(true);
    emit stateChanged();
}

void AuthorizationController::onTokenFailed(bool replied, const QString& errorId)
{
    m_accessToken = Network::OAuth2AccessToken();
    const ErrorCode code = getErrorCode(replied, errorId);
    LOGGER_WARN(AuthorizationControllerClassName, "sign-in failed: " << getErrorStringValue(code));
    if (code == invalid_credentials)
        m_credentials.setPassword(QString());
    processError(code, false);
}

void AuthorizationController::processValidToken()
{
    notifyAboutToken();
    updateConnectionState();
    m_validationTimer->start(m_tokenValidationTimeout);
}

void AuthorizationController::processError(ErrorCode code, bool forced)
{
    bool giveUp = forced;
    const int remaining = m_remainingRetries;
    if (remaining >= 0) {
        m_remainingRetries = remaining - 1;
        giveUp = giveUp || remaining < 2;
    }
    if (giveUp)
        notifyAboutError(code);
    updateConnectionState();
    updateAuthorizationError(code);
    if (!m_requests.isEmpty()) {
        invokeAuthorizeImpl(code);
        return;
    }
    finishUi(false);
}

void AuthorizationController::notifyAboutToken()
{
    // Callers answered here may call authorize again: they start a new sign-in of their own.
    const QList<RequestData> requests = std::exchange(m_requests, {});
    m_remainingRetries = 0;
    for (const RequestData& request : requests)
        Utilities::callGuarded(kAuthorizationCallbackLog, request.onToken, m_accessToken);
}

void AuthorizationController::notifyAboutError(ErrorCode code)
{
    const QList<RequestData> requests = std::exchange(m_requests, {});
    m_remainingRetries = 0;
    for (const RequestData& request : requests)
        Utilities::callGuarded(kAuthorizationCallbackLog, request.onError, code);
}

void AuthorizationController::finishUi(bool accepted)
{
    if (m_authorizationWidget)
        m_authorizationWidget->setProgressMode(false);
    if (!m_uiRequested)
        return;
    m_uiRequested = false;
    Utilities::callGuarded(kAuthorizationCallbackLog, accepted ? m_uiCallbacks.accept : m_uiCallbacks.reject);
}

void AuthorizationController::validateAccessToken()
{
    m_oauth2Client->validateAccessToken(
        m_accessToken,
        [this] {
            if (m_connectionLost) {
                m_connectionLost = false;
                updateConnectionState();
            }
            if (m_account.firstName.isEmpty() && m_account.lastName.isEmpty())
                updateAccountInfo();
            m_validationTimer->start(m_tokenValidationTimeout);
        },
        [this](bool replied, const QString& errorId) {
            const ErrorCode code = getErrorCode(replied, errorId);
            if (m_accessToken.isExpired() || code == invalid_token)
                m_accessToken = Network::OAuth2AccessToken();
            else
                m_connectionLost = true;
            updateConnectionState();
            if (!m_accessToken.isExpired()) {
                m_validationTimer->start(m_tokenValidationTimeout);
                return;
            }
            authorize(TokenCallback(), ErrorCallback());
        });
}

void AuthorizationController::updateConnectionState()
{
    if (!m_accountWidget)
        return;
    const bool connected = !m_connectionLost && !m_accessToken.isExpired();
    const QString text = m_account.firstName.isEmpty() && m_account.lastName.isEmpty()
                             ? QString()
                             : QStringLiteral("%1 %2").arg(m_account.firstName, m_account.lastName);
    m_accountWidget->setState(text, connected);
}

void AuthorizationController::updateAccountInfo()
{
    if (!m_accessToken.isValid())
        return;
    if (m_account.userId.isEmpty())
        m_account = AccountInfo{m_accessToken.getSubject(), QString(), QString()};
    m_contactsClient->setAccessToken(m_accessToken.getValue());
    m_contactsClient->downloadMinimalContact(
        m_account.userId,
        [this](const AccountInfo& account) {
            if (account.userId == m_account.userId)
                m_account = account;
            updateConnectionState();
        },
        [this](bool) { updateConnectionState(); });
}

void AuthorizationController::updateAuthorizationUsername()
{
    if (!m_authorizationWidget)
        return;
    QString name = m_credentials.getUsername();
    if (name.isEmpty())
        name = Settings::getLastUsername();
    m_authorizationWidget->setUsername(name, name.isEmpty() || m_usernameEditable);
}

void AuthorizationController::showAuthorizationProgress()
{
    if (!m_authorizationWidget)
        return;
    if (m_authorizationWidget->getUsername().isEmpty())
        m_authorizationWidget->setUsername(m_credentials.getUsername(), m_usernameEditable);
    m_authorizationWidget->setProgressMode(true);
}

void AuthorizationController::updateAuthorizationError(vek::optional<ErrorCode> code)
{
    if (m_authorizationWidget && code)
        m_authorizationWidget->setErrorMessage(errorMessage(*code));
}

void AuthorizationController::onAuthorizationInputAccepted()
{
    const Network::Credentials credentials = m_authorizationWidget->getCredentials();
    if (credentials.getUsername().isEmpty() || credentials.getPassword().isEmpty()) {
        m_authorizationWidget->setErrorMessage(emptyFieldsErrorMessage());
        return;
    }
    if (credentials.getUsername().compare(m_credentials.getUsername(), Qt::CaseInsensitive) != 0)
        m_account = AccountInfo();
    m_credentials = credentials;
    authorizeImpl(vek::nullopt);
}

void AuthorizationController::onAuthorizationInputRejected()
{
    if (m_usernameEditable)
        m_credentials = Network::Credentials();
    else
        m_credentials.setPassword(QString());
    processError(canceled_by_user, true);
}

void AuthorizationController::unauthorizeImpl()
{
    const bool wasValid = m_accessToken.isValid();
    m_account = AccountInfo();
    m_credentials = Network::Credentials();
    m_usernameEditable = true;
    m_accessToken = Network::OAuth2AccessToken();
    m_validationTimer->stop();
    updateAuthorizationUsername();
    if (wasValid)
        emit stateChanged();
}

void AuthorizationController::unauthorize()
{
    LOGGER_INFO(AuthorizationControllerClassName, "signing out.");
    unauthorizeImpl();
    processError(canceled_by_user, true);
}

void AuthorizationController::cancelAuthorization()
{
    processError(canceled_by_user, true);
}

void AuthorizationController::setCredentials(const Network::Credentials& credentials, bool usernameEditable)
{
    m_usernameEditable = usernameEditable;
    if (credentials == m_credentials)
        return;
    if (credentials.getUsername().compare(m_credentials.getUsername(), Qt::CaseInsensitive) != 0) {
        unauthorizeImpl();
        updateConnectionState();
        m_usernameEditable = usernameEditable;
    }
    m_credentials = credentials;
    updateAuthorizationUsername();
}

void AuthorizationController::setUiCallbacks(const UiCallbacks& callbacks)
{
    m_uiCallbacks = callbacks;
}

void AuthorizationController::setAuthorizationWidget(AuthorizationWidget* widget)
{
    if (m_authorizationWidget)
        disconnect(m_authorizationWidget, nullptr, this, nullptr);
    m_authorizationWidget = widget;
    if (!m_authorizationWidget)
        return;
    updateAuthorizationUsername();
    connect(m_authorizationWidget, &AuthorizationWidget::accepted, this,
            &AuthorizationController::onAuthorizationInputAccepted);
    connect(m_authorizationWidget, &AuthorizationWidget::rejected, this,
            &AuthorizationController::onAuthorizationInputRejected);
}

void AuthorizationController::setAccountWidget(AccountWidget* widget)
{
    m_accountWidget = widget;
    updateConnectionState();
}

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

QString AuthorizationController::getErrorStringValue(ErrorCode code)
{
    return QString::fromLatin1(QMetaEnum::fromType<ErrorCode>().valueToKey(code));
}

void AuthorizationController::setAuthorizationRetriesCount(int count)
{
    m_authorizationRetriesCount = count;
}

void AuthorizationController::resetAuthorizationRetriesCount()
{
    m_authorizationRetriesCount = Settings::getAuthorizationRetriesCount();
}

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

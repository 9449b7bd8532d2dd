/*
 * Fills in the authenticators with which a network access manager asks for server and proxy
 * passwords, from remembered answers, presets or a dialog. The manager's signals reach the
 * handlers, which work out host and port and pass them to answer with the Kind for server or
 * proxy, so the two kinds share no answers. The property setters change one Kind's preset and end
 * in presetChanged, which brings its ask flag and remembered answers into line. Everything happens
 * inside the signal, because the manager reads the authenticator when the signal returns.
 */
#include "Accounts/AuthenticationController.h"

#include "Accounts/AuthenticationDialog.h"

#include "Logger/Log.h"

#include <QApplication>
#include <QAuthenticator>
#include <QNetworkAccessManager>
#include <QNetworkProxy>
#include <QNetworkReply>
#include <QUrl>

#include <exception>

namespace Accounts {

namespace {

const char* const AuthenticationControllerClassName = "AuthenticationController";

// What a handler throws stops here: it runs inside a signal of the network access manager.
template <class Function> void guarded(const Function& function)
{
    try {
        function();
    } catch (const std::exception& error) {
        LOGGER_ERROR(AuthenticationControllerClassName, "a challenge could not be answered: " << error.what());
    } catch (...) {
        LOGGER_ERROR(AuthenticationControllerClassName, "a challenge could not be answered.");
    }
}

QString hostOf(const QNetworkReply* reply)
{
    // One spelling of the host serves the log, the dialog and the key of the remembered answers.
    return reply->url().host(QUrl::FullyDecoded);
}

} // namespace

AuthenticationController::AuthenticationController(QNetworkAccessManager* manager) : m_manager(manager)
{
    if (!m_manager)
        LOGGER_FATAL_ABORT(AuthenticationControllerClassName, "Network manager cannot be null!");
    connect(m_manager, &QNetworkAccessManager::proxyAuthenticationRequired, this,
            &AuthenticationController::onProxyAuthenticationRequired);
    connect(m_manager, &QNetworkAccessManager::authenticationRequired, this,
            &AuthenticationController::onAuthenticationRequired);
    connect(m_manager, &QNetworkAccessManager::encrypted, this, &AuthenticationController::onEncryptedConnection);
}

AuthenticationController::~AuthenticationController() = default;

void AuthenticationController::setDefaultParentWidget(QWidget* widget)
{
    m_defaultParentWidget = widget;
}

// An active modal widget blocks input to the other windows, so the dialog has to be its child. The
// default parent is held weakly: once it is destroyed this returns null, and the dialog has no
// parent.
QWidget* AuthenticationController::getCurrentParentForDialog() const
{
    if (QWidget* modal = QApplication::activeModalWidget())
        return modal;
    return m_defaultParentWidget.data();
}

void AuthenticationController::onProxyAuthenticationRequired(const QNetworkProxy& proxy, QAuthenticator* authenticator)
{
    guarded([&] {
        const QString host = proxy.hostName();
        LOGGER_INFO(AuthenticationControllerClassName, "proxy authentication requested by host '" << host << "'.");
        answer(m_proxy, host, proxy.port(), authenticator);
    });
}

void AuthenticationController::onAuthenticationRequired(QNetworkReply* reply, QAuthenticator* authenticator)
{
    guarded([&] {
        const QString host = hostOf(reply);
        LOGGER_INFO(AuthenticationControllerClassName, "authentication requested by host '" << host << "'.");
        const QUrl url = reply->url();
        // The default counts when the address names no port, so https with and without ":443"
        // shares one key.
        answer(m_server, host, url.port(url.scheme() == QLatin1String("https") ? 443 : 80), authenticator);
    });
}

void AuthenticationController::onEncryptedConnection(QNetworkReply* reply)
{
    guarded([&] {
        LOGGER_INFO(AuthenticationControllerClassName,
                    "encrypted connection established with the host '" << hostOf(reply) << "'.");
    });
}

// Example: the first challenge of a host without a preset opens the dialog and stores what was
// typed. A new authenticator for the same key is filled from the store. If that one comes back
// still holding its user name, the answer was rejected and the dialog opens with the stored
// credentials.
void AuthenticationController::answer(Kind& kind, const QString& host, int port, QAuthenticator* authenticator)
{
    if (!authenticator)
        return;
    // The realm goes last: it is the one part that may hold any character.
    const QString key = host + QLatin1Char('\n') + QString::number(port) + QLatin1Char('\n') + authenticator->realm();
    const auto found = kind.remembered.constFind(key);
    const bool known = found != kind.remembered.constEnd();
    // A rejected answer comes back in the same authenticator, which still holds it; a new authenticator that
    // took the address of a gone one is empty.
    const bool rejected = kind.answered.contains(authenticator) && !authenticator->user().isEmpty();

    Remembered given;
    if (known && !rejected) {
        given = *found;
    } else if (!known && !rejected && !kind.ask) {
        // Marked as coming from the preset, so that presetChanged can forget it.
        given = {kind.preset, true};
    } else {
        // Copied before the dialog runs: its event loop can change the hash, after which found may
        // not be used. An incomplete preset, such as a name without a password, still pre-fills
        // the dialog.
        const Network::Credentials shown = known ? found->credentials : rejected ? Network::Credentials() : kind.preset;
        const QPointer<AuthenticationController> alive(this);
        AuthenticationDialog dialog(host, shown, getCurrentParentForDialog());
        // The nested event loop may destroy this controller and kind with it, so alive is tested
        // before either is touched. Cancelling leaves the authenticator and the remembered answers
        // as they were.
        if (dialog.exec() != QDialog::Accepted || !alive)
            return;
        given = {dialog.getCredentials(), false};
    }
    // Overwrites a rejected answer, so later authenticators for this key get the new one.
    kind.remembered.insert(key, given);
    authenticator->setUser(given.credentials.getUsername());
    authenticator->setPassword(given.credentials.getPassword());
    kind.answered.insert(authenticator);
}

void AuthenticationController::presetChanged(Kind& kind)
{
    // With only the user name set, ask stays true; setting the password too clears it.
    kind.ask = kind.preset.isEmpty();
    // What the former preset answered follows the new one; what the user typed stays.
    for (auto entry = kind.remembered.begin(); entry != kind.remembered.end();) {
        // erase returns the next entry, so the loop steps on by itself only past an entry it
        // keeps.
        if (entry->fromPreset)
            entry = kind.remembered.erase(entry);
        else
            ++entry;
    }
}

void AuthenticationController::setUsernameProperty(const QString& username)
{
    m_server.preset.setUsername(username);
    presetChanged(m_server);
}

void AuthenticationController::setPasswordProperty(const QString& password)
{
    m_server.preset.setPassword(password);
    presetChanged(m_server);
}

void AuthenticationController::setProxyUsernameProperty(const QString& username)
{
    m_proxy.preset.setUsername(username);
    presetChanged(m_proxy);
}

void AuthenticationController::setProxyPasswordProperty(const QString& password)
{
    m_proxy.preset.setPassword(password);
    presetChanged(m_proxy);
}

} // namespace Accounts

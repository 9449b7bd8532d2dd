#pragma once

#include "AccountsExport.h"

#include "Network/Credentials.h"

#include <QHash>
#include <QObject>
#include <QPointer>
#include <QSet>
#include <QString>
#include <QWidget>

class QAuthenticator;
class QNetworkAccessManager;
class QNetworkProxy;
class QNetworkReply;

namespace Accounts {

// Answers the server and proxy challenges of one network access manager: it asks the user in the modal
// authentication dialog and remembers the answer per kind (server or proxy), host, port and realm. A new
// authenticator of a host and realm that has an answer is filled in silently; an authenticator that challenges
// again after it was filled in (its answer was rejected) brings the dialog back, pre-filled. Another host or
// realm is never sent a password it was not given. The four properties are presets per kind: non-empty ones
// answer the next challenge of their kind that has nothing remembered, which then remembers them; changing or
// emptying them forgets what they answered. The host of every challenge and encrypted connection is logged;
// nothing of the credentials is.
// Threads: GUI thread only; the dialog runs a nested event loop inside the manager's signal.
class ACCOUNTS_EXPORT AuthenticationController : public QObject
{
    Q_OBJECT
    Q_PROPERTY(QString username READ getUsernameProperty WRITE setUsernameProperty)
    Q_PROPERTY(QString password READ getPasswordProperty WRITE setPasswordProperty)
    Q_PROPERTY(QString proxy_username READ getProxyUsernameProperty WRITE setProxyUsernameProperty)
    Q_PROPERTY(QString proxy_password READ getProxyPasswordProperty WRITE setProxyPasswordProperty)

public:
    // A null manager is a broken invariant: the process aborts.
    explicit AuthenticationController(QNetworkAccessManager* manager);
    ~AuthenticationController() override;

    void setDefaultParentWidget(QWidget* widget);
    // The active modal widget when there is one, else the default parent widget.
    QWidget* getCurrentParentForDialog() const;

    void onProxyAuthenticationRequired(const QNetworkProxy& proxy, QAuthenticator* authenticator);
    void onAuthenticationRequired(QNetworkReply* reply, QAuthenticator* authenticator);
    void onEncryptedConnection(QNetworkReply* reply);

    QString getUsernameProperty() const { return m_server.preset.getUsername(); }
    void setUsernameProperty(const QString& username);
    QString getPasswordProperty() const { return m_server.preset.getPassword(); }
    void setPasswordProperty(const QString& password);
    QString getProxyUsernameProperty() const { return m_proxy.preset.getUsername(); }
    void setProxyUsernameProperty(const QString& username);
    QString getProxyPasswordProperty() const { return m_proxy.preset.getPassword(); }
    void setProxyPasswordProperty(const QString& password);

private:
    struct Remembered
    {
        Network::Credentials credentials;
        bool fromPreset = false;
    };

    // The state of one kind of challenge.
    struct Kind
    {
        // Set while the preset cannot answer (Network::Credentials::isEmpty).
        bool ask = true;
        Network::Credentials preset;
        // Compared by identity only: an authenticator may be gone by now.
        QSet<QAuthenticator*> answered;
        // By host, port and realm.
        QHash<QString, Remembered> remembered;
    };

    void answer(Kind& kind, const QString& host, int port, QAuthenticator* authenticator);
    static void presetChanged(Kind& kind);

    QNetworkAccessManager* m_manager;
    QPointer<QWidget> m_defaultParentWidget;
    Kind m_proxy;
    Kind m_server;
};

} // namespace Accounts

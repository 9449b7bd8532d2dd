#pragma once

#include "Network/Credentials.h"
#include "Network/OAuth2AccessToken.h"
#include "NetworkExport.h"

#include <QObject>
#include <QUrl>

#include <functional>

class QNetworkAccessManager;

namespace Network {

class RequestHandlersSet;

// The client of the identity service, which speaks the standard OAuth 2.0 resource-owner password grant:
// - requestAccessToken: POST <identity>/oauth2/token, form-encoded "grant_type=password&username=…&password=…
//   &scope=…", "Accept: application/json" and, when set, HTTP Basic of the form-encoded client id and secret. A
//   200 JSON reply {"access_token", "token_type": "Bearer", "expires_in", "scope"} gives a token that expires
//   expires_in seconds after receipt (a negative one or one over 1e9 makes the reply unreadable); its subject is the
//   "sub" claim of the access token read as a JWT (the signature is not checked here: the services check the token).
// - validateAccessToken: GET <identity>/oauth2/userinfo with the bearer token; a 2xx reply means valid.
// Errors reach the error callback as (replied, error id): the id is the "error" member of a JSON reply, else the
// error parameter of a Bearer challenge ("invalid_grant" for a wrong password, "invalid_client" for a refused
// client, "invalid_token" for a rejected token); (true, "") for another status or an unreadable reply; (false,
// "") when no reply came.
//
// Exactly one callback runs per call, later, on the client's thread; destroying the client drops pending
// callbacks. Nothing of the credentials, the client secret or the tokens is logged.
// Threads: the thread of the manager only (in the application, the GUI thread).
class NETWORK_EXPORT OAuth2Client : public QObject
{
    Q_OBJECT

public:
    using TokenCallback = std::function<void(OAuth2AccessToken)>;
    using ValidCallback = std::function<void()>;
    using ErrorCallback = std::function<void(bool replied, QString errorId)>;

    OAuth2Client(QNetworkAccessManager* manager, const QUrl& identityServerUrl, QObject* parent = nullptr);
    ~OAuth2Client() override;

    // With enabled, token requests authenticate the application with this client id and secret.
    void setBasicAuthorization(const QString& clientId, const QString& clientSecret, bool enabled);
    void setIdentityServerUrl(const QUrl& identityServerUrl);
    const QUrl& getIdentityServerUrl() const { return m_identityServerUrl; }

    void requestAccessToken(const Credentials& credentials, const QString& scope, TokenCallback onToken,
                            ErrorCallback onError);
    void validateAccessToken(const OAuth2AccessToken& token, ValidCallback onValid, ErrorCallback onError);

private:
    QUrl endpoint(const QString& path) const;

    QNetworkAccessManager* m_manager;
    QUrl m_identityServerUrl;
    QString m_clientId;
    QString m_clientSecret;
    bool m_basicAuthorization = false;
    RequestHandlersSet* m_handlers;
};

} // namespace Network

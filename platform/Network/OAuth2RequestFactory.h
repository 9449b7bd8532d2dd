#pragma once

#include "NetworkExport.h"

#include <QNetworkRequest>
#include <QString>

class QUrl;

namespace Network {

// Makes the base request of a service that takes the OAuth2 access token: createNetworkRequest sets the header
// "Authorization: Bearer <token>" when a token is set, the redirect policy NoLessSafeRedirectPolicy, and a
// transfer time-out (the setting "Network"/"TransferTimeout" in seconds, 60 when unset; 0 turns it off), so that a
// stalled service ends as a network error instead of hanging a request nobody can cancel.
// Services derive their request factories from it. Threads: one thread at a time.
class NETWORK_EXPORT OAuth2RequestFactory
{
public:
    OAuth2RequestFactory();
    virtual ~OAuth2RequestFactory();

    OAuth2RequestFactory(const OAuth2RequestFactory&) = default;
    OAuth2RequestFactory& operator=(const OAuth2RequestFactory&) = default;

    void setAccessToken(const QString& accessToken);

    QNetworkRequest createNetworkRequest(const QUrl& url) const;

private:
    QString m_accessToken;
};

// The transfer time-out of requests in milliseconds, from the settings.
NETWORK_EXPORT int getTransferTimeoutMs();

} // namespace Network

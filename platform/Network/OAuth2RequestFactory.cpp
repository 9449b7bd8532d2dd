/*
 * Builds requests that carry the bearer token, the redirect policy and the transfer time-out read
 * from the settings.
 */
#include "Network/OAuth2RequestFactory.h"

#include "Core/Settings.h"

#include <QUrl>

namespace Network {

OAuth2RequestFactory::OAuth2RequestFactory() = default;

OAuth2RequestFactory::~OAuth2RequestFactory() = default;

void OAuth2RequestFactory::setAccessToken(const QString& accessToken)
{
    m_accessToken = accessToken;
}

QNetworkRequest OAuth2RequestFactory::createNetworkRequest(const QUrl& url) const
{
    QNetworkRequest request(url);
    if (!m_accessToken.isEmpty())
        request.setRawHeader("Authorization", "Bearer " + m_accessToken.toUtf8());
    // RequestHandler reads this policy, then replaces it with the manual one and applies it itself
    // at each redirect.
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::NoLessSafeRedirectPolicy);
    request.setTransferTimeout(getTransferTimeoutMs());
    return request;
}

int getTransferTimeoutMs()
{
    bool ok = false;
    const int seconds = Core::Settings::getInstance()
                            .getValue(QStringLiteral("Network"), QStringLiteral("TransferTimeout"), 60)
                            .toInt(&ok);
    // A value that is not a number, or a negative one, falls back to 60000 ms; 0 passes through as
    // 0.
    if (!ok || seconds < 0)
        return 60 * 1000;
    return seconds * 1000;
}

} // namespace Network

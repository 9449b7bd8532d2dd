#pragma once

#include "AccountsExport.h"

#include "Network/OAuth2RequestFactory.h"
#include "Network/Request.h"

#include <QString>
#include <QUrl>

namespace Accounts {
namespace Internal {

// Requests of the customers service's contact lookup, carrying the access token.
class ACCOUNTS_EXPORT ContactsRequestFactory : public Network::OAuth2RequestFactory
{
public:
    explicit ContactsRequestFactory(const QUrl& serverUrl);

    void setServerUrl(const QUrl& serverUrl);
    // GET <service>/Api/Contacts/<userId>/Minimal, no body, no query.
    Network::Request createMinimalContactRequest(const QString& userId) const;

private:
    QUrl m_serverUrl;
};

} // namespace Internal
} // namespace Accounts

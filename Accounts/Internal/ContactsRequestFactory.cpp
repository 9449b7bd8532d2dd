/*
 * Builds the GET request for a user's contact from the stored server URL and the user ID, on top
 * of the network request that createNetworkRequest supplies.
 */
#include "Accounts/Internal/ContactsRequestFactory.h"

#include "Utilities/Urls.h"

namespace Accounts {
namespace Internal {

namespace {
const char* const contacts_path_format = "/Api/Contacts/%1";
const char* const minimal_contact_request_format = "%1/Minimal";
} // namespace

ContactsRequestFactory::ContactsRequestFactory(const QUrl& serverUrl) : m_serverUrl(serverUrl) {}

void ContactsRequestFactory::setServerUrl(const QUrl& serverUrl)
{
    m_serverUrl = serverUrl;
}

Network::Request ContactsRequestFactory::createMinimalContactRequest(const QString& userId) const
{
    // The inner format is filled first: ID 42 gives "42/Minimal", then "/Api/Contacts/42/Minimal".
    // Each arg call works on a fixed format, so a %1 inside the ID is not taken for a placeholder.
    const QString path =
        QString::fromLatin1(contacts_path_format).arg(QString::fromLatin1(minimal_contact_request_format).arg(userId));
    const QUrl url = Utilities::Urls::createWithAppendedPath(m_serverUrl, path);
    return Network::Request(createNetworkRequest(url), Network::Request::Get);
}

} // namespace Internal
} // namespace Accounts

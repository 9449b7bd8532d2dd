#pragma once

#include "AccountsExport.h"

#include "Accounts/AccountInfo.h"
#include "Accounts/Internal/ContactsRequestFactory.h"

#include <QObject>

#include <functional>

class QNetworkAccessManager;

namespace Network {
class RequestHandlersSet;
}

namespace Accounts {
namespace Internal {

// Fetches the signed-in user's minimal contact (id, first and last name) from the customers service. Lookups are
// independent and may overlap; destroying the client drops the running ones without calling back.
// Threads: the GUI thread (the thread of the manager).
class ACCOUNTS_EXPORT ContactsClient : public QObject
{
public:
    using AccountCallback = std::function<void(const AccountInfo&)>;
    // True when the service replied but the reply was an error or unusable; false when no reply came.
    using ErrorCallback = std::function<void(bool)>;

    // The manager must not be null (a broken precondition aborts the process).
    ContactsClient(QNetworkAccessManager* manager, const QUrl& serverUrl);
    ~ContactsClient() override;

    void setServerUrl(const QUrl& serverUrl);
    void setAccessToken(const QString& accessToken);
    // Exactly one callback runs later: the account callback with the record of userId, or the error callback.
    // Empty callbacks are a broken precondition.
    void downloadMinimalContact(const QString& userId, const AccountCallback& onAccount, const ErrorCallback& onError);

private:
    QNetworkAccessManager* m_manager;
    ContactsRequestFactory m_requestFactory;
    Network::RequestHandlersSet* m_requestHandlers;
};

} // namespace Internal
} // namespace Accounts

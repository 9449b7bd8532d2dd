/*
 * Looks up one user's contact over the network and hands the outcome to one of two callbacks. Each
 * lookup has its request built by the factory, which holds the server URL and access token, and
 * runs in a handler of its own that is kept in a shared set. A completed reply goes through the
 * parser and is checked against the requested user, while a failed one goes straight to the error
 * callback. The URL is read when a lookup starts, so changing it leaves running lookups alone.
 */
#include "Accounts/Internal/ContactsClient.h"

#include "Accounts/Internal/ContactsParser.h"

#include "Logger/Log.h"
#include "Network/RequestHandlersSet.h"
#include "Network/TextRequestHandler.h"

#include <exception>

namespace Accounts {
namespace Internal {

namespace {

const char* const ContactsClientClassName = "ContactsClient";

// The text of a reply body up to its first zero byte.
QString replyText(const QByteArray& body)
{
    // indexOf gives -1 when there is no zero byte, and the whole body is used then. Latin-1 maps
    // every byte to one character, so even a binary body can be logged.
    const int zero = body.indexOf('\0');
    return QString::fromLatin1(zero < 0 ? body : body.left(zero));
}

} // namespace

ContactsClient::ContactsClient(QNetworkAccessManager* manager, const QUrl& serverUrl)
    : m_manager(manager), m_requestFactory(serverUrl), m_requestHandlers(new Network::RequestHandlersSet(this))
{
    if (!m_manager)
        LOGGER_FATAL_ABORT(ContactsClientClassName, "network manager cannot be null!");
}

ContactsClient::~ContactsClient() = default;

void ContactsClient::setServerUrl(const QUrl& serverUrl)
{
    m_requestFactory.setServerUrl(serverUrl);
}

void ContactsClient::setAccessToken(const QString& accessToken)
{
    m_requestFactory.setAccessToken(accessToken);
}

void ContactsClient::downloadMinimalContact(const QString& userId, const AccountCallback& onAccount,
                                            const ErrorCallback& onError)
{
    if (!onAccount)
        LOGGER_FATAL_ABORT(ContactsClientClassName, "callback cannot be empty!");
    if (!onError)
        LOGGER_FATAL_ABORT(ContactsClientClassName, "error callback cannot be empty!");
    LOGGER_INFO(ContactsClientClassName, "downloading minimal contact information, user ID: " << userId);

    auto* handler = m_requestHandlers->add(new Network::TextRequestHandler(m_manager, nullptr));
    Network::RequestHandlersSet* handlers = m_requestHandlers;
    // The set is the context object of both connections, so Qt drops them when the set is
    // destroyed and no callback runs after that. The lambdas capture the set and not the client.
    connect(handler, &Network::RequestHandler::completed, m_requestHandlers,
            [handler, handlers, userId, onAccount, onError] {
                // Comes before the callbacks so that it happens even if one throws. The handler's
                // reply is still read below, so this call must not delete it at once.
                handlers->removeLater(handler, false);
                try {
                    LOGGER_INFO(ContactsClientClassName, "minimal contact information received, user ID: " << userId);
                    const vek::optional<AccountInfo> account =
                        parseMinimalContactInformation(handler->getReplyContent());
                    // The match is exact: a lookup of "7" answered with Id "8" reports true,
                    // because the service did reply. If onAccount throws, the error is only logged
                    // and onError is not called as well.
                    if (account && account->userId == userId)
                        onAccount(*account);
                    else
                        onError(true);
                } catch (const std::exception& error) {
                    LOGGER_ERROR(ContactsClientClassName, "a contact callback failed: " << error.what());
                } catch (...) {
                    LOGGER_ERROR(ContactsClientClassName, "a contact callback failed.");
                }
            });
    // Qt numbers network errors by kind: ConnectionRefusedError is 1 and reports false,
    // ContentNotFoundError is 203 and reports true.
    connect(handler, &Network::RequestHandler::failed, m_requestHandlers,
            [handler, handlers, onError](const QString& errorString, QNetworkReply::NetworkError code) {
                handlers->removeLater(handler, false);
                try {
                    LOGGER_WARN(ContactsClientClassName, "failed to get minimal contact information, error: "
                                                             << errorString
                                                             << ", reply: " << replyText(handler->getReplyContent()));
                    // Above 200 the service answered (content, protocol and server errors).
                    onError(code > 200);
                } catch (const std::exception& error) {
                    LOGGER_ERROR(ContactsClientClassName, "a contact callback failed: " << error.what());
                } catch (...) {
                    LOGGER_ERROR(ContactsClientClassName, "a contact callback failed.");
                }
            });
    // Started only once both signals are connected, so that no outcome can be missed.
    handler->start(m_requestFactory.createMinimalContactRequest(userId));
}

} // namespace Internal
} // namespace Accounts

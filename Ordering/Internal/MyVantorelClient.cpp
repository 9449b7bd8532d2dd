/*
 * Turns each operation into a request built by the request factory and runs it in a handler of its
 * own, kept in m_handlers until it has finished. The text operations all end up in downloadData,
 * through a wrapper that picks either the reply text or its Location header. Blob transfers set up
 * their own handlers, since they also deal with a file and a progress object. The handler's
 * completed or failed signal runs the caller's callback under an exception guard and then
 * schedules the handler's removal. The handler set is the context of these connections, so none of
 * the slots runs once it is destroyed.
 */
#include "Ordering/Internal/MyVantorelClient.h"

#include "Ordering/Internal/Hex.h"
#include "Ordering/Internal/MyVantorelRequestFactory.h"

#include "Core/IProgress.h"
#include "Logger/Log.h"
#include "Network/ChunkedUploadRequestHandler.h"
#include "Network/FileRequestHandler.h"
#include "Network/NetworkModule.h"
#include "Network/RequestHandlersSet.h"
#include "Network/TextRequestHandler.h"

#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QNetworkReply>

#include <exception>
#include <sstream>

namespace Ordering {
namespace Internal {

namespace {

constexpr const char* kClassName = "MyVantorelClient";
// 2 * 1024 * 1024 bytes. A file of 5 MiB goes out as chunks of 2, 2 and 1 MiB.
constexpr long long upload_chunk_size = 2097152;

// Implants "a" and "b" give {"Implants":["a","b"]}; an empty list still writes the key, with an
// empty array.
QJsonObject serializeOrderInfo(const OrderInfo& orderInfo)
{
    return QJsonObject{{QStringLiteral("Implants"), QJsonArray::fromStringList(orderInfo.implants)}};
}

// The reply as text, up to its first NUL byte.
QString replyText(const QByteArray& content)
{
    // The size bounds the search, so a reply without a NUL byte is taken whole, while the bytes
    // "ab", NUL, "cd" give "ab".
    return QString::fromUtf8(content.constData(), static_cast<int>(qstrnlen(content.constData(), content.size())));
}

// Used to log upload replies, whose bytes need not be readable text. It goes through a wide stream
// because the operator in Hex.h is written for one.
QString hexText(const QByteArray& bytes)
{
    std::wostringstream stream;
    stream << bytes;
    return QString::fromStdWString(stream.str());
}

// No exception may leave a slot: it would unwind through Qt's event loop.
template <class Function> void runGuarded(const char* what, Function&& function)
{
    // An exception stops here with a log entry and does not lead to the error callback. The slot
    // then carries on, so its handler is still removed.
    try {
        function();
    } catch (const std::exception& exception) {
        LOGGER_ERROR(kClassName, "callback of " << what << " threw: " << exception.what());
    } catch (...) {
        LOGGER_ERROR(kClassName, "callback of " << what << " threw an unknown exception.");
    }
}

// Picks the code for a failed blob transfer, and the order of the tests matters. Cancellation
// comes first because an aborted request also carries a network error. A file failure counts only
// when the network reports none. After that, codes above 200 are the service's answers:
// ContentNotFoundError (203) gives server_error, while ConnectionRefusedError (1) and proxy
// errors, which lie below 200, give network_error.
MyVantorelClient::ErrorCode blobTransferError(const Core::IProgress& progress, QNetworkReply::NetworkError code,
                                              bool fileFailed)
{
    if (progress.isCanceled())
        return MyVantorelClient::canceled_by_user;
    if (code == QNetworkReply::NoError && fileFailed)
        return MyVantorelClient::file_error;
    if (code > 200)
        return MyVantorelClient::server_error;
    return MyVantorelClient::network_error;
}

} // namespace

// The network manager stays the caller's: it is stored as a plain pointer, is never deleted here
// and has to outlive the client.
MyVantorelClient::MyVantorelClient(QNetworkAccessManager* networkManager, const QUrl& serverUrl)
    : m_networkManager(networkManager), m_requestFactory(std::make_unique<MyVantorelRequestFactory>(serverUrl)),
      m_handlers(std::make_unique<Network::RequestHandlersSet>())
{
    if (m_networkManager == nullptr)
        LOGGER_FATAL_ABORT(kClassName, "network manager cannot be null!");
}

MyVantorelClient::~MyVantorelClient()
{
    // Handlers go before the factory, because the chunk function of a running upload holds a plain
    // pointer to that factory.
    m_handlers.reset();
    m_requestFactory.reset();
}

// Takes effect for requests created from now on, and that includes the remaining chunks of an
// upload under way, as each is built by this same factory.
void MyVantorelClient::setServerUrl(const QUrl& serverUrl)
{
    m_requestFactory->setServerUrl(serverUrl);
}

void MyVantorelClient::setAccessToken(const QString& accessToken)
{
    m_requestFactory->setAccessToken(accessToken);
}

void MyVantorelClient::downloadOrderStatus(const QString& orderId, const Callback& callback,
                                           const ErrorCallback& errorCallback)
{
    downloadTextData(m_requestFactory->createOrderStatusRequest(orderId), callback, errorCallback,
                     "download order status");
}

void MyVantorelClient::downloadPlanningId(const QString& orderId, const Callback& callback,
                                          const ErrorCallback& errorCallback)
{
    downloadTextData(m_requestFactory->createPlanningIdRequest(orderId), callback, errorCallback,
                     "download planning ID");
}

// The id reaches the callback without the quotes of a JSON string reply, which downloadData
// strips.
void MyVantorelClient::createNewBlobId(const Callback& callback, const ErrorCallback& errorCallback)
{
    downloadTextData(m_requestFactory->createNewBlobIdRequest(), callback, errorCallback, "create new blob ID");
}

void MyVantorelClient::commitBlob(const QString& orderId, const QString& blobId, const QString& name,
                                  const QString& fileType, const Callback& callback, const ErrorCallback& errorCallback)
{
    downloadTextData(m_requestFactory->createBlobCommitRequest(orderId, blobId, name, fileType), callback,
                     errorCallback, "commit blob");
}

// Puts a parsing step between the text reply and the caller's callback. A request can thus succeed
// at the network level and still end in server_error, when its content does not confirm the
// commit.
void MyVantorelClient::commitDelta(const QString& orderId, const QString& baseProjectBlobId, const QString& deltaBlobId,
                                   const QString& updatedProjectFilename, const QString& fileType,
                                   const std::array<unsigned char, 32>& key, const Callback& callback,
                                   const ErrorCallback& errorCallback)
{
    const char* name = "commit delta";
    // Has to be tested here: the parse function below is never empty, so the check in
    // downloadTextData would not notice a missing callback.
    if (!callback)
        LOGGER_FATAL_ABORT(kClassName, "callback cannot be empty for request: " << name);
    // Both callbacks are captured by value, because the reply arrives after this method has
    // returned.
    const Callback parse = [callback, errorCallback](const QString& text) {
        // Text that is not JSON, or is JSON but not an object, yields an empty object here, so one
        // test covers those cases and a plain {} as well.
        const QJsonObject reply = QJsonDocument::fromJson(text.toUtf8()).object();
        if (reply.isEmpty()) {
            LOGGER_WARN(kClassName, "cannot deserialize commit delta JSON reply");
            errorCallback(server_error);
            return;
        }
        // A missing status becomes an empty string and counts as a failure; "Success" and
        // "SUCCESS" both pass after lowering.
        const QString status = reply.value(QStringLiteral("status")).toString().toLower();
        if (status != QLatin1String("success")) {
            LOGGER_WARN(kClassName, "failed to commit delta, server returned status: " << status);
            errorCallback(server_error);
            return;
        }
        const QString blobId = reply.value(QStringLiteral("updatedProjectBlobId")).toString();
        LOGGER_INFO(kClassName, "delta committed, new project blob ID: " << blobId);
        callback(blobId);
    };
    // The error callback is passed on as well, for failures where no reply gets as far as the
    // parse function.
    downloadTextData(m_requestFactory->createDeltaCommitRequest(orderId, baseProjectBlobId, deltaBlobId,
                                                                updatedProjectFilename, fileType, key),
                     parse, errorCallback, name);
}

void MyVantorelClient::approvePlanning(const QString& orderId, const OrderInfo& orderInfo, const Callback& callback,
                                       const ErrorCallback& errorCallback)
{
    downloadLocation(m_requestFactory->createPlanningApproveRequest(orderId, serializeOrderInfo(orderInfo)), callback,
                     errorCallback, "approve planning");
}

void MyVantorelClient::denyPlanning(const QString& orderId, const OrderInfo& orderInfo, const Callback& callback,
                                    const ErrorCallback& errorCallback)
{
    downloadLocation(m_requestFactory->createPlanningDenyRequest(orderId, serializeOrderInfo(orderInfo)), callback,
                     errorCallback, "deny planning");
}

// Shares the path of the text requests but ignores the reply text. This is why DataCallback also
// receives the handler.
void MyVantorelClient::downloadLocation(Network::Request&& request, const Callback& callback,
                                        const ErrorCallback& errorCallback, const char* name)
{
    if (!callback)
        LOGGER_FATAL_ABORT(kClassName, "callback cannot be empty for request: " << name);
    downloadData(
        std::move(request),
        [callback](const QString&, const Network::RequestHandler& handler) {
            // The handler and its reply still exist at this point, since removal is scheduled
            // after the callback returns.
            callback(handler.getReply()->header(QNetworkRequest::LocationHeader).toString());
        },
        errorCallback, name);
}

void MyVantorelClient::downloadTextData(Network::Request&& request, const Callback& callback,
                                        const ErrorCallback& errorCallback, const char* name)
{
    // Checked before wrapping: a wrapped empty callback would only fail inside a signal handler.
    if (!callback)
        LOGGER_FATAL_ABORT(kClassName, "callback cannot be empty for request: " << name);
    downloadData(
        std::move(request), [callback](const QString& text, const Network::RequestHandler&) { callback(text); },
        errorCallback, name);
}

// The handler is created without a parent because downloadData hands it straight to the handler
// set, which removes it later. An override has to return a new heap object in the same way.
Network::TextRequestHandler* MyVantorelClient::createTextRequestHandler(QNetworkAccessManager* networkManager)
{
    return new Network::TextRequestHandler(networkManager, nullptr);
}

// Runs one text request from start to callback. The name is kept as a bare pointer in both slots
// and read when the reply arrives, so it must be a string literal or live as long as the request.
void MyVantorelClient::downloadData(Network::Request&& request, const DataCallback& callback,
                                    const ErrorCallback& errorCallback, const char* name)
{
    if (!callback)
        LOGGER_FATAL_ABORT(kClassName, "callback cannot be empty for request: " << name);
    if (!errorCallback)
        LOGGER_FATAL_ABORT(kClassName, "error callback cannot be empty for request: " << name);
    LOGGER_INFO(kClassName, "downloading text data, request: " << name);

    auto* handler = m_handlers->add(createTextRequestHandler(m_networkManager));
    handler->setRequiredContentType(Network::json_content_type);
    Network::RequestHandlersSet* handlers = m_handlers.get();
    // The set is passed as context and also captured as a local pointer, so the slot needs nothing
    // from the client itself.
    connect(handler, &Network::RequestHandler::completed, handlers, [handler, handlers, callback, name]() {
        runGuarded(name, [&]() {
            QString text = replyText(handler->getReplyContent());
            LOGGER_INFO(kClassName, "request handled: " << name << ", text data: " << text);
            // A JSON string reply is unwrapped: "abc" with its quotes has 5 characters, and mid(1,
            // 3) leaves abc. Escape sequences inside stay as they are. Objects begin with a brace
            // and pass unchanged.
            if (text.startsWith(QLatin1Char('"')))
                text = text.mid(1, text.size() - 2);
            callback(text, *handler);
        });
        // Stands outside the guard so that it also runs after a callback threw. Removal is
        // deferred because the handler is still emitting the signal that led here.
        handlers->removeLater(handler, false);
    });
    connect(handler, &Network::RequestHandler::failed, handlers,
            [handler, handlers, errorCallback, name](const QString& errorString, QNetworkReply::NetworkError code) {
                runGuarded(name, [&]() {
                    LOGGER_WARN(kClassName, "failed to handle request: " << name << ", error: " << errorString
                                                                         << ", reply content: "
                                                                         << replyText(handler->getReplyContent()));
                    // The same limit of 200 as in blobTransferError; a text request has no
                    // progress object and no file, so the other two codes cannot occur.
                    errorCallback(code > 200 ? server_error : network_error);
                });
                handlers->removeLater(handler, false);
            });
    // Started last, when both signals are connected, so that no outcome can be missed.
    handler->start(std::move(request));
}

// Unlike the text requests, this one writes the reply to a file and can be canceled through the
// progress object. All three preconditions are checked before a handler exists.
void MyVantorelClient::downloadBlob(const QString& orderId, const QString& blobId, const QString& filePath,
                                    const BlobCallback& callback, const ErrorCallback& errorCallback,
                                    std::shared_ptr<Core::IProgress> progress)
{
    if (!callback)
        LOGGER_FATAL_ABORT(kClassName, "blob callback cannot be empty!");
    if (!errorCallback)
        LOGGER_FATAL_ABORT(kClassName, "error callback cannot be empty!");
    if (!progress)
        LOGGER_FATAL_ABORT(kClassName, "progress cannot be null!");
    LOGGER_INFO(kClassName,
                "downloading blob, order ID: " << orderId << ", blob ID: " << blobId << ", file path: " << filePath);

    auto* handler = m_handlers->add(new Network::FileRequestHandler(m_networkManager, filePath, progress));
    Network::RequestHandlersSet* handlers = m_handlers.get();
    connect(handler, &Network::RequestHandler::completed, handlers, [handler, handlers, blobId, callback]() {
        runGuarded("download blob", [&]() {
            const QString fileName = handler->getFilePath();
            LOGGER_INFO(kClassName, "blob downloaded, file path: " << fileName);
            callback(blobId, fileName);
        });
        handlers->removeLater(handler, false);
    });
    // The slot holds its own share of the progress object, as it must still be able to ask about
    // cancellation when the transfer fails.
    connect(handler, &Network::RequestHandler::failed, handlers,
            [handler, handlers, errorCallback, progress](const QString& errorString, QNetworkReply::NetworkError code) {
                runGuarded("download blob", [&]() {
                    LOGGER_WARN(kClassName, "cannot download blob, error: " << errorString << ", file name: "
                                                                            << handler->getFilePath());
                    errorCallback(blobTransferError(*progress, code, handler->getFileError() != QFileDevice::NoError));
                });
                handlers->removeLater(handler, false);
            });
    handler->start(m_requestFactory->createBlobRequest(orderId, blobId));
}

// Opens the file and builds the first chunk before any handler is created, so a file that cannot
// be sent is refused without touching the network.
void MyVantorelClient::uploadBlob(const QString& orderId, const QString& blobId, const QString& filePath,
                                  const BlobCallback& callback, const ErrorCallback& errorCallback,
                                  std::shared_ptr<Core::IProgress> progress)
{
    if (!callback)
        LOGGER_FATAL_ABORT(kClassName, "blob callback cannot be empty!");
    if (!errorCallback)
        LOGGER_FATAL_ABORT(kClassName, "error callback cannot be empty!");
    if (!progress)
        LOGGER_FATAL_ABORT(kClassName, "progress cannot be null!");
    LOGGER_INFO(kClassName,
                "uploading blob, order ID: " << orderId << ", blob ID: " << blobId << ", file path: " << filePath);

    // Shared because the handler and the chunk requests work on the plain pointer. The copies held
    // by the two slots below keep the file open after this method returns.
    auto file = std::make_shared<QFile>(filePath);
    const QString fileName = QFileInfo(filePath).fileName();
    if (!file->open(QIODevice::ReadOnly)) {
        LOGGER_WARN(kClassName, "cannot open file for upload.");
        // Called directly, not through runGuarded: this is still the caller's own stack, so an
        // exception reaches the caller and not the event loop.
        errorCallback(file_error);
        return;
    }
    // An empty result means there was nothing to read from the file.
    vek::optional<Network::Request> first =
        m_requestFactory->createBlobUploadRequest(orderId, blobId, file.get(), fileName, upload_chunk_size);
    if (!first) {
        LOGGER_WARN(kClassName, "cannot upload empty file.");
        errorCallback(file_error);
        return;
    }

    // A plain pointer is enough here, given that the destructor drops the handlers before the
    // factory.
    const MyVantorelRequestFactory* factory = m_requestFactory.get();
    // The handler receives a function for building further chunks, while the first request,
    // already built above, goes to start.
    auto* handler = m_handlers->add(new Network::ChunkedUploadRequestHandler(
        m_networkManager,
        [factory, orderId, blobId, fileName](QIODevice* device) {
            return factory->createBlobUploadRequest(orderId, blobId, device, fileName, upload_chunk_size);
        },
        file.get(), progress));
    Network::RequestHandlersSet* handlers = m_handlers.get();
    connect(handler, &Network::RequestHandler::completed, handlers,
            [handler, handlers, file, blobId, fileName, callback]() {
                runGuarded("upload blob", [&]() {
                    LOGGER_INFO(kClassName, "blob uploaded, reply: " << hexText(handler->getReplyContent()));
                    // Closed before the callback, so the caller is free to move or delete the file
                    // from inside it.
                    file->close();
                    callback(blobId, fileName);
                });
                handlers->removeLater(handler, false);
            });
    connect(handler, &Network::RequestHandler::failed, handlers,
            [handler, handlers, file, errorCallback, progress](const QString& errorString,
                                                               QNetworkReply::NetworkError code) {
                runGuarded("upload blob", [&]() {
                    LOGGER_WARN(kClassName,
                                "cannot upload blob, error: " << errorString << ", file name: " << file->fileName());
                    file->close();
                    errorCallback(blobTransferError(*progress, code, file->error() != QFileDevice::NoError));
                });
                handlers->removeLater(handler, false);
            });
    // Dereferencing is valid because the empty case returned above. The request is moved, so first
    // must not be used afterwards.
    handler->start(std::move(*first));
}

} // namespace Internal
} // namespace Ordering

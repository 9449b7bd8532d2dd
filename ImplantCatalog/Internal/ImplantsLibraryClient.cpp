/*
 * Turns each download call into one GET run by a file request handler that a shared set holds
 * until it has reported. The three named downloads differ in address and required content type,
 * and all go through downloadFile, which wires the handler's two outcomes to the caller's callback
 * and then starts it. The constructor decides once whether the cache directory is usable; the
 * refusal text it stores switches downloadFile to a delayed failure. A failure that would hit the
 * other requests too ends in stopDownloading.
 */
#include "ImplantCatalog/Internal/ImplantsLibraryClient.h"

#include "Core/PathProvider.h"
#include "ImplantCatalog/Internal/UrlFactory.h"
#include "Logger/Log.h"
#include "Network/FileRequestHandler.h"
#include "Network/NetworkModule.h"
#include "Network/Request.h"
#include "Network/RequestHandlersSet.h"

#include <QNetworkRequest>
#include <QTimer>

namespace ImplantCatalog {
namespace Internal {

namespace {

const char* const kImplantsLibraryClientClassName = "ImplantsLibraryClient";

// A server challenge (204) or any of Qt's proxy errors (101 to 199) will fail every other request as well.
bool stopsEveryDownload(QNetworkReply::NetworkError code)
{
    // For example, a proxy asking for a login (105) stops everything, while a file missing on the
    // server (203) matches neither test and fails just its own download.
    return code == QNetworkReply::AuthenticationRequiredError || (code >= 101 && code <= 199);
}

} // namespace

ImplantsLibraryClient::ImplantsLibraryClient(QNetworkAccessManager* manager, const QString& cacheDirectory,
                                             const QUrl& serverUrl)
    : m_manager(manager), m_cacheDirectory(cacheDirectory), m_urlFactory(std::make_unique<UrlFactory>(serverUrl)),
      m_requestHandlers(std::make_unique<Network::RequestHandlersSet>())
{
    if (!m_manager)
        LOGGER_FATAL_ABORT(kImplantsLibraryClientClassName, "network manager cannot be null!");
    // The controller makes and narrows the folder; made here for a client on its own, and checked in either case.
    Core::PathProvider::Refusal refusal;
    if (!Core::PathProvider::makePrivateDirectory(m_cacheDirectory, Core::PathProvider::Narrowing::FoldersOnly,
                                                  &refusal)) {
        // A refused directory does not stop construction: this text is what downloadFile tests
        // before it makes a request.
        m_refusal = refusal.describe();
        LOGGER_WARN(kImplantsLibraryClientClassName,
                    "cannot use the directory for cached files, nothing is downloaded: " << m_refusal << '.');
    }
}

ImplantsLibraryClient::~ImplantsLibraryClient() = default;

void ImplantsLibraryClient::setServerUrl(const QUrl& serverUrl)
{
    // Affects addresses built from here on; preview and mesh addresses come complete from the
    // caller and do not use the factory.
    m_urlFactory = std::make_unique<UrlFactory>(serverUrl);
}

void ImplantsLibraryClient::downloadManufacturerProductLine(const QString& filePath, const QString& manufacturerId,
                                                            const QString& productLineName, const Callback& callback)
{
    LOGGER_DEBUG(kImplantsLibraryClientClassName, "starting downloading implants manufacturer: " << manufacturerId);
    downloadFile(m_urlFactory->createManufacturerProductLineUrl(manufacturerId, productLineName),
                 Network::json_content_type, callback, filePath);
}

void ImplantsLibraryClient::downloadImplantPreview(const QUrl& url, const QString& filePath, const Callback& callback)
{
    LOGGER_DEBUG(kImplantsLibraryClientClassName,
                 "starting downloading implant preview image from: " << url.toString());
    downloadFile(url, QString(), callback, filePath);
}

void ImplantsLibraryClient::downloadImplantMesh(const QUrl& url, const QString& filePath, const Callback& callback)
{
    LOGGER_DEBUG(kImplantsLibraryClientClassName, "starting downloading implant mesh from: " << url.toString());
    downloadFile(url, QString(), callback, filePath);
}

void ImplantsLibraryClient::downloadFile(const QUrl& url, const QString& contentType, const Callback& callback,
                                         const QString& filePath)
{
    if (!m_refusal.isEmpty()) {
        const QString text = QStringLiteral("The directory for cached files cannot be used: ") + m_refusal;
        // The zero timer delays the callback until the event loop runs again, so the caller sees
        // the same order as with a real request. With this object as the timer's context, the
        // pending call is dropped when the client is destroyed.
        QTimer::singleShot(0, this, [callback, text] {
            if (callback)
                callback(text, false);
        });
        return;
    }
    auto* handler = m_requestHandlers->add(new Network::FileRequestHandler(m_manager, filePath, nullptr));
    if (!contentType.isEmpty())
        handler->setRequiredContentType(contentType);

    // The set is the context of both connections, so they end with it and no callback can run
    // after the client is gone.
    connect(handler, &Network::RequestHandler::completed, m_requestHandlers.get(), [this, handler, callback] {
        const QString fileName = handler->getFilePath();
        LOGGER_DEBUG(kImplantsLibraryClientClassName, "file received: " << fileName);
        if (callback)
            callback(fileName, true);
        // Removal has to be deferred because the handler is still emitting the signal that runs
        // this code.
        m_requestHandlers->removeLater(handler, false);
    });
    connect(handler, &Network::RequestHandler::failed, m_requestHandlers.get(),
            [this, handler, callback](const QString& errorString, QNetworkReply::NetworkError code) {
                LOGGER_WARN(kImplantsLibraryClientClassName, "failed to get file reply, error: " << errorString);
                if (callback)
                    callback(errorString, false);
                // This handler is given up before the stop below, which cancels the downloads
                // still in flight; its own callback has already run.
                m_requestHandlers->removeLater(handler, false);
                if (stopsEveryDownload(code))
                    stopDownloading();
            });

    // The library's file links may lead elsewhere; the handler checks every hop and sends no token along.
    QNetworkRequest request(url);
    // Under this policy a redirect from http to https is followed, but one from https to http is
    // refused.
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::NoLessSafeRedirectPolicy);
    // Started last, with both signals connected, so that even an immediate outcome reaches the
    // callback.
    handler->start(Network::Request(request, Network::Request::Get));
}

void ImplantsLibraryClient::stopDownloading()
{
    LOGGER_INFO(kImplantsLibraryClientClassName, "stopping all downloads.");
    m_requestHandlers->removeLaterAll(true);
}

} // namespace Internal
} // namespace ImplantCatalog

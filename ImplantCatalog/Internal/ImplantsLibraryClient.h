#pragma once

#include "ImplantCatalogExport.h"

#include <QObject>
#include <QString>
#include <QUrl>

#include <functional>
#include <memory>

class QNetworkAccessManager;

namespace Network {
class RequestHandlersSet;
}

namespace ImplantCatalog {
namespace Internal {

class UrlFactory;

// The one speaker to the implant library service: each download is one GET whose reply body is written into the
// file the caller names, reported once through its callback, always after the call returned. Only the
// product-line document must be JSON; previews and meshes take any content type. A server challenge or a proxy
// failure stops every download in flight, each of which still reports once. The client keeps no record of what
// it downloaded. Its downloads go into its cache directory: when that folder is refused
// (Core::PathProvider::makePrivateDirectory), every download fails without a request.
//
// Threads: the thread that created it; the callbacks run there. Destroying the client drops every pending
// callback.
class IMPLANTCATALOG_EXPORT ImplantsLibraryClient : public QObject
{
    Q_OBJECT

public:
    // On success the text is the written file's path, otherwise the request layer's failure text.
    using Callback = std::function<void(const QString& text, bool success)>;

    // The manager must not be null; the cache directory is created when missing, and checked.
    ImplantsLibraryClient(QNetworkAccessManager* manager, const QString& cacheDirectory, const QUrl& serverUrl);
    ~ImplantsLibraryClient() override;

    // Later product-line requests go to this address; running ones are not touched.
    void setServerUrl(const QUrl& serverUrl);

    void downloadManufacturerProductLine(const QString& filePath, const QString& manufacturerId,
                                         const QString& productLineName, const Callback& callback);
    void downloadImplantPreview(const QUrl& url, const QString& filePath, const Callback& callback);
    void downloadImplantMesh(const QUrl& url, const QString& filePath, const Callback& callback);
    // An empty content type accepts any.
    void downloadFile(const QUrl& url, const QString& contentType, const Callback& callback, const QString& filePath);

    // Every download in flight fails once (canceled) during the call.
    void stopDownloading();

private:
    QNetworkAccessManager* m_manager;
    QString m_cacheDirectory;
    // Why the cache directory cannot be used, for the log; empty when it can.
    QString m_refusal;
    std::unique_ptr<UrlFactory> m_urlFactory;
    std::unique_ptr<Network::RequestHandlersSet> m_requestHandlers;
};

} // namespace Internal
} // namespace ImplantCatalog

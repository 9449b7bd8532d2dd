#pragma once

#include "ImplantCatalogExport.h"

#include <QHash>
#include <QObject>
#include <QString>
#include <QUrl>

#include <functional>
#include <map>
#include <memory>
#include <set>
#include <utility>
#include <vector>

class QNetworkAccessManager;
class QTemporaryDir;

namespace ImplantCatalog {

class Manufacturer;

namespace Internal {
class ImplantsLibraryClient;
class ManufacturerLoader;
} // namespace Internal

// The local copy of the implant library that plannings need: product-line documents, group previews and implant
// meshes in the folder "Implants" of the cache directory. A product line is downloaded (or its stored document
// reused), read on a worker thread into a catalogue tree and handed to every waiting caller; each read product
// line has its previews and meshes fetched in advance. Previews and meshes are queued, limited in number, served
// newest request first and never downloaded twice at once; every file is written under a ".tmp" name and renamed
// when complete. A product-line document that changed on the service replaces the stored one and throws away
// that manufacturer's previews and meshes. loadingStarted() and loadingFinished(has_errors) bound each busy
// period.
//
// Every folder of the cache is checked before it is used (Core::PathProvider::makePrivateDirectory), and a refused
// one is never used: a refused "Implants" folder makes the controller work without its cache, downloading into a
// private temporary folder that goes with it (nothing is kept for later runs, nothing read from the refused
// folder), which it logs once; a refused folder below it fails the requests that need it.
//
// Ids and names become file names, so only identifier texts (lower-case 8-4-4-4-12) are taken as manufacturer
// and implant ids and only single file-name components as product line names; anything else is refused through
// the error callback.
//
// Threads: the thread that created it, which needs a running event loop; every callback runs there, later than
// the call that registered it.
class IMPLANTCATALOG_EXPORT ImplantsLibraryController : public QObject
{
    Q_OBJECT

public:
    using ManufacturerCallback = std::function<void(std::shared_ptr<Manufacturer>)>;
    using ErrorCallback = std::function<void(const QString&)>;
    using FileCallback = std::function<void(const QString&)>;
    using ManufacturerCallbacks = std::vector<std::pair<ManufacturerCallback, ErrorCallback>>;
    using FileCallbacks = std::vector<std::pair<FileCallback, ErrorCallback>>;
    using DownloadOperation = void (Internal::ImplantsLibraryClient::*)(
        const QUrl&, const QString&, const std::function<void(const QString&, bool)>&);

    // One queued preview or mesh. Two are the same file when path, implant id and operation are equal.
    struct FileData
    {
        QUrl url;
        QString filePath;
        QString implantId;
        DownloadOperation download = nullptr;
        QString errorMessage;

        bool isSameFile(const FileData& other) const;
    };

    ImplantsLibraryController(QNetworkAccessManager* manager, const QUrl& serverUrl, QObject* parent = nullptr);
    ~ImplantsLibraryController() override;

    // An address without a host means that there is no service: nothing is downloaded then, which is logged once.
    void setImplantsLibraryServerUrl(const QUrl& serverUrl);

    // Refreshes the stored product line from the service, then fetches its previews and meshes; nothing without a
    // service.
    void startCaching(const QString& manufacturerId, const QString& productLineName);
    // Exactly one of the callbacks is called later, once. Without force a stored document is read, unless the
    // manufacturer's last download failed. Without a service whatever would need a download is refused.
    void loadManufacturerProductLine(const QString& manufacturerId, const QString& productLineName,
                                     const ManufacturerCallback& callback, const ErrorCallback& errorCallback,
                                     bool forceDownload);
    // Exactly one of the callbacks is called later, once, unless caching stops while the file is still queued.
    // Empty ids are a broken precondition (the process aborts).
    void loadImplantPreview(const QUrl& url, const QString& manufacturerId, const QString& implantId,
                            const FileCallback& callback, const ErrorCallback& errorCallback);
    void loadImplantMesh(const QUrl& url, const QString& manufacturerId, const QString& implantId,
                         const FileCallback& callback, const ErrorCallback& errorCallback);

    // Drops the queued files and their callbacks; running downloads and reads still complete.
    void stopCaching();
    // Deletes ".tmp" files at every depth below the cache root, only while nothing is being processed.
    void removeTemporaryFiles();

    bool isLoadingFinished() const;
    bool isFileDownloading(const QString& filePath) const;

    // The error text of a request refused because no service is configured (not translated: it is logged).
    static QString getNoServiceErrorText();

signals:
    void loadingStarted();
    void loadingFinished(bool has_errors);

private:
    void loadFile(const QUrl& url, const QString& manufacturerId, const QString& implantId, bool preview,
                  const FileCallback& callback, const ErrorCallback& errorCallback);
    void loadManufacturerFromFile(const QString& manufacturerId, const QString& documentPath);
    void completeManufacturerReading(const std::shared_ptr<Internal::ManufacturerLoader>& loader,
                                     const ManufacturerCallbacks& callbacks, QObject* watcher);
    void loadManufacturerContent(const std::shared_ptr<Manufacturer>& manufacturer);
    void loadImplantRelatedFile(FileData&& file, const FileCallback& callback, const ErrorCallback& errorCallback);
    void loadNextFile();
    void completeManufacturerLoading(const QString& manufacturerId, const QString& documentPath,
                                     const QString& temporaryPath, const QString& errorText);
    void completeFileLoading(const FileData& file, const QString& result, bool success);
    // Ends a busy period when nothing is left; aborts when the bookkeeping is broken.
    void checkState();
    void refuseLater(const ErrorCallback& errorCallback, const QString& text);
    static void logMissingService();

    QString m_cacheRoot;
    int m_processingCount = 0;
    int m_manufacturerDownloadCount = 0;
    bool m_hasErrors = false;
    std::vector<FileData> m_scheduledFiles;
    std::set<QString> m_downloadingFiles;
    std::set<QObject*> m_readingWatchers;
    std::map<QString, FileCallbacks> m_fileCallbacks;
    std::map<QString, std::map<QString, ManufacturerCallbacks>> m_manufacturerCallbacks;
    QHash<QString, QString> m_manufacturerErrors;
    // Where this run keeps its downloads when the cache was refused; destroyed after the client.
    std::unique_ptr<QTemporaryDir> m_withoutCache;
    std::unique_ptr<Internal::ImplantsLibraryClient> m_client;
    int m_parallelLimit = 1;
    bool m_hasService = false;
};

} // namespace ImplantCatalog

/*
 * Downloads manufacturer documents, previews and meshes, stores them in a cache folder and answers
 * requests through callbacks. A product line is read from its stored document or downloaded first;
 * the document is parsed on a pool thread, and back in the controller's thread the files it links
 * to are queued. Queued files are served up to a parallel limit. The processing count, the set of
 * running downloads and the reading watchers together tell when a round is over, which
 * checkState() tests after each completed step, so counts and sets must be brought up to date
 * before it is called.
 */
#include "ImplantCatalog/ImplantsLibraryController.h"

#include "Core/Invokator.h"
#include "Core/PathProvider.h"
#include "ImplantCatalog/ImplantData.h"
#include "ImplantCatalog/ImplantsGroup.h"
#include "ImplantCatalog/Internal/FileComparison.h"
#include "ImplantCatalog/Internal/ImplantsLibraryClient.h"
#include "ImplantCatalog/Internal/ManufacturerLoader.h"
#include "ImplantCatalog/Manufacturer.h"
#include "ImplantCatalog/ProductLine.h"
#include "ImplantCatalog/Settings.h"
#include "Logger/Log.h"
#include "ProjectSchema/Uuid.h"
#include "Utilities/FileNames.h"
#include "Utilities/RunnableFunction.h"

#include "Utilities/ThreadSanitizer.h"
#include <QDir>
#include <QFile>

#include <QFileInfo>
#include <QFutureInterface>
#include <QFutureWatcher>
#include <QTemporaryDir>
#include <QThreadPool>

#include <algorithm>

namespace ImplantCatalog {

namespace {

const char* const ClassName = "ImplantsLibraryController";
const int DefaultParallelDownloadingLimit = 10;
// Larger documents are never compared; they always replace the stored one.
const qint64 MaxComparedDocumentSize = 104857600;

const QString PreviewErrorMessage = QStringLiteral("Can't load implant preview.");
const QString MeshErrorMessage = QStringLiteral("Can't load implant.");
const QString FileSystemErrorMessage = QStringLiteral("Can't perform file system operation.");
const QString NoServiceErrorMessage = QStringLiteral("No implant library service is configured.");

// An address without a host names no service: the sample flavours run without one.
bool namesService(const QUrl& serverUrl)
{
    return !serverUrl.host().isEmpty();
}

// The absolute path with the platform's separators, created when missing and kept to the user; empty when it
// cannot be used.
QString ensurePathExists(const QString& path,
                         Core::PathProvider::Narrowing narrowing = Core::PathProvider::Narrowing::FoldersOnly)
{
    // A relative path is taken from the user's home directory; an absolute one stays as it is.
    const QString absolute = QDir(QDir::homePath()).absoluteFilePath(path);
    Core::PathProvider::Refusal refusal;
    if (!Core::PathProvider::makePrivateDirectory(absolute, narrowing, &refusal)) {
        LOGGER_WARN(ClassName, "cannot create directory for implants cache! " << refusal.describe() << '.');
        return QString();
    }
    return QDir::toNativeSeparators(QDir(absolute).absolutePath());
}

QString getImplantsDataPath(const QString& cacheRoot, const QString& manufacturerId)
{
    // Previews and meshes of a manufacturer share this folder, whatever their product line; the
    // product line documents lie one level above it.
    return cacheRoot + QDir::separator() + manufacturerId + QDir::separator() + QStringLiteral("data");
}

// Ids become folder and file names: only the canonical text an identifier writes of itself is taken.
bool isIdentifierText(const QString& text)
{
    // The text is parsed and written out again, and the two must match. A spelling with braces or
    // capitals is therefore refused, which gives an identifier one file name and keeps path
    // separators out.
    const std::string utf8 = text.toUtf8().toStdString();
    const vantorel::Uuid id(utf8);
    return id.IsValid() && id.GetValue() == utf8;
}

} // namespace

bool ImplantsLibraryController::FileData::isSameFile(const FileData& other) const
{
    // The link and the error message do not count: the same target, implant and kind of download
    // mean the same file, even when it is asked for with another link.
    return filePath == other.filePath && implantId == other.implantId && download == other.download;
}

ImplantsLibraryController::ImplantsLibraryController(QNetworkAccessManager* manager, const QUrl& serverUrl,
                                                     QObject* parent)
    : QObject(parent)
{
    const QString root = QDir(Core::PathProvider::getCacheDirectoryPath(QStringLiteral("Implants"))).absolutePath();
    // What the user's plannings use shows in the cache: files that earlier runs left wider are narrowed too.
    m_cacheRoot = ensurePathExists(root, Core::PathProvider::Narrowing::ContentsToo);
    if (m_cacheRoot.isEmpty()) {
        // The change of an implant needs its files on disk: they go to a folder of this run's own (mkdtemp makes it
        // the user's alone), removed at its end.
        m_withoutCache = std::make_unique<QTemporaryDir>();
        // If this folder cannot be made either, the root stays empty and later load requests are
        // answered through their error callbacks.
        if (m_withoutCache->isValid())
            m_cacheRoot = QDir::toNativeSeparators(m_withoutCache->path());
        LOGGER_WARN(ClassName, "the implants cache is not used: downloads go to "
                                   << (m_cacheRoot.isEmpty() ? QStringLiteral("no folder") : m_cacheRoot)
                                   << " and are not kept.");
    }
    // The client receives the cache root here, so the root has to be settled before.
    m_client = std::make_unique<Internal::ImplantsLibraryClient>(manager, m_cacheRoot, serverUrl);
    // At least one: with a limit of zero loadNextFile() would start nothing and the queue would
    // never empty.
    m_parallelLimit = std::max(1, Settings::getParallelDownloadingLimit(DefaultParallelDownloadingLimit));
    m_hasService = namesService(serverUrl);
    if (!m_hasService)
        logMissingService();
}

ImplantsLibraryController::~ImplantsLibraryController() = default;

void ImplantsLibraryController::setImplantsLibraryServerUrl(const QUrl& serverUrl)
{
    m_client->setServerUrl(serverUrl);
    const bool hadService = m_hasService;
    m_hasService = namesService(serverUrl);
    // Logged when the service goes away, not at each change between two addresses that both lack a
    // host.
    if (hadService && !m_hasService)
        logMissingService();
}

QString ImplantsLibraryController::getNoServiceErrorText()
{
    return NoServiceErrorMessage;
}

void ImplantsLibraryController::logMissingService()
{
    LOGGER_INFO(ClassName, "no implant library service is configured: the stored library is used as it is.");
}

void ImplantsLibraryController::startCaching(const QString& manufacturerId, const QString& productLineName)
{
    // Nothing to refresh from; the change of an implant still reads what is stored.
    if (!m_hasService)
        return;
    // The forced download also refreshes a document that is already stored. No callbacks are
    // needed, since reading the document afterwards queues its files by itself.
    loadManufacturerProductLine(manufacturerId, productLineName, ManufacturerCallback(), ErrorCallback(), true);
}

void ImplantsLibraryController::loadManufacturerProductLine(const QString& manufacturerId,
                                                            const QString& productLineName,
                                                            const ManufacturerCallback& callback,
                                                            const ErrorCallback& errorCallback, bool forceDownload)
{
    // A request made while nothing runs opens a new round with a clean flag; one that joins a
    // running round keeps the errors gathered so far.
    if (isLoadingFinished())
        m_hasErrors = false;
    LOGGER_INFO(ClassName,
                "loading implants manufacturer: " << manufacturerId << ", product line: " << productLineName);
    // The checks that follow run before a callback is stored or a counter raised, so a refused
    // request leaves the current round untouched.
    if (manufacturerId.isEmpty()) {
        LOGGER_WARN(ClassName, "invalied (empty) manufacturer id!");
        refuseLater(errorCallback, QString());
        return;
    }
    if (productLineName.isEmpty()) {
        LOGGER_WARN(ClassName, "invalied (empty) product line name!");
        refuseLater(errorCallback, QString());
        return;
    }
    if (!isIdentifierText(manufacturerId) || !Utilities::FileNames::isSafeComponent(productLineName)) {
        LOGGER_WARN(ClassName, "refused manufacturer id or product line name that cannot name a cache file.");
        refuseLater(errorCallback, QString());
        return;
    }

    const QString manufacturerPath =
        m_cacheRoot.isEmpty() ? QString() : ensurePathExists(m_cacheRoot + QDir::separator() + manufacturerId);
    if (manufacturerPath.isEmpty()) {
        refuseLater(errorCallback, QString());
        return;
    }
    const QString documentPath = manufacturerPath + QDir::separator() + productLineName + QStringLiteral(".json");
    // The download goes to a file beside the document, which stays in place until the new one has
    // fully arrived.
    const QString temporaryPath = documentPath + QStringLiteral(".tmp");

    // The stored document serves when no refresh is forced and the manufacturer has no recorded
    // error. Errors are kept by manufacturer, so a failed product line also sends requests for its
    // other lines to the server until a download succeeds.
    const bool readsStored =
        !forceDownload && QFile::exists(documentPath) && !m_manufacturerErrors.contains(manufacturerId);
    // Without a service a request can still be answered from disk or by a download of the same
    // document that is already under way.
    if (!m_hasService && !readsStored && m_downloadingFiles.count(documentPath) == 0) {
        refuseLater(errorCallback, NoServiceErrorMessage);
        return;
    }

    // Stored even when both callbacks are empty: without an entry for the path,
    // loadManufacturerFromFile() returns before reading the document. A second request during the
    // download just adds itself here and is answered together with the first.
    m_manufacturerCallbacks[documentPath][productLineName].emplace_back(callback, errorCallback);
    if (m_downloadingFiles.count(documentPath) > 0)
        return;
    if (readsStored) {
        loadManufacturerFromFile(manufacturerId, documentPath);
        return;
    }

    // Tested before the counters rise, because afterwards isLoadingFinished() would be false and
    // the start would go unannounced.
    if (isLoadingFinished())
        emit loadingStarted();
    ++m_processingCount;
    ++m_manufacturerDownloadCount;
    m_downloadingFiles.insert(documentPath);
    m_client->downloadManufacturerProductLine(
        temporaryPath, manufacturerId, productLineName,
        [this, manufacturerId, documentPath, temporaryPath](const QString& result, bool success) {
            --m_manufacturerDownloadCount;
            // The path is freed before completion, since error callbacks run from there may ask
            // for the same document again. Were it still listed, they would wait for a download
            // that has already ended.
            m_downloadingFiles.erase(documentPath);
            completeManufacturerLoading(manufacturerId, documentPath, temporaryPath, success ? QString() : result);
        });
}

void ImplantsLibraryController::completeManufacturerLoading(const QString& manufacturerId, const QString& documentPath,
                                                            const QString& temporaryPath, const QString& errorText)
{
    if (!errorText.isEmpty()) {
        // The remembered text does two things: loadManufacturerFromFile() below passes it to the
        // waiting error callbacks, and the next request tries the server again.
        m_manufacturerErrors.insert(manufacturerId, errorText);
        if (QFile::exists(documentPath)) {
            LOGGER_INFO(ClassName, "cannot load manufacturer " << manufacturerId << " with error: " << errorText);
            LOGGER_INFO(ClassName, "previously stored manufacturer file was found and will be used in offline mode.");
        } else {
            m_hasErrors = true;
        }
        QFile::remove(temporaryPath);
    } else {
        m_manufacturerErrors.remove(manufacturerId);
        // An unchanged document keeps the previews and meshes fetched for it. Otherwise the
        // manufacturer's data folder is emptied, as its files belong to the older state, and the
        // new document takes the place of the old.
        if (QFile::exists(temporaryPath) && QFile::exists(documentPath) &&
            Internal::haveEqualBytes(temporaryPath, documentPath, MaxComparedDocumentSize)) {
            QFile::remove(temporaryPath);
        } else {
            const QString dataPath = getImplantsDataPath(m_cacheRoot, manufacturerId);
            // Only a folder of the cache's own is emptied: the removal would follow a link there.
            if (!ensurePathExists(dataPath).isEmpty())
                QDir(dataPath).removeRecursively();
            // QFile::rename() does not overwrite, so the old document has to go first.
            QFile::remove(documentPath);
            if (!QFile::rename(temporaryPath, documentPath))
                LOGGER_WARN(ClassName,
                            "cannot rename file: \"" << temporaryPath << "\" to file: \"" << documentPath << "\"");
        }
    }
    ensurePathExists(getImplantsDataPath(m_cacheRoot, manufacturerId));
    loadManufacturerFromFile(manufacturerId, documentPath);
    // Lowered after the reading has registered its watcher. At zero checkState() then still finds
    // the watcher and does not end the round before the document is parsed.
    --m_processingCount;
    checkState();
}

void ImplantsLibraryController::loadManufacturerFromFile(const QString& manufacturerId, const QString& documentPath)
{
    const auto entry = m_manufacturerCallbacks.find(documentPath);
    if (entry == m_manufacturerCallbacks.end())
        return;
    // Taken out first: callbacks of a failed manufacturer may register new requests for this path.
    std::map<QString, ManufacturerCallbacks> productLines = std::move(entry->second);
    m_manufacturerCallbacks.erase(entry);

    // With a recorded error the document is not read; the error callbacks get the text and the
    // loop goes on.
    const QString errorText = m_manufacturerErrors.value(manufacturerId);
    for (auto& productLine : productLines) {
        if (!errorText.isEmpty()) {
            for (const auto& callbacks : productLine.second)
                if (callbacks.second)
                    callbacks.second(errorText);
            continue;
        }
        auto loader =
            std::make_shared<Internal::ManufacturerLoader>(documentPath, manufacturerId, productLine.first, nullptr);
        auto* watcher = new QFutureWatcher<void>(this);
        m_readingWatchers.insert(watcher);
        // Connected before setFuture(), so the end of a very short reading cannot be missed. The
        // queued connection runs the completion from the event loop of the controller's thread.
        connect(
            watcher, &QFutureWatcherBase::finished, this,
            [this, loader, callbacks = std::move(productLine.second), watcher] {
                completeManufacturerReading(loader, callbacks, watcher);
            },
            Qt::QueuedConnection);
        QFutureInterface<void> reading;
        reading.reportStarted();
        watcher->setFuture(reading.future());
        // The pool's task tells the thread sanitizer itself that it starts after it was made.
        QThreadPool::globalInstance()->start(new Utilities::RunnableFunction([loader, reading]() mutable {
            loader->load();
            // Comes before reportFinished(): from that call on, the controller's thread may use
            // the loader, and the worker no longer touches it.
            Utilities::markHandOver(loader.get());
            reading.reportFinished();
        }));
    }
}

void ImplantsLibraryController::completeManufacturerReading(const std::shared_ptr<Internal::ManufacturerLoader>& loader,
                                                            const ManufacturerCallbacks& callbacks, QObject* watcher)
{
    Utilities::takeHandOver(loader.get());
    const std::shared_ptr<Manufacturer> manufacturer = loader->getManufacturer();
    if (manufacturer) {
        // Queued before the callbacks run, so a still waiting file that a callback asks for moves
        // to the end of the queue and is served ahead of the others.
        loadManufacturerContent(manufacturer);
        for (const auto& pair : callbacks)
            if (pair.first)
                pair.first(manufacturer);
    } else {
        // No manufacturer means that the document could not be turned into one; the callbacks then
        // get an empty text.
        m_hasErrors = true;
        for (const auto& pair : callbacks)
            if (pair.second)
                pair.second(QString());
    }
    // Kept until the callbacks are done, because the registered watcher stops checkState() from
    // ending the round while they run.
    m_readingWatchers.erase(watcher);
    // This runs inside the watcher's own signal, so the watcher must not be deleted directly.
    watcher->deleteLater();
    checkState();
}

void ImplantsLibraryController::loadManufacturerContent(const std::shared_ptr<Manufacturer>& manufacturer)
{
    const std::shared_ptr<ProductLine> productLine = manufacturer->getProductLine();
    if (!productLine)
        return;
    for (const auto& group : productLine->getImplantsGroups()) {
        const auto& implants = group->getImplants();
        // The first implant's preview stands for the group, while meshes are fetched for each
        // implant with a link. Two groups of five fully linked implants give two previews and ten
        // meshes. The callbacks are empty, as the files are merely brought into the cache.
        if (!implants.empty() && !implants.front()->getPreviewFileUrl().isEmpty())
            loadImplantPreview(implants.front()->getPreviewFileUrl(), manufacturer->getId(),
                               QString::fromStdString(implants.front()->getImplantLibraryModel().Id.GetValue()),
                               FileCallback(), ErrorCallback());
        for (const auto& implant : implants)
            if (!implant->getMeshFileUrl().isEmpty())
                loadImplantMesh(implant->getMeshFileUrl(), manufacturer->getId(),
                                QString::fromStdString(implant->getImplantLibraryModel().Id.GetValue()), FileCallback(),
                                ErrorCallback());
    }
}

void ImplantsLibraryController::loadImplantPreview(const QUrl& url, const QString& manufacturerId,
                                                   const QString& implantId, const FileCallback& callback,
                                                   const ErrorCallback& errorCallback)
{
    loadFile(url, manufacturerId, implantId, true, callback, errorCallback);
}

void ImplantsLibraryController::loadImplantMesh(const QUrl& url, const QString& manufacturerId,
                                                const QString& implantId, const FileCallback& callback,
                                                const ErrorCallback& errorCallback)
{
    loadFile(url, manufacturerId, implantId, false, callback, errorCallback);
}

void ImplantsLibraryController::loadFile(const QUrl& url, const QString& manufacturerId, const QString& implantId,
                                         bool preview, const FileCallback& callback, const ErrorCallback& errorCallback)
{
    // An empty id is a broken invariant of the caller and ends the process; an id that is not in
    // canonical form is refused further down through the error callback.
    if (manufacturerId.isEmpty()) {
        if (preview)
            LOGGER_FATAL_ABORT(ClassName, "invalied (empty) manufacturer id for preview loading!");
        LOGGER_FATAL_ABORT(ClassName, "invalied (empty) manufacturer id for mesh loading!");
    }
    if (implantId.isEmpty()) {
        if (preview)
            LOGGER_FATAL_ABORT(ClassName, "invalied (empty) implant id for preview loading!");
        LOGGER_FATAL_ABORT(ClassName, "invalied (empty) implant id for mesh loading!");
    }
    if (preview)
        LOGGER_DEBUG(ClassName, "loading implant preview image for implant: " << implantId);
    else
        LOGGER_DEBUG(ClassName, "loading implant mesh for implant: " << implantId);

    const QString& errorMessage = preview ? PreviewErrorMessage : MeshErrorMessage;
    if (!isIdentifierText(manufacturerId) || !isIdentifierText(implantId)) {
        LOGGER_WARN(ClassName, "refused manufacturer or implant id that cannot name a cache file.");
        refuseLater(errorCallback, errorMessage);
        return;
    }

    // Checked for each file: what is found there is taken as the implant's, and a download is written there.
    const QString dataPath =
        m_cacheRoot.isEmpty() ? QString() : ensurePathExists(getImplantsDataPath(m_cacheRoot, manufacturerId));
    if (dataPath.isEmpty()) {
        refuseLater(errorCallback, errorMessage);
        return;
    }

    FileData file;
    file.url = url;
    // This path is also the key for the waiting callbacks and the running downloads. The endings
    // differ, so a preview and a mesh of one implant are handled independently.
    file.filePath =
        dataPath + QDir::separator() + implantId + (preview ? QStringLiteral(".png") : QStringLiteral(".wqm"));
    file.implantId = implantId;
    // The client's method travels with the file, so loadNextFile() can start either kind without
    // telling them apart.
    file.download = preview ? &Internal::ImplantsLibraryClient::downloadImplantPreview
                            : &Internal::ImplantsLibraryClient::downloadImplantMesh;
    file.errorMessage = errorMessage;
    loadImplantRelatedFile(std::move(file), callback, errorCallback);
}

void ImplantsLibraryController::loadImplantRelatedFile(FileData&& file, const FileCallback& callback,
                                                       const ErrorCallback& errorCallback)
{
    if (isLoadingFinished())
        emit loadingStarted();
    // Stored before the test for a running download, whose completion then answers this request
    // too. A request without callbacks leaves no entry, as nobody waits for it.
    if (callback || errorCallback)
        m_fileCallbacks[file.filePath].emplace_back(callback, errorCallback);
    if (m_downloadingFiles.count(file.filePath) > 0)
        return;

    // A file already waiting was counted when it was first queued. With the limit reached, asking
    // for A, B and A again leaves the queue B, A and a count of two.
    const auto earlier = std::find_if(m_scheduledFiles.begin(), m_scheduledFiles.end(),
                                      [&file](const FileData& scheduled) { return scheduled.isSameFile(file); });
    // Asked again while queued: it moves to the end, which is served first.
    if (earlier != m_scheduledFiles.end())
        m_scheduledFiles.erase(earlier);
    else
        ++m_processingCount;
    m_scheduledFiles.push_back(std::move(file));
    loadNextFile();
}

void ImplantsLibraryController::loadNextFile()
{
    // Running document downloads take up places as well: with a limit of ten, two documents and
    // eight files leave none free. Files already on disk also wait here, since this test comes
    // first.
    if (m_scheduledFiles.empty() || static_cast<int>(m_downloadingFiles.size()) >= m_parallelLimit)
        return;
    FileData file = std::move(m_scheduledFiles.back());
    m_scheduledFiles.pop_back();

    if (QFile::exists(file.filePath)) {
        // Later, so that a burst of cached files keeps a flat call depth.
        Core::Invokator::invokeInCurrentThread([this, file] { completeFileLoading(file, QString(), true); }, this);
        return;
    }
    // Entered before the client is called, so the path is already listed when the download reports
    // back.
    m_downloadingFiles.insert(file.filePath);
    const QString temporaryPath = file.filePath + QStringLiteral(".tmp");
    (m_client.get()->*file.download)(file.url, temporaryPath, [this, file](const QString& result, bool success) {
        // Taken out before completion: if this was the last file, checkState() would find a zero
        // count beside a running download and abort.
        m_downloadingFiles.erase(file.filePath);
        completeFileLoading(file, result, success);
    });
}

void ImplantsLibraryController::completeFileLoading(const FileData& file, const QString& result, bool success)
{
    QString errorMessage = file.errorMessage;
    // A file found on disk arrives here with an empty result and needs no renaming. Should it have
    // vanished meanwhile, the renaming fails and the callbacks get the file system error.
    if (success && !QFile::exists(file.filePath) && !QFile::rename(result, file.filePath)) {
        LOGGER_WARN(ClassName, "cannot rename file: \"" << result << "\" to file: \"" << file.filePath << "\"");
        success = false;
        errorMessage = FileSystemErrorMessage;
    } else if (!success) {
        m_hasErrors = true;
    }

    const auto entry = m_fileCallbacks.find(file.filePath);
    if (entry != m_fileCallbacks.end()) {
        // The callbacks leave the map before they run, because one of them may ask for the same
        // file again and so add a new entry under this path.
        const FileCallbacks callbacks = std::move(entry->second);
        m_fileCallbacks.erase(entry);
        for (const auto& pair : callbacks) {
            if (success && pair.first)
                pair.first(file.filePath);
            else if (!success && pair.second)
                pair.second(errorMessage);
        }
    }
    // Lowered after the callbacks, so files they ask for join the running round instead of opening
    // another.
    --m_processingCount;
    checkState();
    // Fills the place that became free; this call keeps the queue moving until it is empty.
    loadNextFile();
}

void ImplantsLibraryController::checkState()
{
    // Files or documents are still under way, so the consistency checks below do not apply yet.
    if (m_processingCount > 0)
        return;
    if (m_processingCount < 0)
        LOGGER_FATAL_ABORT(ClassName, "invalid (negative) processing files count!");
    if (!m_downloadingFiles.empty())
        LOGGER_FATAL_ABORT(ClassName, "all files are processed but downloading files list is not empty!");
    if (!m_scheduledFiles.empty())
        LOGGER_FATAL_ABORT(ClassName, "all files are processed but list of scheduled files is not empty!");
    if (!m_fileCallbacks.empty())
        LOGGER_FATAL_ABORT(ClassName, "all files are processed but some file loading callbacks was not removed!");
    if (!m_manufacturerCallbacks.empty())
        LOGGER_FATAL_ABORT(ClassName,
                           "all files are processed but some manufacturer loading callbacks was not removed!");
    // Document readings are not part of the processing count. The last
    // completeManufacturerReading() comes back here and announces the end.
    if (m_manufacturerDownloadCount > 0 || !m_readingWatchers.empty())
        return;
    if (m_hasErrors)
        LOGGER_WARN(ClassName, "caching finished with errors.");
    else
        LOGGER_INFO(ClassName, "caching finished successfully.");
    emit loadingFinished(m_hasErrors);
}

void ImplantsLibraryController::stopCaching()
{
    if (!m_scheduledFiles.empty())
        LOGGER_INFO(ClassName, "caching stopped.");
    // The callbacks of waiting files are dropped without being called; left in the map they would
    // trip the check in checkState().
    for (const FileData& file : m_scheduledFiles)
        m_fileCallbacks.erase(file.filePath);
    // Takes off just the waiting files: of seven counted with five in the queue, two remain and
    // finish as usual.
    m_processingCount -= static_cast<int>(m_scheduledFiles.size());
    m_scheduledFiles.clear();
    checkState();
}

void ImplantsLibraryController::removeTemporaryFiles()
{
    // Covers an empty root too, which names no folder.
    if (!QFileInfo(m_cacheRoot).isDir())
        return;
    // A running download may be writing one of these files, so nothing is removed until the count
    // is zero.
    if (m_processingCount > 0) {
        LOGGER_WARN(ClassName, "scheduled files list not empty so removing temporary files rejected!");
        return;
    }
    std::vector<QString> folders{m_cacheRoot};
    // Walks the folders with a list of its own instead of recursion. Names are listed before the
    // removal starts, so deleting files does not disturb the loop.
    while (!folders.empty()) {
        QDir folder(folders.back());
        folders.pop_back();
        for (const QString& name :
             folder.entryList({QStringLiteral("*.tmp")}, QDir::Files | QDir::Hidden | QDir::System))
            folder.remove(name);
        // Real folders only: a link could lead out of the cache.
        for (const QString& name :
             folder.entryList(QDir::Dirs | QDir::Hidden | QDir::NoDotAndDotDot | QDir::NoSymLinks))
            folders.push_back(folder.filePath(name));
    }
}

bool ImplantsLibraryController::isLoadingFinished() const
{
    // The processing count alone is not enough: a stored document being read is known by its
    // watcher and is not counted.
    return m_processingCount == 0 && m_manufacturerDownloadCount == 0 && m_scheduledFiles.empty() &&
           m_readingWatchers.empty();
}

bool ImplantsLibraryController::isFileDownloading(const QString& filePath) const
{
    return m_downloadingFiles.count(filePath) > 0;
}

void ImplantsLibraryController::refuseLater(const ErrorCallback& errorCallback, const QString& text)
{
    if (!errorCallback)
        return;
    // Answered after the current call has returned, so a caller meets a refusal the same way as a
    // failed download and not in the middle of its own request.
    Core::Invokator::invokeInCurrentThread([errorCallback, text] { errorCallback(text); }, this);
}

} // namespace ImplantCatalog

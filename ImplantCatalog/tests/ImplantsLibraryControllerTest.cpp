/*
 * Drives an ImplantsLibraryController against a loopback HTTP service and a temporary cache
 * folder, and checks what reaches the disk, the service, the callbacks, the log and the two
 * loading signals. The fixture publishes a three-implant product line and points the global cache
 * path at its own folder before a test makes its controller. A request returns at once and its
 * result arrives through the event loop, so tests record results in Outcome objects and pump
 * events until the controller reports the end of a busy period. Request counts on the service tell
 * a download from a cache read, and spies on the signals tell how many busy periods there were.
 * Cases without a finish signal are waited for through the callback count.
 */
#include "ImplantCatalog/ImplantsLibraryController.h"

#include "Core/PathProvider.h"
#include "ImplantCatalog/ImplantsGroup.h"
#include "ImplantCatalog/Manufacturer.h"
#include "ImplantCatalog/ProductLine.h"
#include "ImplantCatalog/Settings.h"
#include "ImplantCatalog/tests/ProductLineDocuments.h"
#include "testsupport/EventLoop.h"
#include "testsupport/FileModes.h"
#include "testsupport/LogCapture4cplus.h"
#include "testsupport/TempDir.h"
#include "testsupport/service/LoopbackService.h"
#include "testsupport/service/ServiceSettings.h"
#include "testsupport/wqm/WqmFileWriter.h"
#include "testsupport/wqm/WqmShapeEncoder.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QNetworkAccessManager>
#include <QSignalSpy>

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace {

using ImplantCatalog::ImplantsLibraryController;
using ImplantCatalog::Manufacturer;
using TestSupport::LoopbackService;
using TestSupport::ServiceFault;
using namespace ImplantCatalogTest;

// Serves as the name inside the document, the name under which the service publishes it and the
// stem of the stored file name, so a literal "Alpha.json" elsewhere has to follow a change here.
const QString ProductLineName = QStringLiteral("Alpha");

// What one request reported.
struct Outcome
{
    // Success and error callbacks both count here, so a value of 1 means that exactly one of the
    // two ran, and ran once.
    int calls = 0;
    bool failed = false;
    // Holds the file path after a successful file request and the error message after a failure.
    // Read it together with failed, because some failures report an empty text.
    QString text;
    std::shared_ptr<Manufacturer> manufacturer;

    // The callbacks made here capture this, so an Outcome must stay where it is and outlive the
    // request. The tests therefore keep it as a local and wait for the reply before it goes out of
    // scope.
    ImplantsLibraryController::ManufacturerCallback manufacturerCallback()
    {
        return [this](std::shared_ptr<Manufacturer> loaded) {
            ++calls;
            manufacturer = std::move(loaded);
        };
    }
    ImplantsLibraryController::FileCallback fileCallback()
    {
        return [this](const QString& path) {
            ++calls;
            text = path;
        };
    }
    ImplantsLibraryController::ErrorCallback errorCallback()
    {
        return [this](const QString& error) {
            ++calls;
            failed = true;
            text = error;
        };
    }
};

// The red channel is n * 20, which gives implants 1, 2 and 3 the values 20, 40 and 60, so their
// previews differ. QColor takes channels up to 255, which limits n to 12.
QByteArray pngBytes(int n)
{
    QImage image(8, 8, QImage::Format_RGB32);
    image.fill(QColor(n * 20, 100, 200));
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

// Takes no implant number: all published meshes have the same content, so a test can compare any
// downloaded mesh with a fresh call of this function. That needs the encoder to give the same
// bytes for the same tetrahedron.
QByteArray wqmBytes()
{
    const auto encoded = TestSupport::Wqm::EncodeClosedMesh(TestSupport::Wqm::Tetrahedron());
    return QByteArray::fromStdString(
        TestSupport::Wqm::File(TestSupport::Wqm::MeshChunk(encoded.coding), "implant-library"));
}

// Creates missing parent folders and replaces an existing file. The ASSERT needs a void function
// and on failure leaves just this helper, so the calling test goes on. The bytes are flushed when
// the QFile is destroyed at the end.
void writeFile(const QString& path, const QByteArray& bytes)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(bytes);
}

class ImplantsLibraryControllerTest : public testing::Test
{
protected:
    // The initializers run in the order the members are declared, so the temporary folder and the
    // service already exist when the settings are made from the service. The cache path is
    // process-wide and has to be set before a controller is created, which is why the tests do
    // that themselves later.
    ImplantsLibraryControllerTest() : settings(service), manager(TestSupport::createTestAccessManager())
    {
        Core::PathProvider::setCacheDirectoryPath(cacheDirectory());
        publish(3);
    }
    // The controller goes first, while the network manager it was given as a raw pointer and the
    // cache path still exist. Clearing the path afterwards keeps this test's folder from leaking
    // into the next test through the global setting.
    ~ImplantsLibraryControllerTest() override
    {
        controller.reset();
        Core::PathProvider::setCacheDirectoryPath(QString());
    }

    QString cacheDirectory() const { return QString::fromStdString(folder.file("cache").string()); }
    QString cacheRoot() const { return cacheDirectory() + QStringLiteral("/Implants"); }
    // The product line's document lies directly in the manufacturer's folder, beside the data
    // folder and not in it. A refresh can therefore empty the data folder without touching the
    // document.
    QString documentPath() const
    {
        return cacheRoot() + QLatin1Char('/') + ManufacturerId + QLatin1Char('/') + ProductLineName + ".json";
    }
    QString dataPath() const { return cacheRoot() + QLatin1Char('/') + ManufacturerId + QStringLiteral("/data"); }
    // Cached files are named after the implant's id, not after the last part of their link:
    // preview 1 is served as /p/1.png but stored as the id of implant 1 plus .png.
    QString previewPath(int n) const { return dataPath() + QLatin1Char('/') + implantId(n) + ".png"; }
    QString meshPath(int n) const { return dataPath() + QLatin1Char('/') + implantId(n) + ".wqm"; }
    // The same path is used to publish a file, to build the link in the document and to count
    // requests, so these two helpers keep the three in step.
    static QString previewServicePath(int n) { return QStringLiteral("/p/%1.png").arg(n); }
    static QString meshServicePath(int n) { return QStringLiteral("/m/%1.wqm").arg(n); }

    // A product line of implants 1 to count in one group (implant 1 first), each with its preview and mesh on the
    // service.
    QByteArray productLineBytes(int count)
    {
        QJsonArray implants;
        for (int n = 1; n <= count; ++n) {
            QJsonObject one = implant(n);
            // Gives the implants different lengths, 9, 10 and 11 for a count of three.
            one.insert("CatalogLength", 8.0 + n);
            // The links are absolute and carry the loopback service's own address, so following
            // them ends up in the request record that the tests count.
            one.insert("CloudWqmFile", service.fileUrl(meshServicePath(n)).toString());
            one.insert("CloudPreviewFile", service.fileUrl(previewServicePath(n)).toString());
            implants.append(one);
        }
        return bytes(document(ProductLineName, implants));
    }

    // Publishes the files before the document that links to them. A later call replaces the
    // document, but files of implants above the new count stay on the service.
    void publish(int count)
    {
        for (int n = 1; n <= count; ++n) {
            service.setFile(previewServicePath(n), pngBytes(n), "image/png");
            service.setFile(meshServicePath(n), wqmBytes());
        }
        service.setProductLine(ManufacturerId, ProductLineName, productLineBytes(count));
    }

    // A controller left from before has to be reset by the test first: the assignment builds the
    // new one while the old one is still alive. The spies attach after construction, so signals
    // sent by the constructor would not be counted.
    void createController(int parallelLimit = 10)
    {
        ImplantCatalog::Settings::setParallelDownloadingLimit(parallelLimit);
        controller = std::make_unique<ImplantsLibraryController>(manager.get(), service.url());
        started = std::make_unique<QSignalSpy>(controller.get(), &ImplantsLibraryController::loadingStarted);
        finished = std::make_unique<QSignalSpy>(controller.get(), &ImplantsLibraryController::loadingFinished);
    }

    // Waits for the end of the next busy period, then lets the event loop run once more.
    bool waitForFinished(int count = -1)
    {
        // By default the target is one more than the signals seen so far: with 1 recorded it waits
        // for 2. It must therefore be called before the awaited signal has arrived, or it waits
        // for a further one until the event loop gives up.
        const int expected = count < 0 ? finished->count() + 1 : count;
        const bool done = TestSupport::runEventLoopUntil([this, expected] { return finished->count() >= expected; });
        // The extra pass delivers whatever is still queued. A surplus finish signal then makes the
        // count exceed the expected value, and the equality below turns it into a failure.
        QCoreApplication::processEvents();
        return done && finished->count() == expected && controller->isLoadingFinished();
    }

    // The first argument of loadingFinished is the error flag of that busy period. At least one
    // signal must have been recorded, since last() on an empty spy is not allowed.
    bool lastFinishedWithErrors() const { return finished->last().at(0).toBool(); }

    // Caches the product line with all its files and starts the counts afresh.
    void cacheEverything()
    {
        controller->startCaching(ManufacturerId, ProductLineName);
        // These assertions leave this helper and not the test that called it, so a failed
        // preparation is reported here and the test still runs on.
        ASSERT_TRUE(waitForFinished());
        ASSERT_FALSE(lastFinishedWithErrors());
        ASSERT_TRUE(QFile::exists(documentPath()));
        ASSERT_TRUE(QFile::exists(meshPath(3)));
        // From here on the service's counts start at zero, so a 1 in a later check means one
        // request made after the cache was filled.
        service.clearRecord();
        started->clear();
        finished->clear();
    }

    // Counts previews and meshes together. The request for the product line document belongs to
    // another group and is not included.
    int fileRequests() const { return static_cast<int>(service.getRequests("files").size()); }

    // The order of these members matters in both directions: the settings need the service when
    // they are made, and on destruction the network manager, the settings and the service go
    // before the folder that holds the cache.
    TestSupport::TempDir folder{"vek-implant-cache"};
    LoopbackService service;
    TestSupport::ServiceSettings settings;
    std::unique_ptr<QNetworkAccessManager> manager;
    std::unique_ptr<ImplantsLibraryController> controller;
    std::unique_ptr<QSignalSpy> started;
    std::unique_ptr<QSignalSpy> finished;
};

TEST_F(ImplantsLibraryControllerTest, CachingFetchesTheProductLineOnePreviewPerGroupAndEveryMesh)
{
    createController();
    controller->startCaching(ManufacturerId, ProductLineName);
    // Checked before the event loop runs, so the start signal has to be sent inside startCaching
    // itself. The same check after the wait shows that the files that follow belong to the same
    // busy period.
    EXPECT_EQ(1, started->count());
    ASSERT_TRUE(waitForFinished());
    EXPECT_FALSE(lastFinishedWithErrors());
    EXPECT_EQ(1, started->count());

    EXPECT_EQ(1, service.getCount("/Api/Implants"));
    EXPECT_EQ(1, service.getCount(previewServicePath(1)));
    // The three implants share one group and the preview of its first implant stands for the
    // group, so implant 2 gets its mesh but no preview.
    EXPECT_EQ(0, service.getCount(previewServicePath(2)));
    for (int n = 1; n <= 3; ++n) {
        EXPECT_EQ(1, service.getCount(meshServicePath(n)));
        // A file that cannot be opened yields an empty array, which differs from the mesh bytes,
        // so a missing file shows up as a failed comparison.
        EXPECT_EQ(wqmBytes(), [&] {
            QFile file(meshPath(n));
            return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
        }());
    }
    EXPECT_TRUE(QFile::exists(previewPath(1)));
    // Downloads are written under a .tmp name first, and none of these may remain once the busy
    // period has ended.
    EXPECT_TRUE(QDir(dataPath()).entryList({"*.tmp"}, QDir::Files).isEmpty());
}

// The cache shows what the user's plannings hold: under the usual umask its folders and every downloaded file are
// the user's alone, and a cache that an earlier run left wider is narrowed when the controller is made.
TEST_F(ImplantsLibraryControllerTest, TheCacheIsTheUsersAloneAndAWiderOneIsNarrowed)
{
    // Under this umask a plain create would give folders 0755 and files 0644, readable by others.
    // Narrower modes found below must come from the controller and not from the environment of the
    // test run.
    const TestSupport::ScopedUmask umask(022);
    const std::filesystem::path cache = folder.file("cache");
    createController();
    cacheEverything();
    EXPECT_EQ(std::vector<std::string>(), TestSupport::openToOthers(cache));
    EXPECT_EQ(0600, TestSupport::modeOf(QFile::encodeName(meshPath(3)).toStdString()));

    // The old controller has to be gone before the modes are widened, because the narrowing under
    // test belongs to the making of a new one.
    controller.reset();
    for (const QString& path : {cacheDirectory(), cacheRoot(), QFileInfo(documentPath()).absolutePath(), dataPath()})
        TestSupport::setModeOf(QFile::encodeName(path).toStdString(), 0755);
    for (const QString& path : {documentPath(), previewPath(1), meshPath(1), meshPath(2), meshPath(3)})
        TestSupport::setModeOf(QFile::encodeName(path).toStdString(), 0644);
    // No event loop runs between this and the check, so the narrowing has to be complete when the
    // constructor returns.
    createController();
    EXPECT_EQ(std::vector<std::string>(), TestSupport::openToOthers(cache));
}

TEST_F(ImplantsLibraryControllerTest, CallersDuringOneDownloadShareOneReadWhileCallersDuringReadsGetTheirOwn)
{
    createController();
    // The delay keeps the document's download open while the second request is made, so the two
    // callers really overlap.
    service.injectFault("implants", ServiceFault::delay(200));
    TestSupport::LogCapture4cplus log;
    Outcome first;
    Outcome second;
    controller->loadManufacturerProductLine(ManufacturerId, ProductLineName, first.manufacturerCallback(),
                                            first.errorCallback(), false);
    controller->loadManufacturerProductLine(ManufacturerId, ProductLineName, second.manufacturerCallback(),
                                            second.errorCallback(), false);
    // The controller knows a running download by its path with native separators, so the query has
    // to be converted the same way.
    EXPECT_TRUE(controller->isFileDownloading(QDir::toNativeSeparators(documentPath())));
    ASSERT_TRUE(waitForFinished());
    EXPECT_EQ(1, service.getCount("/Api/Implants"));
    // Two callers, one download and one parse: both then receive the same shared Manufacturer
    // object, which the pointer comparison below confirms. A caller that changed it would change
    // it for the other one too.
    EXPECT_EQ(1u, log.find("ManufacturerLoader: loading manufacturer: ").size());
    ASSERT_EQ(1, first.calls);
    ASSERT_EQ(1, second.calls);
    ASSERT_TRUE(first.manufacturer);
    EXPECT_EQ(first.manufacturer, second.manufacturer);

    // Stored now: each caller starts its own read, and the busy period has no start signal.
    started->clear();
    Outcome third;
    Outcome fourth;
    controller->loadManufacturerProductLine(ManufacturerId, ProductLineName, third.manufacturerCallback(),
                                            third.errorCallback(), false);
    controller->loadManufacturerProductLine(ManufacturerId, ProductLineName, fourth.manufacturerCallback(),
                                            fourth.errorCallback(), false);
    // Even a stored document is read asynchronously, so no callback may run before the request
    // returns. Callers can rely on finishing their own setup first.
    EXPECT_EQ(0, third.calls);
    ASSERT_TRUE(waitForFinished());
    // Still the one request from the first half, since the record was not cleared: the stored
    // document is read without asking the service.
    EXPECT_EQ(1, service.getCount("/Api/Implants"));
    ASSERT_TRUE(third.manufacturer);
    ASSERT_TRUE(fourth.manufacturer);
    // Different pointers show that the document was parsed once per caller, unlike the shared
    // result of a common download.
    EXPECT_NE(third.manufacturer, fourth.manufacturer);
    EXPECT_EQ(0, started->count());
}

TEST_F(ImplantsLibraryControllerTest, OfflineRefreshKeepsTheStoredDocumentUntilAPlainRequestFails)
{
    createController();
    cacheEverything();
    const QString offline = QStringLiteral("http://127.0.0.1:1");
    // Nothing answers at this loopback port, so requests fail quickly and leave no trace in the
    // record of the test's own service.
    controller->setImplantsLibraryServerUrl(QUrl(offline));

    TestSupport::LogCapture4cplus log;
    controller->startCaching(ManufacturerId, ProductLineName);
    ASSERT_TRUE(waitForFinished());
    // A refresh that fails while a stored document exists does not count as an error: the stored
    // one is used and the busy period ends normally. The failure is visible in the log.
    EXPECT_FALSE(lastFinishedWithErrors());
    EXPECT_TRUE(log.contains("ImplantsLibraryController: cannot load manufacturer " + std::string(ManufacturerId) +
                             " with error: "));
    EXPECT_TRUE(log.contains("ImplantsLibraryController: previously stored manufacturer file was found and will be "
                             "used in offline mode."));
    EXPECT_FALSE(QFile::exists(documentPath() + ".tmp"));
    EXPECT_TRUE(QFile::exists(documentPath()));
    EXPECT_TRUE(QFile::exists(meshPath(1)));

    started->clear();
    // The document is still on disk, yet after the failed refresh a plain request tries the
    // download again, as the start signal shows. This time the failure reaches the caller instead
    // of being covered by the stored copy.
    Outcome plain;
    controller->loadManufacturerProductLine(ManufacturerId, ProductLineName, plain.manufacturerCallback(),
                                            plain.errorCallback(), false);
    EXPECT_EQ(1, started->count());
    ASSERT_TRUE(waitForFinished());
    ASSERT_EQ(1, plain.calls);
    EXPECT_TRUE(plain.failed);
    EXPECT_FALSE(plain.text.isEmpty());
    EXPECT_TRUE(log.contains("with error: " + plain.text.toStdString()));

    // Back online, the next request reads the service's document again.
    controller->setImplantsLibraryServerUrl(service.url());
    Outcome online;
    controller->loadManufacturerProductLine(ManufacturerId, ProductLineName, online.manufacturerCallback(),
                                            online.errorCallback(), false);
    ASSERT_TRUE(waitForFinished());
    EXPECT_TRUE(online.manufacturer);
    // The record was cleared after the cache was filled and the offline attempts went elsewhere,
    // so this single request is the one made after the server address was restored.
    EXPECT_EQ(1, service.getCount("/Api/Implants"));
}

TEST_F(ImplantsLibraryControllerTest, RefreshKeepsTheDataOfAnUnchangedDocumentAndDropsItOtherwise)
{
    createController();
    cacheEverything();
    // The marker belongs to no implant and no download would bring it back. Its presence therefore
    // tells whether the data folder was kept or emptied.
    const QString marker = dataPath() + "/marker";
    writeFile(marker, "kept");

    controller->startCaching(ManufacturerId, ProductLineName);
    ASSERT_TRUE(waitForFinished());
    EXPECT_TRUE(QFile::exists(marker));
    // The document is asked for once to compare it with the stored one. As it is the same, no
    // preview or mesh is requested again.
    EXPECT_EQ(1, service.getCount("/Api/Implants"));
    EXPECT_EQ(0, fileRequests());
    EXPECT_FALSE(QFile::exists(documentPath() + ".tmp"));

    // The same implants, but the manufacturer's name changed.
    const QByteArray changed = productLineBytes(3).replace("\"Maker\"", "\"Makers\"");
    service.clearRecord();
    service.setProductLine(ManufacturerId, ProductLineName, changed);
    controller->startCaching(ManufacturerId, ProductLineName);
    ASSERT_TRUE(waitForFinished());
    EXPECT_FALSE(QFile::exists(marker));
    // The counts were cleared before the change, so a 1 here means that the file was downloaded
    // anew after the data folder had been emptied.
    EXPECT_EQ(1, service.getCount(previewServicePath(1)));
    EXPECT_EQ(1, service.getCount(meshServicePath(3)));
    EXPECT_TRUE(QFile::exists(meshPath(3)));
    QFile stored(documentPath());
    ASSERT_TRUE(stored.open(QIODevice::ReadOnly));
    // The stored document matches the service's bytes exactly, so it is kept as received and not
    // written out again from parsed data.
    EXPECT_EQ(changed, stored.readAll());
}

TEST_F(ImplantsLibraryControllerTest, CachedPreviewCostsNoRequestButStillMakesABusyPeriod)
{
    createController();
    writeFile(previewPath(1), pngBytes(1));
    Outcome preview;
    controller->loadImplantPreview(service.fileUrl(previewServicePath(1)), ManufacturerId, implantId(1),
                                   preview.fileCallback(), preview.errorCallback());
    // A cached preview is also reported later and not from inside the call. Unlike the read of a
    // stored document, it does send the start signal, although nothing is downloaded.
    EXPECT_EQ(0, preview.calls);
    EXPECT_EQ(1, started->count());
    ASSERT_TRUE(waitForFinished());
    ASSERT_EQ(1, preview.calls);
    EXPECT_FALSE(preview.failed);
    EXPECT_EQ(QDir::toNativeSeparators(previewPath(1)), preview.text);
    EXPECT_EQ(0, fileRequests());
}

TEST_F(ImplantsLibraryControllerTest, WithALimitOfOneTheNewestQueuedFileGoesFirstAndEachOnlyOnce)
{
    createController(1);
    QDir().mkpath(dataPath());
    // The delayed mesh holds the one download slot while the previews below are queued, which
    // makes their order observable.
    service.injectFault("files", ServiceFault::delay(200));
    Outcome blocker;
    controller->loadImplantMesh(service.fileUrl(meshServicePath(1)), ManufacturerId, implantId(1),
                                blocker.fileCallback(), blocker.errorCallback());
    // Four entries let index n stand for implant n. The array stays in place until the wait is
    // over, as the callbacks point into it.
    Outcome previews[4];
    for (int n = 1; n <= 3; ++n)
        controller->loadImplantPreview(service.fileUrl(previewServicePath(n)), ManufacturerId, implantId(n),
                                       previews[n].fileCallback(), previews[n].errorCallback());
    // Asks again for a preview that is already queued. It adds no second download but moves the
    // file to the newest place, and both callers are called when it arrives.
    Outcome again;
    controller->loadImplantPreview(service.fileUrl(previewServicePath(1)), ManufacturerId, implantId(1),
                                   again.fileCallback(), again.errorCallback());
    ASSERT_TRUE(waitForFinished());
    EXPECT_EQ(1, started->count());
    EXPECT_EQ(1, service.getMaxInFlight("files"));

    std::vector<QString> order;
    for (const auto& request : service.getRequests("files"))
        order.push_back(request.path);
    // Mesh 1 was already running. The queue then held previews 1, 2, 3, and the repeated request
    // turned it into 2, 3, 1; taken from the newest end, that gives 1, 3, 2.
    EXPECT_EQ(
        (std::vector<QString>{meshServicePath(1), previewServicePath(1), previewServicePath(3), previewServicePath(2)}),
        order);
    for (int n = 1; n <= 3; ++n) {
        EXPECT_EQ(1, previews[n].calls);
        EXPECT_EQ(QDir::toNativeSeparators(previewPath(n)), previews[n].text);
    }
    EXPECT_EQ(1, again.calls);
    EXPECT_EQ(QDir::toNativeSeparators(previewPath(1)), again.text);
}

TEST_F(ImplantsLibraryControllerTest, WithALimitOfOneNothingStartsWhileTheProductLineDownloads)
{
    createController(1);
    service.injectFault("implants", ServiceFault::delay(300));
    controller->startCaching(ManufacturerId, ProductLineName);
    // Empty callbacks are allowed for callers that want the file cached and no report.
    controller->loadImplantPreview(service.fileUrl(previewServicePath(2)), ManufacturerId, implantId(2), {}, {});
    // Waits for the moment when the service has received the document request but still holds back
    // its reply. With the single slot taken, the preview must not have been asked for yet.
    ASSERT_TRUE(TestSupport::runEventLoopUntil([this] { return service.getCount("/Api/Implants") == 1; }));
    EXPECT_EQ(0, service.getCount(previewServicePath(2)));
    ASSERT_TRUE(waitForFinished());
    // Caching takes the preview of the group's first implant, so a request for preview 2 can only
    // come from the explicit call above.
    EXPECT_EQ(1, service.getCount(previewServicePath(2)));
    EXPECT_EQ(1, service.getMaxInFlight("files"));
    EXPECT_EQ(1, started->count());
}

TEST_F(ImplantsLibraryControllerTest, StopCachingDropsQueuedCallbacksWhileRunningDownloadsReport)
{
    createController(1);
    QDir().mkpath(dataPath());
    service.injectFault("files", ServiceFault::delay(300));
    Outcome running;
    controller->loadImplantMesh(service.fileUrl(meshServicePath(1)), ManufacturerId, implantId(1),
                                running.fileCallback(), running.errorCallback());
    Outcome queued;
    controller->loadImplantMesh(service.fileUrl(meshServicePath(2)), ManufacturerId, implantId(2),
                                queued.fileCallback(), queued.errorCallback());
    TestSupport::LogCapture4cplus log;
    controller->stopCaching();
    EXPECT_TRUE(log.contains("ImplantsLibraryController: caching stopped."));
    // Stopping does not end the busy period while a download is running: the finish signal comes
    // when that download has reported.
    EXPECT_EQ(0, finished->count());
    ASSERT_TRUE(waitForFinished());
    EXPECT_EQ(1, running.calls);
    EXPECT_FALSE(running.failed);
    // The dropped request gets neither a success nor an error call, so a caller must not wait for
    // an answer after stopCaching.
    EXPECT_EQ(0, queued.calls);
    EXPECT_EQ(0, service.getCount(meshServicePath(2)));

    // An idle controller still ends its (empty) busy period.
    controller->stopCaching();
    // The signal is sent from inside the call, as no event loop runs between. The count goes from
    // 1 to 2 although nothing was in progress.
    EXPECT_EQ(2, finished->count());
}

TEST_F(ImplantsLibraryControllerTest, TemporaryFilesGoAtEveryDepthOnlyWhenNothingIsProcessed)
{
    createController(1);
    const QString outside = QString::fromStdString(folder.file("outside").string());
    writeFile(outside + "/keep.tmp", "outside");
    QDir().mkpath(cacheRoot());
    // The link leads to a folder with a .tmp file outside the cache. The cleanup goes down into
    // subfolders but must not follow this link, or it would delete files that are not its own.
    ASSERT_TRUE(QFile::link(outside, cacheRoot() + "/link"));
    // Covers the cache root, a manufacturer folder and a data folder, and the upper-case .TMP
    // shows that the suffix is matched without regard to case. The kept list has a file named just
    // tmp, without a dot, which is not a match.
    const QStringList temporary = {cacheRoot() + "/a.tmp", cacheRoot() + "/m/b.TMP", dataPath() + "/c.wqm.tmp"};
    const QStringList kept = {cacheRoot() + "/a.json", dataPath() + "/c.wqm", dataPath() + "/tmp"};
    for (const QString& path : temporary + kept)
        writeFile(path, "x");

    // Keeps one file in progress during the first cleanup. A running download may be writing to a
    // .tmp file, so the whole cleanup is refused then and not just put off for that file.
    service.injectFault("files", ServiceFault::delay(200));
    controller->loadImplantMesh(service.fileUrl(meshServicePath(1)), ManufacturerId, implantId(1), {}, {});
    TestSupport::LogCapture4cplus log;
    controller->removeTemporaryFiles();
    EXPECT_TRUE(log.contains(
        "ImplantsLibraryController: scheduled files list not empty so removing temporary files rejected!"));
    for (const QString& path : temporary)
        EXPECT_TRUE(QFile::exists(path)) << path.toStdString();
    ASSERT_TRUE(waitForFinished());

    // The refused call is not remembered: the files were still there until this second call, made
    // when the controller is idle.
    controller->removeTemporaryFiles();
    for (const QString& path : temporary)
        EXPECT_FALSE(QFile::exists(path)) << path.toStdString();
    for (const QString& path : kept)
        EXPECT_TRUE(QFile::exists(path)) << path.toStdString();
    EXPECT_TRUE(QFile::exists(outside + "/keep.tmp"));
}

TEST_F(ImplantsLibraryControllerTest, FailuresReachTheErrorCallbacksAndMarkTheBusyPeriod)
{
    createController();
    Outcome unknown;
    // This product line is not published, so the service answers with an error whose code ends up
    // at the end of the text passed to the callback.
    controller->loadManufacturerProductLine(ManufacturerId, QStringLiteral("Omega"), unknown.manufacturerCallback(),
                                            unknown.errorCallback(), false);
    ASSERT_TRUE(waitForFinished());
    EXPECT_TRUE(lastFinishedWithErrors());
    ASSERT_EQ(1, unknown.calls);
    EXPECT_TRUE(unknown.text.endsWith(": ProductLineDoesNotExist")) << unknown.text.toStdString();
    EXPECT_FALSE(QFile::exists(cacheRoot() + QLatin1Char('/') + ManufacturerId + "/Omega.json.tmp"));

    // A stored document that cannot be read (of a manufacturer without a failed download): an empty text.
    const QString otherId = QStringLiteral("7b1d3a52-3f0c-4c7e-9a4e-1d2b3c4d5e6f");
    writeFile(cacheRoot() + QLatin1Char('/') + otherId + "/Alpha.json", "{ broken");
    Outcome broken;
    controller->loadManufacturerProductLine(otherId, ProductLineName, broken.manufacturerCallback(),
                                            broken.errorCallback(), false);
    ASSERT_TRUE(waitForFinished());
    EXPECT_TRUE(lastFinishedWithErrors());
    ASSERT_EQ(1, broken.calls);
    EXPECT_TRUE(broken.failed);
    EXPECT_TRUE(broken.text.isEmpty());

    Outcome mesh;
    // The service has no file at this path. The caller gets a fixed message and no details, and
    // nothing may remain under the mesh's final name, since its presence there would pass for a
    // cached mesh later.
    controller->loadImplantMesh(service.fileUrl("/m/none.wqm"), ManufacturerId, implantId(7), mesh.fileCallback(),
                                mesh.errorCallback());
    ASSERT_TRUE(waitForFinished());
    EXPECT_TRUE(lastFinishedWithErrors());
    EXPECT_EQ("Can't load implant.", mesh.text);
    EXPECT_FALSE(QFile::exists(meshPath(7)));
}

TEST_F(ImplantsLibraryControllerTest, UnsafeIdsAndLinksNeverTouchAnythingOutsideTheCache)
{
    createController();
    // Lies where a manufacturer id of "../x" leads: from the Implants folder one step up and into
    // x. A path built from that id without a check would land in this folder.
    const QString sentinel = cacheDirectory() + "/x/sentinel";
    writeFile(sentinel, "keep");
    const QString braced = QLatin1Char('{') + ManufacturerId + QLatin1Char('}');
    // An empty implantId selects the product line request and a filled one the preview request.
    // The rows with a bad id use a link that works, and the row with the local link uses good ids,
    // so each refusal has one cause.
    const struct
    {
        const char* name;
        QString manufacturerId;
        QString productLine;
        QString implantId;
        QUrl url;
        QString error;
    } cases[] = {
        {"manufacturer id leaving the cache", "../x", ProductLineName, QString(), {}, QString()},
        {"manufacturer id in braces", braced, ProductLineName, QString(), {}, QString()},
        {"product line name with a slash", ManufacturerId, "a/b", QString(), {}, QString()},
        {"product line name of dots", ManufacturerId, "..", QString(), {}, QString()},
        {"implant id that is no identifier", ManufacturerId, QString(), "../../x/sentinel",
         service.fileUrl(previewServicePath(1)), "Can't load implant preview."},
        {"manufacturer id of a preview leaving the cache", "../x", QString(), implantId(1),
         service.fileUrl(previewServicePath(1)), "Can't load implant preview."},
        {"local preview link", ManufacturerId, QString(), implantId(1), QUrl::fromLocalFile(sentinel),
         "Can't load implant preview."},
    };
    for (const auto& row : cases) {
        SCOPED_TRACE(row.name);
        Outcome outcome;
        if (row.implantId.isEmpty())
            controller->loadManufacturerProductLine(row.manufacturerId, row.productLine, outcome.manufacturerCallback(),
                                                    outcome.errorCallback(), false);
        else
            controller->loadImplantPreview(row.url, row.manufacturerId, row.implantId, outcome.fileCallback(),
                                           outcome.errorCallback());
        EXPECT_EQ(0, outcome.calls);
        // Waits for the callback and not for a finish signal, because a request refused for its
        // ids has no busy period. The extra event pass afterwards would bring a second call to
        // light.
        ASSERT_TRUE(TestSupport::runEventLoopUntil([&outcome] { return outcome.calls > 0; }));
        QCoreApplication::processEvents();
        EXPECT_EQ(1, outcome.calls);
        EXPECT_TRUE(outcome.failed);
        EXPECT_EQ(row.error, outcome.text);
        ASSERT_TRUE(TestSupport::runEventLoopUntil([this] { return controller->isLoadingFinished(); }));
    }
    // Refusals happen before any network access, so neither the document nor a file was asked for
    // in any row.
    EXPECT_TRUE(service.getRequests().empty());
    QFile file(sentinel);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ("keep", file.readAll());
    EXPECT_FALSE(QFile::exists(cacheDirectory() + "/x/sentinel.png"));
    // Only the local link got as far as a download, and so the only busy period.
    EXPECT_EQ(1, started->count());
}

TEST_F(ImplantsLibraryControllerTest, EmptyIdsAreRefusedLaterWithoutCounting)
{
    createController();
    // The second row has a valid manufacturer id, so it gets past the first check and reaches the
    // one for the product line name.
    const struct
    {
        QString manufacturerId;
        QString productLine;
        const char* log;
    } cases[] = {{QString(), QString(), "ImplantsLibraryController: invalied (empty) manufacturer id!"},
                 {ManufacturerId, QString(), "ImplantsLibraryController: invalied (empty) product line name!"}};
    for (const auto& row : cases) {
        TestSupport::LogCapture4cplus log;
        Outcome outcome;
        controller->loadManufacturerProductLine(row.manufacturerId, row.productLine, outcome.manufacturerCallback(),
                                                outcome.errorCallback(), false);
        // The refusal is delivered through the event loop but is not counted as work, so the
        // controller stays idle while the error callback is still pending.
        EXPECT_TRUE(controller->isLoadingFinished());
        EXPECT_EQ(0, outcome.calls);
        EXPECT_TRUE(log.contains(row.log));
        ASSERT_TRUE(TestSupport::runEventLoopUntil([&outcome] { return outcome.calls > 0; }));
        EXPECT_TRUE(outcome.failed);
        EXPECT_TRUE(outcome.text.isEmpty());
        // Caching with the same empty values has no callback to fail. The signal counts after the
        // loop show that it does not open or close a busy period either.
        controller->startCaching(row.manufacturerId, row.productLine);
    }
    QCoreApplication::processEvents();
    EXPECT_EQ(0, started->count());
    EXPECT_EQ(0, finished->count());
}

// A refused cache folder was used anyway: the product line and the meshes were read from where a link led and
// downloaded into another user's folder. Refused, the cache is done without: the library still works from a
// temporary folder of its own, gone with the controller, and the plant and what it leads to stay as they were.
TEST_F(ImplantsLibraryControllerTest, ARefusedCacheFolderIsDoneWithoutAndLeftAlone)
{
    const std::filesystem::path root = QFile::encodeName(cacheRoot()).toStdString();
    // Another user's folder holding a product line of the same name with the mesh of implant 1, where a link leads.
    const std::filesystem::path theirs = folder.file("theirs");
    const QString theirData = QString::fromStdString((theirs / ManufacturerId / "data").string());
    // This product line has one implant and the service's has three, so the number of implants
    // loaded later tells which of the two was read. The mesh text differs from the real mesh bytes
    // for the same reason.
    writeFile(QString::fromStdString((theirs / ManufacturerId).string()) + "/" + ProductLineName + ".json",
              productLineBytes(1));
    writeFile(theirData + "/" + implantId(1) + ".wqm", "their mesh");
    // Changes the top entry and then everything below it. The error_code forms end the walk on a
    // failure instead of throwing, and the iterator does not descend through symbolic links.
    const auto giveAway = [](const std::filesystem::path& top) {
        TestSupport::giveToAnotherUser(top);
        std::error_code error;
        for (auto entry = std::filesystem::recursive_directory_iterator(top, error);
             !error && entry != std::filesystem::recursive_directory_iterator(); entry.increment(error))
            TestSupport::giveToAnotherUser(entry->path());
    };
    giveAway(theirs);
    // needsRoot marks the rows that change ownership, which an ordinary user may not do. The
    // reason is the end of the log message expected for that plant.
    const struct
    {
        const char* name;
        bool needsRoot;
        std::function<void()> plant;
        const char* reason;
    } cases[] = {
        {"a link to another user's folder", true, [&] { std::filesystem::create_directory_symlink(theirs, root); },
         "is a symbolic link to a folder of another user"},
        {"a folder of another user", true,
         [&] {
             std::filesystem::create_directories(root);
             giveAway(root);
         },
         "belongs to another user"},
        {"a file of another user", true,
         [&] {
             writeFile(cacheRoot(), "their file");
             giveAway(root);
         },
         "is not a folder"},
        {"a file of the user's", false, [&] { writeFile(cacheRoot(), "a file where the cache folder belongs"); },
         "is not a folder"},
    };
    TestSupport::RootOnlyCases rootOnly;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        if (!rootOnly.mayRun(c.name, c.needsRoot))
            continue;
        // Removes what the previous row planted. For a symbolic link this deletes the link itself
        // and not the folder behind it, so the other user's folder survives for the next row.
        std::filesystem::remove_all(root);
        std::filesystem::create_directories(root.parent_path());
        c.plant();
        // Both states are taken after planting and before the controller exists, so the comparison
        // at the end covers its making, its work and its destruction.
        const auto plant = TestSupport::statesOf(root);
        const auto target = TestSupport::statesOf(theirs);
        service.clearRecord();
        TestSupport::LogCapture4cplus log;
        createController();
        EXPECT_TRUE(log.contains("ImplantsLibraryController: cannot create directory for implants cache! '" +
                                 root.string() + "' " + c.reason));
        // The refusal is noted once although the cache is needed by several requests, which is why
        // the log is searched before any request is made.
        EXPECT_EQ(1u, log.find("ImplantsLibraryController: the implants cache is not used").size());

        Outcome productLine;
        controller->loadManufacturerProductLine(ManufacturerId, ProductLineName, productLine.manufacturerCallback(),
                                                productLine.errorCallback(), false);
        ASSERT_TRUE(waitForFinished());
        EXPECT_FALSE(lastFinishedWithErrors());
        ASSERT_TRUE(productLine.manufacturer) << productLine.text.toStdString();
        // Three implants prove that the service was asked; the document behind the link would give
        // one.
        EXPECT_EQ(3u, productLine.manufacturer->getProductLine()->getImplantsGroups().front()->getImplants().size())
            << "the service's product line, not the one the link led to";
        EXPECT_EQ(1, service.getCount("/Api/Implants"));
        Outcome mesh;
        controller->loadImplantMesh(service.fileUrl(meshServicePath(1)), ManufacturerId, implantId(1),
                                    mesh.fileCallback(), mesh.errorCallback());
        ASSERT_TRUE(TestSupport::runEventLoopUntil([&mesh] { return mesh.calls > 0; }));
        ASSERT_FALSE(mesh.failed) << mesh.text.toStdString();
        // The file lies in the controller's own temporary folder. Callers must use the path they
        // are given and not work it out from the cache directory.
        EXPECT_FALSE(mesh.text.startsWith(cacheDirectory())) << mesh.text.toStdString();
        EXPECT_EQ(wqmBytes(), [&] {
            QFile file(mesh.text);
            return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
        }());
        ASSERT_TRUE(TestSupport::runEventLoopUntil([this] { return controller->isLoadingFinished(); }));

        // Destroying the controller removes its temporary folder, so paths handed out by callbacks
        // are valid only while it lives. It also leaves the slot free for the controller of the
        // next row.
        controller.reset();
        EXPECT_FALSE(QFileInfo::exists(mesh.text)) << "nothing is kept for later runs";
        EXPECT_EQ(TestSupport::statesOf(root), plant);
        EXPECT_EQ(TestSupport::statesOf(theirs), target);
    }
    // The rows that could run have been checked by now. Reporting the test as skipped keeps the
    // rows passed over from looking like successes.
    if (!rootOnly.passedOver().empty())
        GTEST_SKIP() << rootOnly.passedOver();
}

// A link at a manufacturer's data folder that leads to another user's folder: the meshes were read and written
// through it, and a refreshed product line emptied the folder it led to. Refused, it fails the files' requests and
// nothing of it is read, written or removed.
TEST_F(ImplantsLibraryControllerTest, ALinkBelowTheCacheFailsTheRequestsThatNeedItAndIsLeftAlone)
{
    const std::filesystem::path theirs = folder.file("theirs");
    const QString theirMesh = QString::fromStdString((theirs / (implantId(1).toStdString() + ".wqm")).string());
    writeFile(theirMesh, "their mesh");
    // Creates the manufacturer's folder and stops there, because the data folder itself has to be
    // the link.
    std::filesystem::create_directories(QFile::encodeName(QFileInfo(dataPath()).path()).toStdString());
    std::filesystem::create_directory_symlink(theirs, QFile::encodeName(dataPath()).toStdString());
    // The user's own link to a folder of the user's would be followed, and another user's link is removed when the
    // cache is narrowed: the plant is a link to another user's folder.
    if (!TestSupport::giveToAnotherUser(theirs) || !TestSupport::giveToAnotherUser(theirMesh.toStdString()))
        GTEST_SKIP() << "needs root to give a folder to another user";
    // Taken after the change of owner, so that change is not mistaken for something the controller
    // did.
    const auto target = TestSupport::statesOf(theirs);
    createController();

    // Caching has to come to an end even though its files have nowhere to go. The document is
    // still stored, as it lies beside the link and not behind it.
    controller->startCaching(ManufacturerId, ProductLineName);
    ASSERT_TRUE(waitForFinished());
    Outcome mesh;
    controller->loadImplantMesh(service.fileUrl(meshServicePath(1)), ManufacturerId, implantId(1), mesh.fileCallback(),
                                mesh.errorCallback());
    ASSERT_TRUE(TestSupport::runEventLoopUntil([&mesh] { return mesh.calls > 0; }));
    EXPECT_TRUE(mesh.failed);
    EXPECT_EQ("Can't load implant.", mesh.text);
    // The folder is checked before the service is asked, so a refused folder costs no download.
    EXPECT_EQ(0, fileRequests());
    EXPECT_TRUE(QFile::exists(documentPath()));
    EXPECT_EQ(TestSupport::statesOf(theirs), target);
}

TEST_F(ImplantsLibraryControllerTest, DocumentWithoutLinksMakesABusyPeriodWithoutStart)
{
    QJsonObject bare = implant(1);
    bare.remove("CloudWqmFile");
    bare.remove("CloudPreviewFile");
    // Stored before the controller is made, so the request reads it from disk. Without links there
    // is nothing to fetch afterwards, and the finish signal comes without a start signal before
    // it.
    writeFile(documentPath(), bytes(document(ProductLineName, QJsonArray{bare})));
    createController();
    Outcome outcome;
    controller->loadManufacturerProductLine(ManufacturerId, ProductLineName, outcome.manufacturerCallback(),
                                            outcome.errorCallback(), false);
    ASSERT_TRUE(waitForFinished());
    EXPECT_TRUE(outcome.manufacturer);
    EXPECT_EQ(0, started->count());
    EXPECT_TRUE(service.getRequests().empty());
}

// The sample flavours run without a library service: caching asks nothing and fails nothing, a stored product
// line is still read for a change, and one that would need a download is refused.
TEST_F(ImplantsLibraryControllerTest, WithoutAServiceNothingIsAskedAndOnlyStoredProductLinesAreRead)
{
    createController();
    cacheEverything();
    TestSupport::LogCapture4cplus log;
    // An address without a host counts as no service, just like an empty one. Setting such values
    // three times must give one note in the log, which is checked further down.
    for (const QUrl& none : {QUrl(), QUrl(QStringLiteral("https://")), QUrl()})
        controller->setImplantsLibraryServerUrl(none);

    controller->startCaching(ManufacturerId, ProductLineName);
    Outcome stored;
    controller->loadManufacturerProductLine(ManufacturerId, ProductLineName, stored.manufacturerCallback(),
                                            stored.errorCallback(), false);
    ASSERT_TRUE(waitForFinished());
    ASSERT_EQ(1, stored.calls);
    EXPECT_TRUE(stored.manufacturer);

    Outcome missing;
    controller->loadManufacturerProductLine(ManufacturerId, QStringLiteral("Beta"), missing.manufacturerCallback(),
                                            missing.errorCallback(), false);
    // A request that cannot be served without a service is refused through the callback and opens
    // no busy period, so there is no finish signal to wait for.
    ASSERT_TRUE(TestSupport::runEventLoopUntil([&missing] { return missing.calls > 0; }));
    EXPECT_TRUE(missing.failed);
    EXPECT_EQ(QStringLiteral("No implant library service is configured."), missing.text);

    QCoreApplication::processEvents();
    EXPECT_TRUE(service.getRequests().empty());
    EXPECT_EQ(0, started->count());
    // The caching request and the refused one leave no signal, so the single one belongs to the
    // stored product line.
    EXPECT_EQ(1, finished->count()) << "the read of the stored document";
    EXPECT_FALSE(lastFinishedWithErrors());
    EXPECT_TRUE(log.find("ImplantsLibraryClient: ").empty());
    const auto notes = log.find("ImplantsLibraryController: no implant library service is configured");
    ASSERT_EQ(1u, notes.size()) << "once";
    EXPECT_EQ(20000, notes.front().level);

    // A service again: caching refreshes from it.
    controller->setImplantsLibraryServerUrl(service.url());
    controller->startCaching(ManufacturerId, ProductLineName);
    ASSERT_TRUE(waitForFinished());
    // No request arrived while the service was unset, so this one comes from the caching just
    // started, which asks again although the document is stored.
    EXPECT_EQ(1, service.getCount("/Api/Implants"));
}

// An empty id in a file request ends the process, while an empty id in a product line request is
// reported to the error callback. The name ends in DeathTest so that GoogleTest runs it ahead of
// the other suites, and it uses no fixture.
TEST(ImplantsLibraryControllerDeathTest, EmptyImplantIdOfAPreviewAborts)
{
    TestSupport::TempDir folder("vek-implant-death");
    Core::PathProvider::setCacheDirectoryPath(QString::fromStdString(folder.path().string()));
    // Declared before the controller, so it is destroyed after it.
    QNetworkAccessManager manager;
    ImplantsLibraryController controller(&manager, QUrl("http://127.0.0.1:1"));
    // The statement runs in a child process, so the abort does not end the test run. The text is a
    // regular expression matched against the child's error output, which is why the parentheses
    // are escaped.
    EXPECT_DEATH(controller.loadImplantPreview(QUrl("https://files.example/1.png"), ManufacturerId, QString(), {}, {}),
                 "ImplantsLibraryController: invalied \\(empty\\) implant id for preview loading!");
    // The implant id is valid here, so the missing manufacturer id alone has to cause the abort.
    EXPECT_DEATH(controller.loadImplantMesh(QUrl("https://files.example/1.wqm"), QString(), implantId(1), {}, {}),
                 "ImplantsLibraryController: invalied \\(empty\\) manufacturer id for mesh loading!");
    Core::PathProvider::setCacheDirectoryPath(QString());
}

} // namespace

/*
 * Checks downloads into local files and uploads in chunks against a loopback service. A test
 * prepares the service, builds a handler, and passes it with its first request to startWatched,
 * whose Outcome counts the signals; finished then runs the event loop until one has come. Failures
 * fall into two kinds that callers must be able to tell apart: a network failure carries a reply
 * code, while a local file failure carries NoError and sets the handler's file error. The upload
 * tests make the first chunk's request themselves and leave it to the handler to ask the function
 * for the following ones.
 */
#include "NetworkTestHelpers.h"

#include "Network/ChunkedUploadRequestHandler.h"
#include "Network/FileRequestHandler.h"
#include "Network/OAuth2RequestFactory.h"

#include "Core/Progress.h"

#include "testsupport/EventLoop.h"
#include "testsupport/FileModes.h"
#include "testsupport/FileSizeLimit.h"
#include "testsupport/TempDir.h"
#include "testsupport/service/LoopbackService.h"
#include "testsupport/service/ServiceSettings.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QFile>
#include <QNetworkAccessManager>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <string>

using NetworkTest::Outcome;
using NetworkTest::startWatched;
using TestSupport::LoopbackService;
using TestSupport::ServiceFault;

namespace {

// With the chunk size below this makes two full chunks and a shorter one: 5000000 - 2 * 2097152 =
// 805696 bytes.
const int BlobSize = 5000000;
const qint64 ChunkSize = 2097152;

class TransferTest : public testing::Test
{
protected:
    TransferTest() : manager(TestSupport::createTestAccessManager())
    {
        // The service must accept the same token that the factory puts into its requests.
        service.acceptToken(QStringLiteral("t1"));
        factory.setAccessToken(QStringLiteral("t1"));
    }

    QNetworkRequest request(const QString& pathAndQuery) const
    {
        return factory.createNetworkRequest(QUrl(service.url().toString() + pathAndQuery));
    }

    QString path(const char* name) const { return QString::fromStdString(dir.file(name).string()); }

    // Waits for the first signal, up to a limit of 30000, and returns whether one came. The events
    // processed afterwards give a wrongly repeated signal the chance to arrive, which is what
    // makes the later checks for a count of 1 meaningful.
    static bool finished(const Outcome& outcome)
    {
        const bool done = TestSupport::runEventLoopUntil([&outcome] { return outcome.count() > 0; }, 30000);
        QCoreApplication::processEvents();
        return done;
    }

    // How many of the process's descriptors name the file: a handler that ended keeps none.
    static int descriptorsOf(const QString& filePath)
    {
        int count = 0;
        std::error_code error;
        // Uses the overloads that report through an error code, so a failed listing ends the loop
        // instead of throwing.
        for (std::filesystem::directory_iterator entry("/proc/self/fd", error), end; !error && entry != end;
             entry.increment(error)) {
            // A descriptor may be closed between the listing and this read. The link then reads as
            // an empty path, which matches no file name and adds 0; a match adds 1.
            std::error_code unreadable;
            count += std::filesystem::read_symlink(entry->path(), unreadable).string() == filePath.toStdString();
        }
        return count;
    }

    static QByteArray readFile(const QString& filePath)
    {
        QFile file(filePath);
        // The marker keeps a file that cannot be opened apart from an empty one.
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<unreadable>");
    }

    // Members are destroyed in reverse order, so the service outlives the access manager that
    // talks to it.
    LoopbackService service;
    std::unique_ptr<QNetworkAccessManager> manager;
    Network::OAuth2RequestFactory factory;
    TestSupport::TempDir dir;
};

// Records every progress value it is given.
class RecordingProgress : public Core::Progress
{
public:
    RecordingProgress() : Core::Progress(true) {}
    void setValue(qint64 value) override
    {
        // Kept before the base class sees it, so the list holds the values as the handler gave
        // them.
        values.push_back(value);
        Core::Progress::setValue(value);
    }
    std::vector<qint64> values;
};

} // namespace

TEST_F(TransferTest, FileDownloadArrivesIntactWithProgress)
{
    // The old file is ten bytes longer than the blob, so without truncation ten bytes of 'o' would
    // follow the downloaded content.
    const QByteArray blob = NetworkTest::generatedBytes(BlobSize);
    service.setBlob(QStringLiteral("b1"), blob);
    std::filesystem::create_directories(dir.file("x"));
    QFile old(path("blob"));
    ASSERT_TRUE(old.open(QIODevice::WriteOnly));
    old.write(QByteArray(BlobSize + 10, 'o')); // a longer old file is truncated
    old.close();

    auto progress = std::make_shared<RecordingProgress>();
    Network::FileRequestHandler handler(manager.get(), path("blob"), progress);
    auto outcome = startWatched(handler, {request(QStringLiteral("/Api/Blob/b1?caseId=o1")), Network::Request::Get});
    ASSERT_TRUE(finished(*outcome));
    ASSERT_EQ(outcome->completed, 1) << outcome->errorString.toStdString();
    EXPECT_EQ(outcome->count(), 1);
    // The handler is still in scope here, so the file must be closed when the transfer ends and
    // not first in the destructor.
    EXPECT_EQ(descriptorsOf(path("blob")), 0);
    EXPECT_EQ(handler.getFilePath(), path("blob"));
    EXPECT_TRUE(readFile(path("blob")) == blob);
    ASSERT_FALSE(progress->values.empty());
    // Equal neighbours pass; a value that falls back does not.
    EXPECT_TRUE(std::is_sorted(progress->values.begin(), progress->values.end()));
    EXPECT_EQ(progress->values.back(), BlobSize);
    EXPECT_EQ(progress->getTotal(), BlobSize);
}

// Downloads land in the program's caches: under the usual umask a new file is its owner's alone, and one that was
// wider is narrowed.
TEST_F(TransferTest, ADownloadedFileIsItsOwnersAlone)
{
    // Under this mask a plainly created file would get 0666 & ~022 = 0644, so the 0600 expected
    // below has to come from the handler.
    const TestSupport::ScopedUmask umask(022);
    service.setBlob(QStringLiteral("b1"), "bytes");
    std::ofstream(dir.file("earlier")) << "earlier bytes";
    TestSupport::setModeOf(dir.file("earlier"), 0644);
    // The first name does not exist yet, the second is the file made above with mode 0644.
    for (const char* name : {"new", "earlier"}) {
        SCOPED_TRACE(name);
        Network::FileRequestHandler handler(manager.get(), path(name), nullptr);
        auto outcome =
            startWatched(handler, {request(QStringLiteral("/Api/Blob/b1?caseId=o1")), Network::Request::Get});
        ASSERT_TRUE(finished(*outcome));
        ASSERT_EQ(outcome->completed, 1) << outcome->errorString.toStdString();
        EXPECT_EQ(QByteArray("bytes"), readFile(path(name)));
        EXPECT_EQ(0600, TestSupport::modeOf(dir.file(name)));
    }
}

TEST_F(TransferTest, CancellingADownloadFailsOnce)
{
    service.setBlob(QStringLiteral("b1"), NetworkTest::generatedBytes(BlobSize));
    // Holds the reply back, so that the cancellation comes before the download can finish.
    service.injectFault(QStringLiteral("approval"), ServiceFault::delay(300));
    auto progress = std::make_shared<Core::Progress>(true);
    Network::FileRequestHandler handler(manager.get(), path("blob"), progress);
    auto outcome = startWatched(handler, {request(QStringLiteral("/Api/Blob/b1?caseId=o1")), Network::Request::Get});
    // The cancellation goes through the shared progress object, not through a call on the handler.
    progress->setCanceled(true);
    ASSERT_TRUE(finished(*outcome));
    EXPECT_EQ(outcome->failed, 1);
    EXPECT_EQ(outcome->count(), 1);
    EXPECT_EQ(outcome->code, QNetworkReply::OperationCanceledError);
}

// The first two targets cannot be opened for writing. The device /dev/full can be opened, but
// writing to it fails for want of space, so both the open and the write are covered.
TEST_F(TransferTest, UnwritableTargetFailsWithNoErrorCodeAndTheFileError)
{
    service.setBlob(QStringLiteral("b1"), "bytes");
    std::filesystem::create_directories(dir.file("folder"));
    const struct
    {
        const char* name;
        QString target;
    } cases[] = {
        {"missing folder", path("missing/blob")},
        {"folder in the file's place", path("folder")},
        {"full device", QStringLiteral("/dev/full")},
    };
    for (const auto& testCase : cases) {
        SCOPED_TRACE(testCase.name);
        // Not every system has this device, and without it the case would test something else.
        if (testCase.target == QLatin1String("/dev/full") && !QFile::exists(testCase.target))
            continue;
        Network::FileRequestHandler handler(manager.get(), testCase.target, nullptr);
        auto outcome =
            startWatched(handler, {request(QStringLiteral("/Api/Blob/b1?caseId=o1")), Network::Request::Get});
        ASSERT_TRUE(finished(*outcome));
        EXPECT_EQ(outcome->failed, 1);
        EXPECT_EQ(outcome->count(), 1);
        // Even when the file cannot be used from the outset, the failure has to be reported after
        // start has returned, so that callers need not be ready for a signal within it.
        EXPECT_FALSE(outcome->duringStart);
        // This pair is how a caller recognizes a local failure: no network code, but a file error.
        EXPECT_EQ(outcome->code, QNetworkReply::NoError);
        EXPECT_NE(handler.getFileError(), QFileDevice::NoError);
    }
}

// A link or another user's file at the download's name was written through: the handler opened the name again
// with QFile after the private open had refused it. The name is opened once; such an entry fails the download
// before anything is asked and stays as it was, and so does what a link leads to.
TEST_F(TransferTest, ALinkOrAnotherUsersFileAtTheNameFailsTheDownloadAndIsLeftAlone)
{
    service.setBlob(QStringLiteral("b1"), "downloaded bytes");
    // The links lead into this folder, so a write that followed one would show here and not at the
    // download's name.
    const std::filesystem::path elsewhere = dir.file("elsewhere");
    std::filesystem::create_directories(elsewhere);
    std::ofstream(elsewhere / "target") << "bytes of another folder";
    TestSupport::setModeOf(elsewhere / "target", 0644);
    const struct
    {
        const char* name;
        bool needsRoot;
        std::function<void(const std::filesystem::path&)> plant;
        const char* reason;
    } cases[] = {
        {"link to a file", false,
         [&](const std::filesystem::path& at) { std::filesystem::create_symlink(elsewhere / "target", at); },
         "it is a symbolic link"},
        {"link to a missing file", false,
         [&](const std::filesystem::path& at) { std::filesystem::create_symlink(elsewhere / "absent", at); },
         "it is a symbolic link"},
        {"file of another user", true,
         [](const std::filesystem::path& at) {
             std::ofstream(at) << "their bytes";
             TestSupport::setModeOf(at, 0644);
             // Needs root, hence the flag of this case. A failed assertion leaves this lambda
             // alone, not the test around it.
             ASSERT_TRUE(TestSupport::giveToAnotherUser(at));
         },
         "it belongs to another user"},
    };
    // Collects the names of the cases that could not run without root; the others run regardless.
    TestSupport::RootOnlyCases rootOnly;
    int planted = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        if (!rootOnly.mayRun(c.name, c.needsRoot))
            continue;
        // A fresh name for each case that runs, "planted-1", "planted-2" and so on, so that no
        // case meets the entry of an earlier one.
        const std::filesystem::path name = dir.file("planted-" + std::to_string(++planted));
        c.plant(name);
        // Taken after planting and before the download, so that any difference later is the
        // handler's doing.
        const TestSupport::EntryState plant = TestSupport::stateOf(name);
        const TestSupport::EntryState target = TestSupport::stateOf(elsewhere / "target");
        // The second link leads to a file that does not exist, so the target's state says nothing
        // about it; the folder's state is compared as well.
        const TestSupport::EntryState folder = TestSupport::stateOf(elsewhere);
        // Drops the requests seen so far, so that the check for an empty record concerns this
        // case.
        service.clearRecord();

        const QString filePath = QString::fromStdString(name.string());
        Network::FileRequestHandler handler(manager.get(), filePath, nullptr);
        auto outcome =
            startWatched(handler, {request(QStringLiteral("/Api/Blob/b1?caseId=o1")), Network::Request::Get});
        ASSERT_TRUE(finished(*outcome));

        EXPECT_EQ(outcome->failed, 1);
        EXPECT_EQ(outcome->code, QNetworkReply::NoError);
        EXPECT_EQ(handler.getFileError(), QFileDevice::OpenError);
        // For the first case this reads: Cannot open the local file "<name>": it is a symbolic
        // link.
        EXPECT_EQ(outcome->errorString.toStdString(),
                  "Cannot open the local file \"" + name.string() + "\": " + c.reason);
        EXPECT_TRUE(service.getRequests().empty()) << "nothing is asked for a file that cannot be written";
        EXPECT_EQ(TestSupport::stateOf(name), plant);
        EXPECT_EQ(TestSupport::stateOf(elsewhere / "target"), target);
        EXPECT_EQ(TestSupport::stateOf(elsewhere), folder);
    }
    // Left to the end, so that the cases that need no root have been checked by then. A failure
    // among them still counts as a failure, not as a skip.
    if (!rootOnly.passedOver().empty())
        GTEST_SKIP() << rootOnly.passedOver();
}

// A download into a full disk failed with "Unknown error" and no file error, so callers took it for the network.
TEST_F(TransferTest, AFullDiskFailsTheDownloadAsALocalWriteWithTheSystemsReason)
{
    service.setBlob(QStringLiteral("b1"), NetworkTest::generatedBytes(BlobSize));
    Network::FileRequestHandler handler(manager.get(), path("blob"), nullptr);
    // Declared outside the block so that the size limit is lifted again before the checks run.
    std::shared_ptr<Outcome> outcome;
    {
        // The limit lies far below the 5000000 bytes of the blob: the file can be opened and
        // begun, and a later write fails.
        TestSupport::FileSizeLimit full(100000);
        outcome = startWatched(handler, {request(QStringLiteral("/Api/Blob/b1?caseId=o1")), Network::Request::Get});
        ASSERT_TRUE(finished(*outcome));
    }
    EXPECT_EQ(outcome->failed, 1);
    EXPECT_EQ(outcome->count(), 1);
    EXPECT_EQ(outcome->code, QNetworkReply::NoError);
    EXPECT_NE(handler.getFileError(), QFileDevice::NoError);
    EXPECT_EQ(outcome->errorString, "Cannot write the local file \"" + path("blob") + "\": File too large");
}

TEST_F(TransferTest, ErrorStatusWritesNothingAndCarriesTheServiceText)
{
    // The manufacturer m1 is known but has no product line, while m0 is not known at all, so the
    // two cases get different texts with the same status.
    service.addManufacturer(QStringLiteral("m1"));
    const struct
    {
        const char* manufacturer;
        const char* text;
    } cases[] = {{"m0", "ManufacturerDoesNotExist"}, {"m1", "ProductLineDoesNotExist"}};
    for (const auto& testCase : cases) {
        SCOPED_TRACE(testCase.text);
        Network::FileRequestHandler handler(manager.get(), path("line.json"), nullptr);
        handler.setRequiredContentType(QStringLiteral("application/json"));
        const QNetworkRequest line(service.url().toString() + QStringLiteral("/Api/Implants?ManufacturerUuid=") +
                                   testCase.manufacturer + QStringLiteral("&ProductLineName=A%20B"));
        auto outcome = startWatched(handler, {line, Network::Request::Get});
        ASSERT_TRUE(finished(*outcome));
        // Qt's code for status 404.
        EXPECT_EQ(outcome->code, QNetworkReply::ContentNotFoundError);
        EXPECT_TRUE(outcome->errorString.contains(QLatin1String(testCase.text))) << outcome->errorString.toStdString();
        // An empty result means that the file exists and holds nothing, since readFile returns its
        // marker for one it cannot open. The error text must not end up in it.
        EXPECT_TRUE(readFile(path("line.json")).isEmpty());
    }
    ASSERT_FALSE(service.getRequests().empty());
    // The last request is the one for m1. Its "A%20B" must arrive as "A B", that is, escaped once.
    EXPECT_EQ(service.getRequests().back().queryItem(QStringLiteral("ProductLineName")), QStringLiteral("A B"));
}

TEST_F(TransferTest, ChunkedUploadSendsOneChunkAtATimeAndAssemblesTheFile)
{
    const QByteArray blob = NetworkTest::generatedBytes(BlobSize);
    // The device is read during the whole upload, so it has to stay open and outlive the handler.
    QBuffer device;
    device.setData(blob);
    ASSERT_TRUE(device.open(QIODevice::ReadOnly));
    const QNetworkRequest base = request(QStringLiteral("/Api/Blob/b2?caseId=o1"));
    // Captures the base request by value, so each call starts from the same address and headers.
    auto next = [base](QIODevice* chunkDevice) { return NetworkTest::nextChunk(base, chunkDevice, ChunkSize); };
    // A slow service leaves time for a second request to overlap, were the handler to send one.
    service.injectFault(QStringLiteral("approval"), ServiceFault::delay(50), 3);

    auto progress = std::make_shared<RecordingProgress>();
    Network::ChunkedUploadRequestHandler handler(manager.get(), next, &device, progress);
    // The first chunk is read here, before the start; the handler calls the function for the
    // second and third.
    auto outcome = startWatched(handler, *next(&device));
    ASSERT_TRUE(finished(*outcome));
    ASSERT_EQ(outcome->completed, 1) << outcome->errorString.toStdString();
    EXPECT_EQ(outcome->count(), 1);

    const auto requests = service.getRequests(QStringLiteral("approval"));
    ASSERT_EQ(requests.size(), 3u);
    // Both ends of a range are inclusive: the first chunk covers bytes 0 to 2097152 - 1, the next
    // begins at 2097152, and the last ends at 5000000 - 1.
    EXPECT_EQ(requests[0].header("content-range"), "bytes 0-2097151/5000000");
    EXPECT_EQ(requests[1].header("content-range"), "bytes 2097152-4194303/5000000");
    EXPECT_EQ(requests[2].header("content-range"), "bytes 4194304-4999999/5000000");
    // With the replies held back, overlapping requests would raise this above 1.
    EXPECT_EQ(service.getMaxInFlight(QStringLiteral("approval")), 1);
    EXPECT_TRUE(service.getUploadedBlob(QStringLiteral("b2")) == blob);
    EXPECT_EQ(handler.getReplyContent(), "{}");
    ASSERT_FALSE(progress->values.empty());
    // Progress counts across the whole file. Were it counted per chunk, the values would fall back
    // at the start of the second one.
    EXPECT_TRUE(std::is_sorted(progress->values.begin(), progress->values.end()));
    EXPECT_EQ(progress->values.back(), BlobSize);
}

TEST_F(TransferTest, FailedChunkStopsTheUpload)
{
    QBuffer device;
    device.setData(NetworkTest::generatedBytes(BlobSize));
    ASSERT_TRUE(device.open(QIODevice::ReadOnly));
    const QNetworkRequest base = request(QStringLiteral("/Api/Blob/b3?caseId=o1"));
    // Counts the calls of the function, the test's own included.
    int asked = 0;
    auto next = [base, &asked](QIODevice* chunkDevice) {
        ++asked;
        return NetworkTest::nextChunk(base, chunkDevice, ChunkSize);
    };
    auto first = next(&device);
    // Faults are used up in order, one request each: the empty one lets the first chunk through,
    // the next answers the second chunk with status 500.
    service.injectFault(QStringLiteral("approval"), ServiceFault(), 1);
    service.injectFault(QStringLiteral("approval"), ServiceFault::reply(500, "busy"), 1);

    Network::ChunkedUploadRequestHandler handler(manager.get(), next, &device, nullptr);
    auto outcome = startWatched(handler, std::move(*first));
    ASSERT_TRUE(finished(*outcome));
    EXPECT_EQ(outcome->failed, 1);
    EXPECT_EQ(outcome->count(), 1);
    EXPECT_EQ(outcome->code, QNetworkReply::InternalServerError);
    // One call by the test and one by the handler after the first chunk was accepted. The third
    // chunk is not asked for once the second has failed.
    EXPECT_EQ(asked, 2);
    EXPECT_EQ(service.getRequests(QStringLiteral("approval")).size(), 2u);
    // The content is that of the failing reply, so the service's own words reach the caller.
    EXPECT_EQ(handler.getReplyContent(), "busy");
}

TEST_F(TransferTest, ThrowingNextChunkFunctionFailsTheUploadOnce)
{
    QBuffer device;
    device.setData(NetworkTest::generatedBytes(3 * ChunkSize));
    ASSERT_TRUE(device.open(QIODevice::ReadOnly));
    const QNetworkRequest base = request(QStringLiteral("/Api/Blob/b4?caseId=o1"));
    // Made directly by the helper, because the function given to the handler throws on its first
    // call.
    auto first = NetworkTest::nextChunk(base, &device, ChunkSize);
    // Called by the handler after the first chunk, from within the event loop. The exception must
    // be turned into a failure there, with its message as the error text, and must not escape into
    // Qt.
    auto next = [](QIODevice*) -> vek::optional<Network::Request> { throw std::runtime_error("device gone"); };
    Network::ChunkedUploadRequestHandler handler(manager.get(), next, &device, nullptr);
    auto outcome = startWatched(handler, std::move(*first));
    ASSERT_TRUE(finished(*outcome));
    EXPECT_EQ(outcome->failed, 1);
    EXPECT_EQ(outcome->count(), 1);
    EXPECT_EQ(outcome->errorString, QStringLiteral("device gone"));
    // The first chunk had been sent before the function threw; nothing follows it.
    EXPECT_EQ(service.getRequests(QStringLiteral("approval")).size(), 1u);
}

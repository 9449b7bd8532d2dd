/*
 * Runs the client against an HTTP service on the loopback interface. A typical test prepares an
 * order, a blob or a fault in the service, starts one operation, lets the Qt event loop run until
 * a callback reports, then checks the recorded outcome, the captured log or the requests that the
 * service saw. The fixture supplies service, network manager and client with a matching token, so
 * a test only states what differs. Replies arrive through the event loop, so a test that expects
 * one has to run it before checking.
 */
#include "Ordering/Internal/MyVantorelClient.h"

#include "Core/Progress.h"
#include "Network/TextRequestHandler.h"
#include "testsupport/EventLoop.h"
#include "testsupport/FileSizeLimit.h"
#include "testsupport/LogCapture4cplus.h"
#include "testsupport/TempDir.h"
#include "testsupport/service/LoopbackService.h"
#include "testsupport/service/ServiceSettings.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QNetworkAccessManager>

#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>

namespace {

using Ordering::Internal::MyVantorelClient;
using TestSupport::LoopbackService;
using TestSupport::ServiceFault;

// What one operation reported.
struct ClientOutcome
{
    int successes = 0;
    int errors = 0;
    QString text;
    QString file;
    // Meaningful only when errors is above 0; until then it just holds this starting value.
    MyVantorelClient::ErrorCode code = MyVantorelClient::canceled_by_user;

    // The returned lambda captures this, so the outcome must stay at its address until the
    // operation has ended. The same holds for the two other callback makers.
    MyVantorelClient::Callback callback()
    {
        return [this](const QString& value) {
            ++successes;
            text = value;
        };
    }
    // Blob operations report two strings: the blob id lands in text, the file name in file.
    MyVantorelClient::BlobCallback blobCallback()
    {
        return [this](const QString& blobId, const QString& fileName) {
            ++successes;
            text = blobId;
            file = fileName;
        };
    }
    MyVantorelClient::ErrorCallback errorCallback()
    {
        return [this](MyVantorelClient::ErrorCode value) {
            ++errors;
            code = value;
        };
    }
    // Adds both kinds, so finished() notices a second report even if one was a success and the
    // other an error.
    int count() const { return successes + errors; }
};

// Gives the same bytes on every run. Without the i / 251 term the pattern would repeat every 256
// bytes and swapped chunks could go unnoticed; with it, byte 0 is 0 while byte 2097152, the start
// of the second upload chunk, is 163. The product i * 131 is computed in int, so size has to stay
// below about 16 million.
QByteArray generatedBytes(int size)
{
    // Leaving the buffer uninitialised is fine because the loop writes each byte before it is
    // returned.
    QByteArray bytes(size, Qt::Uninitialized);
    for (int i = 0; i < size; ++i)
        bytes[i] = static_cast<char>((i * 131 + i / 251) & 0xff);
    return bytes;
}

class MyVantorelClientTest : public testing::Test
{
protected:
    // The service has to exist before the client, which takes its address from service.url(). The
    // token is registered with the service and given to the client; with only one of the two,
    // requests would be refused, as the wrong token case in FailuresMapToErrorCodes shows.
    MyVantorelClientTest()
        : folder("vek-ordering-client"), settings(service), manager(TestSupport::createTestAccessManager()),
          client(std::make_unique<MyVantorelClient>(manager.get(), service.url()))
    {
        service.acceptToken(QStringLiteral("t1"));
        client->setAccessToken(QStringLiteral("t1"));
        // Order A1 has a planning id and a finish location; tests compare against both values.
        LoopbackService::Order order;
        order.planningId = QStringLiteral("P1");
        order.location = QStringLiteral("http://h/finish/A1");
        service.setOrder(QStringLiteral("A1"), order);
        // Order A2 keeps the defaults and has no location set, which the deny test relies on.
        LoopbackService::Order silent;
        service.setOrder(QStringLiteral("A2"), silent);
    }

    // Waits for the outcome, then runs the event loop once more so that a second callback would show.
    static bool finished(const ClientOutcome& outcome)
    {
        // False when the wait ends without a callback and also when more than one arrived. An
        // error counts as finished too, so callers still have to check successes or errors.
        const bool done = TestSupport::runEventLoopUntil([&outcome] { return outcome.count() > 0; });
        QCoreApplication::processEvents();
        return done && outcome.count() == 1;
    }

    // Creates the file and returns its full path; empty bytes give an empty file, used as a
    // download target. The QFile closes at return, which flushes the data before the client opens
    // the path. The check is EXPECT_TRUE because the fatal ASSERT macros only work in functions
    // returning void.
    QString writeFile(const std::string& name, const QByteArray& bytes)
    {
        const QString path = QString::fromStdString(folder.file(name).string());
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
        return path;
    }

    // Members are built in this order and destroyed in reverse. The client therefore goes before
    // the manager, whose raw pointer it was given, and the service outlives both.
    TestSupport::TempDir folder;
    LoopbackService service;
    TestSupport::ServiceSettings settings;
    std::unique_ptr<QNetworkAccessManager> manager;
    std::unique_ptr<MyVantorelClient> client;
};

TEST_F(MyVantorelClientTest, TextRepliesLoseOnlyTheirOuterQuotes)
{
    // The reply is not decoded as JSON: an escaped inner quote keeps its backslash, and an object
    // without outer quotes passes unchanged. Text ends at a zero byte, so the five bytes of the
    // last case give "ab"; its explicit length is needed because a plain literal would already be
    // cut at the zero.
    const struct
    {
        QByteArray body;
        QString text;
    } cases[] = {
        {"\"abc\"", "abc"},
        {"\"abc", "ab"},
        {"{\"a\":1}", "{\"a\":1}"},
        {"\"a\\\"b\"", "a\\\"b"},
        {QByteArray("ab\0cd", 5), "ab"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.body.toStdString());
        service.injectFault("approval", ServiceFault::reply(200, c.body, "application/json"));
        ClientOutcome outcome;
        client->downloadOrderStatus("A1", outcome.callback(), outcome.errorCallback());
        ASSERT_TRUE(finished(outcome));
        EXPECT_EQ(c.text, outcome.text);
    }
}

TEST_F(MyVantorelClientTest, PlainTextOperationsReachTheService)
{
    ClientOutcome status;
    client->downloadOrderStatus("A1", status.callback(), status.errorCallback());
    ASSERT_TRUE(finished(status));
    EXPECT_EQ("ApprovalRequired", status.text);

    ClientOutcome planning;
    client->downloadPlanningId("A1", planning.callback(), planning.errorCallback());
    ASSERT_TRUE(finished(planning));
    EXPECT_EQ("P1", planning.text);

    ClientOutcome blobId;
    client->createNewBlobId(blobId.callback(), blobId.errorCallback());
    ASSERT_TRUE(finished(blobId));
    // Only the prefix is compared, since the rest of the id is chosen by the service.
    EXPECT_TRUE(blobId.text.startsWith("new-blob-"));

    ClientOutcome commit;
    client->commitBlob("A1", "B7", "A1.vantorel", "Project", commit.callback(), commit.errorCallback());
    ASSERT_TRUE(finished(commit));
    EXPECT_EQ("Committed", commit.text);
    // Fatal on purpose: reading element 0 of an empty list would be undefined behaviour.
    ASSERT_EQ(1u, service.getCommits().size());
    EXPECT_EQ("A1", service.getCommits()[0].caseId);
}

TEST_F(MyVantorelClientTest, DeltaCommitReplies)
{
    const std::array<unsigned char, 32> key{};
    // The status is compared without regard to case, and a success without a blob id still
    // succeeds, with empty text. An empty object, an array, a bare string and any other status
    // shown here all end as server_error.
    const struct
    {
        QByteArray body;
        bool success;
        QString blobId;
    } cases[] = {
        {"{\"status\":\"SUCCESS\",\"updatedProjectBlobId\":\"B9\"}", true, "B9"},
        {"{\"status\":\"Success\",\"updatedProjectBlobId\":\"B9\"}", true, "B9"},
        {"{\"status\":\"success\"}", true, ""},
        {"{}", false, ""},
        {"[]", false, ""},
        {"\"no json\"", false, ""},
        {"{\"status\":\"failed\"}", false, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.body.toStdString());
        service.injectFault("approval", ServiceFault::reply(200, c.body, "application/json"));
        ClientOutcome outcome;
        // Created inside the loop and before the call, so each case is checked against the
        // messages of its own commit.
        TestSupport::LogCapture4cplus log;
        client->commitDelta("A1", "B1", "D2", "A1.vantorel", "Project", key, outcome.callback(),
                            outcome.errorCallback());
        ASSERT_TRUE(finished(outcome));
        EXPECT_EQ(c.success ? 1 : 0, outcome.successes);
        if (c.success) {
            EXPECT_EQ(c.blobId, outcome.text);
        } else {
            EXPECT_EQ(MyVantorelClient::server_error, outcome.code);
        }
        // Only the last case carries a status that is present but unsuccessful, and that status
        // must appear in the log.
        if (c.body.contains("failed")) {
            EXPECT_TRUE(log.contains("MyVantorelClient: failed to commit delta, server returned status: failed"));
        }
    }
}

TEST_F(MyVantorelClientTest, ApprovalCallsBackWithTheLocation)
{
    ClientOutcome approved;
    client->approvePlanning("A1", Ordering::OrderInfo{{"I1", "I2"}}, approved.callback(), approved.errorCallback());
    ASSERT_TRUE(finished(approved));
    EXPECT_EQ("http://h/finish/A1", approved.text);

    ClientOutcome denied;
    // A2 has no location, so this checks that a missing location is still a success and is
    // reported as empty text.
    client->denyPlanning("A2", Ordering::OrderInfo{}, denied.callback(), denied.errorCallback());
    ASSERT_TRUE(finished(denied));
    EXPECT_EQ(1, denied.successes);
    EXPECT_EQ("", denied.text);

    ASSERT_EQ(2u, service.getApprovals().size());
    EXPECT_TRUE(service.getApprovals()[0].approved);
    // Both bodies are compared as parsed objects, so formatting does not matter here. For an order
    // info without implants the array is still sent, empty, rather than left out.
    EXPECT_EQ(QJsonObject({{"Implants", QJsonArray{"I1", "I2"}}}),
              QJsonDocument::fromJson(service.getApprovals()[0].body).object());
    EXPECT_FALSE(service.getApprovals()[1].approved);
    EXPECT_EQ(QJsonObject({{"Implants", QJsonArray()}}),
              QJsonDocument::fromJson(service.getApprovals()[1].body).object());
}

TEST_F(MyVantorelClientTest, FailuresMapToErrorCodes)
{
    const struct
    {
        const char* name;
        ServiceFault fault;
        // How many requests the fault applies to; 0 injects none. The closed connection needs 2,
        // because with 1 Qt's retry would get a normal reply and the operation would succeed.
        int count;
        bool refusedPort;
        bool wrongToken;
        MyVantorelClient::ErrorCode code;
    } cases[] = {
        {"refused port", {}, 0, true, false, MyVantorelClient::network_error},
        // Qt retries a connection closed before any reply once.
        {"closed connection", ServiceFault::closeBeforeReply(), 2, false, false, MyVantorelClient::network_error},
        {"wrong content type", ServiceFault::withContentType("text/plain"), 1, false, false,
         MyVantorelClient::server_error},
        {"401 without challenge", {}, 0, false, true, MyVantorelClient::server_error},
        {"404", ServiceFault::reply(404), 1, false, false, MyVantorelClient::server_error},
        {"500", ServiceFault::reply(500), 1, false, false, MyVantorelClient::server_error},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Two cases need no fault: the refused port never reaches this service, and the unknown
        // token is turned down by the service itself.
        if (c.count > 0)
            service.injectFault("approval", c.fault, c.count);
        // Address and token stay with the client between passes, so both are set every time;
        // otherwise the refused port of the first case would spoil the later ones. Nothing is
        // expected to listen on port 1.
        client->setServerUrl(c.refusedPort ? QUrl("http://127.0.0.1:1") : service.url());
        client->setAccessToken(c.wrongToken ? "unknown" : "t1");
        ClientOutcome outcome;
        client->downloadPlanningId("A1", outcome.callback(), outcome.errorCallback());
        ASSERT_TRUE(finished(outcome));
        EXPECT_EQ(1, outcome.errors);
        EXPECT_EQ(c.code, outcome.code);
    }
}

// Ends every request, once the service answered, with a failure of the given code.
class FailingTextRequestHandler : public Network::TextRequestHandler
{
public:
    FailingTextRequestHandler(QNetworkAccessManager* manager, QNetworkReply::NetworkError code)
        : TextRequestHandler(manager, nullptr), m_code(code)
    {
    }

protected:
    // Turns a good reply into a failure, which lets a test pick exact codes that a real connection
    // would not produce on demand.
    void succeeded() override { fail(QStringLiteral("injected"), m_code); }

private:
    QNetworkReply::NetworkError m_code;
};

// Puts the failing handler into the client through the virtual creation method; the rest of the
// client's code runs unchanged.
class FailingClient : public MyVantorelClient
{
public:
    using MyVantorelClient::MyVantorelClient;
    // Read when a request handler is created, so it must be set before the operation starts.
    QNetworkReply::NetworkError code = QNetworkReply::NoError;

protected:
    Network::TextRequestHandler* createTextRequestHandler(QNetworkAccessManager* networkManager) override
    {
        return new FailingTextRequestHandler(networkManager, code);
    }
};

TEST_F(MyVantorelClientTest, TextRequestCodesUpTo200AreNetworkErrors)
{
    // Pins the border between the two error codes: 200 still counts as a network error and 201 is
    // the first server error. In Qt, 201 is where the errors about the requested content begin,
    // while connection and proxy errors lie below. Even 0, Qt's value for no error, ends as
    // network_error once the handler has failed.
    const struct
    {
        int code;
        MyVantorelClient::ErrorCode expected;
    } cases[] = {
        {0, MyVantorelClient::network_error},
        {199, MyVantorelClient::network_error},
        {200, MyVantorelClient::network_error},
        {201, MyVantorelClient::server_error},
    };
    // A separate client is needed for the overridden handler; it shares the fixture's manager and
    // service and needs the token as well.
    FailingClient failing(manager.get(), service.url());
    failing.setAccessToken("t1");
    for (const auto& c : cases) {
        SCOPED_TRACE(c.code);
        failing.code = static_cast<QNetworkReply::NetworkError>(c.code);
        ClientOutcome outcome;
        failing.downloadOrderStatus("A1", outcome.callback(), outcome.errorCallback());
        ASSERT_TRUE(finished(outcome));
        EXPECT_EQ(1, outcome.errors);
        EXPECT_EQ(c.expected, outcome.code);
    }
}

TEST_F(MyVantorelClientTest, BlobTransferFailures)
{
    service.setBlob("B1", generatedBytes(1000));
    {
        // Cancelled before the download starts, so the result does not depend on how fast the
        // transfer runs.
        auto progress = std::make_shared<Core::Progress>(true);
        progress->setCanceled(true);
        ClientOutcome outcome;
        client->downloadBlob("A1", "B1", writeFile("cancelled.tmp", {}), outcome.blobCallback(),
                             outcome.errorCallback(), progress);
        ASSERT_TRUE(finished(outcome));
        EXPECT_EQ(MyVantorelClient::canceled_by_user, outcome.code);
    }
    {
        // A directory at the target path cannot be opened for writing. Unlike missing permissions,
        // this also fails for a privileged user.
        const QString directoryInPlace = QString::fromStdString(folder.file("directory.tmp").string());
        ASSERT_TRUE(QDir().mkpath(directoryInPlace));
        ClientOutcome outcome;
        client->downloadBlob("A1", "B1", directoryInPlace, outcome.blobCallback(), outcome.errorCallback(),
                             std::make_shared<Core::Progress>(false));
        ASSERT_TRUE(finished(outcome));
        EXPECT_EQ(MyVantorelClient::file_error, outcome.code);
    }
    {
        auto progress = std::make_shared<Core::Progress>(true);
        progress->setCanceled(true);
        ClientOutcome outcome;
        // The file has content because an empty one is refused with file_error, which would hide
        // the cancellation.
        client->uploadBlob("A1", "U1", writeFile("cancelled.dat", "abc"), outcome.blobCallback(),
                           outcome.errorCallback(), progress);
        ASSERT_TRUE(finished(outcome));
        EXPECT_EQ(MyVantorelClient::canceled_by_user, outcome.code);
    }
}

TEST_F(MyVantorelClientTest, DownloadWritesTheBlobIntoTheFile)
{
    const QByteArray blob = generatedBytes(300000);
    service.setBlob("B1", blob);
    const QString path = writeFile("A1.tmp", {});
    ClientOutcome outcome;
    client->downloadBlob("A1", "B1", path, outcome.blobCallback(), outcome.errorCallback(),
                         std::make_shared<Core::Progress>(false));
    ASSERT_TRUE(finished(outcome));
    // Needed besides finished(), which also accepts an error; without a success the file
    // comparison below would say little about the cause.
    ASSERT_EQ(1, outcome.successes);
    EXPECT_EQ("B1", outcome.text);
    // Opened anew through a second handle, so the comparison only holds if the client has flushed
    // its data by then.
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(blob, file.readAll());
}

// A download into a full disk was reported as a network error with "Unknown error".
TEST_F(MyVantorelClientTest, ADownloadIntoAFullDiskIsAFileErrorWithTheSystemsReason)
{
    service.setBlob("B1", generatedBytes(3000000));
    const QString path = writeFile("A1.tmp", {});
    ClientOutcome outcome;
    TestSupport::LogCapture4cplus log;
    {
        // Takes the place of a full disk: the blob of 3000000 bytes cannot fit into 200000. The
        // inner block limits it to the transfer, so the checks run without it.
        TestSupport::FileSizeLimit full(200000);
        client->downloadBlob("A1", "B1", path, outcome.blobCallback(), outcome.errorCallback(),
                             std::make_shared<Core::Progress>(false));
        ASSERT_TRUE(finished(outcome));
    }
    EXPECT_EQ(1, outcome.errors);
    EXPECT_EQ(MyVantorelClient::file_error, outcome.code);
    // "File too large" is the system's text for exceeding a file size limit; a disk that is really
    // full gives another one. The expected message also contains the full local path.
    EXPECT_TRUE(log.contains("MyVantorelClient: cannot download blob, error: Cannot write the local file \"" +
                             path.toStdString() + "\": File too large"));
}

// The blob's address may lie elsewhere; the token stays with the service.
TEST_F(MyVantorelClientTest, ABlobRedirectedToAnotherOriginIsFetchedWithoutTheToken)
{
    // A second service listens at its own address, which makes it a different origin for the
    // redirect.
    LoopbackService storage;
    storage.setFile("/storage/B1", "planning from the storage");
    // Deliberately different content, so that the final comparison proves the bytes came from the
    // storage.
    service.setBlob("B1", "never served");
    service.injectFault("approval", ServiceFault::redirect(302, storage.fileUrl("/storage/B1").toEncoded()));
    const QString path = writeFile("A1.tmp", {});
    ClientOutcome outcome;
    client->downloadBlob("A1", "B1", path, outcome.blobCallback(), outcome.errorCallback(),
                         std::make_shared<Core::Progress>(false));
    ASSERT_TRUE(finished(outcome));
    ASSERT_EQ(1, outcome.successes);
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ("planning from the storage", file.readAll());
    ASSERT_EQ(1u, service.getRequests().size());
    // The first request must carry the token; otherwise its absence at the storage would prove
    // nothing.
    EXPECT_EQ("Bearer t1", service.getRequests()[0].header("authorization"));
    ASSERT_EQ(1u, storage.getRequests().size());
    EXPECT_FALSE(storage.getRequests()[0].header("authorization").contains("t1"));
    // Stricter than the check before: the header must be empty altogether, not just free of this
    // token.
    EXPECT_TRUE(storage.getRequests()[0].header("authorization").isEmpty());
}

TEST_F(MyVantorelClientTest, UploadsAreRefusedBeforeTheCallReturns)
{
    // The table creates empty.dat while it is built; missing.dat only gets a path and is never
    // written.
    const struct
    {
        const char* name;
        QString path;
        std::string warning;
    } cases[] = {
        {"empty", writeFile("empty.dat", {}), "MyVantorelClient: cannot upload empty file."},
        {"missing", QString::fromStdString(folder.file("missing.dat").string()),
         "MyVantorelClient: cannot open file for upload."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TestSupport::LogCapture4cplus log;
        ClientOutcome outcome;
        // The checks follow without running the event loop, so the error callback has to come from
        // within this call. An empty file splits into no chunks at all, so there would be no reply
        // that could report the end later.
        client->uploadBlob("A1", "U1", c.path, outcome.blobCallback(), outcome.errorCallback(),
                           std::make_shared<Core::Progress>(false));
        EXPECT_EQ(1, outcome.errors);
        EXPECT_EQ(MyVantorelClient::file_error, outcome.code);
        EXPECT_TRUE(log.contains(c.warning));
    }
    // Neither refusal may have sent anything to the service.
    EXPECT_TRUE(service.getRequests("approval").empty());
}

TEST_F(MyVantorelClientTest, UploadGoesUpInOrderedChunksAndArrivesIntact)
{
    // With chunks of 2097152 bytes this gives two full ones and a last one of 805696 bytes, so
    // both the full and the partial size are covered.
    const QByteArray bytes = generatedBytes(5000000);
    ClientOutcome outcome;
    client->uploadBlob("A1", "U1", writeFile("A1.dat.delta", bytes), outcome.blobCallback(), outcome.errorCallback(),
                       std::make_shared<Core::Progress>(false));
    ASSERT_TRUE(finished(outcome));
    ASSERT_EQ(1, outcome.successes);
    EXPECT_EQ("U1", outcome.text);
    // The callback reports the bare file name, although the upload was given a full path.
    EXPECT_EQ("A1.dat.delta", outcome.file);
    EXPECT_EQ(bytes, service.getUploadedBlob("U1"));

    const auto requests = service.getRequests("approval");
    // Fatal because the loop uses the request index on ranges, which has exactly three entries.
    ASSERT_EQ(3u, requests.size());
    // Both ends of a range are inclusive, so the first chunk ends at 2097151 and the second starts
    // at 2097152.
    const char* ranges[] = {"bytes 0-2097151/5000000", "bytes 2097152-4194303/5000000",
                            "bytes 4194304-4999999/5000000"};
    for (std::size_t i = 0; i < requests.size(); ++i) {
        EXPECT_EQ("PUT", requests[i].method);
        EXPECT_EQ(ranges[i], requests[i].header("content-range"));
        ASSERT_EQ(1u, requests[i].parts.size());
        // The form part is named after the file itself.
        EXPECT_EQ("form-data; name=\"A1.dat.delta\"", requests[i].parts[0].header("content-disposition"));
        EXPECT_EQ("application/octet-stream", requests[i].parts[0].header("content-type"));
    }
}

TEST_F(MyVantorelClientTest, AThrowingCallbackDoesNotLeaveTheSignalHandler)
{
    TestSupport::LogCapture4cplus log;
    bool called = false;
    // The reply handler runs inside Qt's event delivery, which exceptions must not pass through.
    // The client therefore has to catch what the callback throws and log it with the operation's
    // name.
    client->downloadOrderStatus(
        "A1",
        [&called](const QString&) {
            called = true;
            throw std::runtime_error("callback failed");
        },
        [](MyVantorelClient::ErrorCode) {});
    // finished() does not fit here because no ClientOutcome is involved; the flag is set just
    // before the throw.
    ASSERT_TRUE(TestSupport::runEventLoopUntil([&called] { return called; }));
    QCoreApplication::processEvents();
    EXPECT_TRUE(log.contains("MyVantorelClient: callback of download order status threw: callback failed"));

    // A second, ordinary request shows that the client stays usable after the exception.
    ClientOutcome next;
    client->downloadOrderStatus("A1", next.callback(), next.errorCallback());
    ASSERT_TRUE(finished(next));
    EXPECT_EQ("ApprovalRequired", next.text);
}

TEST_F(MyVantorelClientTest, DestroyingTheClientEndsRequestsWithoutCallbacks)
{
    // Holds the reply back so that the request is still pending when the client is destroyed.
    service.injectFault("approval", ServiceFault::delay(300));
    ClientOutcome outcome;
    client->downloadOrderStatus("A1", outcome.callback(), outcome.errorCallback());
    client.reset();
    // The condition is never true, so the loop runs for the whole 600, twice the delay, and a late
    // reply would have time to arrive. The outcome is still alive, so a stray callback would be
    // counted.
    TestSupport::runEventLoopUntil([] { return false; }, 600);
    EXPECT_EQ(0, outcome.count());
}

TEST_F(MyVantorelClientTest, EmptyCallbacksAndANullManagerAreFatal)
{
    ClientOutcome outcome;
    // EXPECT_DEATH runs its statement in a child process, so the aborts below leave the fixture's
    // client and outcome untouched. The second argument is a pattern matched against the error
    // output.
    EXPECT_DEATH(MyVantorelClient(nullptr, QUrl("http://127.0.0.1:1")), "network manager cannot be null!");
    EXPECT_DEATH(client->downloadOrderStatus("A1", {}, outcome.errorCallback()),
                 "callback cannot be empty for request: download order status");
    // The first pair of empty braces is the key, the second the callback under test. In the
    // approvePlanning call below, the first pair is likewise the order info.
    EXPECT_DEATH(client->commitDelta("A1", "B1", "D2", "n", "t", {}, {}, outcome.errorCallback()),
                 "callback cannot be empty for request: commit delta");
    EXPECT_DEATH(client->approvePlanning("A1", {}, {}, outcome.errorCallback()),
                 "callback cannot be empty for request: approve planning");
    EXPECT_DEATH(client->createNewBlobId(outcome.callback(), {}),
                 "error callback cannot be empty for request: create new blob ID");
    // Blob operations have a message of their own, which does not name the request.
    EXPECT_DEATH(
        client->downloadBlob("A1", "B1", "x", {}, outcome.errorCallback(), std::make_shared<Core::Progress>(false)),
        "blob callback cannot be empty!");
}

} // namespace

/*
 * Drives text request handlers against a loopback service and checks both ends: what the service
 * received, and which signal the handler emitted and how often. The fixture's service accepts one
 * token and knows one order, and its factory puts that token on the requests. A typical test
 * injects a fault if it needs one, starts the handler through startWatched, runs the event loop
 * until the outcome counts a signal, and then compares. The handler must live through that wait,
 * because its signals fill the outcome.
 */
#include "NetworkTestHelpers.h"

#include "Network/NetworkModule.h"
#include "Network/OAuth2RequestFactory.h"
#include "Network/TextRequestHandler.h"

#include "Core/Progress.h"
#include "Core/Settings.h"

#include "testsupport/EventLoop.h"
#include "testsupport/service/LoopbackService.h"
#include "testsupport/service/ServiceSettings.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QNetworkAccessManager>

#include <gtest/gtest.h>

using NetworkTest::Outcome;
using NetworkTest::startWatched;
using TestSupport::LoopbackService;
using TestSupport::ServiceFault;

namespace {

class RequestHandlerTest : public testing::Test
{
protected:
    RequestHandlerTest() : manager(TestSupport::createTestAccessManager())
    {
        // Service and factory must agree on the token, or the service would not know the one that
        // the requests carry.
        service.acceptToken(QStringLiteral("t1"));
        factory.setAccessToken(QStringLiteral("t1"));
        LoopbackService::Order order;
        order.planningId = QStringLiteral("p1");
        order.blob = "blob";
        // The order id contains a space, so a request has to carry it as "A%20B" and the service
        // has to decode it again.
        service.setOrder(QStringLiteral("A B"), order);
    }

    // The path and query are appended to the service's URL as text, so they must be
    // percent-encoded already and begin with a slash.
    QNetworkRequest request(const QString& pathAndQuery) const
    {
        return factory.createNetworkRequest(QUrl(service.url().toString() + pathAndQuery));
    }

    // Waits for the outcome, then lets the event loop run once more so that a second signal would show.
    static bool finished(const Outcome& outcome)
    {
        const bool done = TestSupport::runEventLoopUntil([&outcome] { return outcome.count() > 0; });
        QCoreApplication::processEvents();
        return done;
    }

    // Handlers are local to the tests and use this manager, so they are gone before the fixture
    // destroys it.
    LoopbackService service;
    std::unique_ptr<QNetworkAccessManager> manager;
    Network::OAuth2RequestFactory factory;
};

} // namespace

TEST_F(RequestHandlerTest, RequestsArriveWithMethodPathQueryHeadersAndBody)
{
    // The three requests run at the same time, each on its own handler, because a handler refuses
    // a second start while it is busy.
    Network::TextRequestHandler get(manager.get(), nullptr);
    auto got =
        startWatched(get, {request(QStringLiteral("/Api/Approval/GetStatus?orderId=A%20B")), Network::Request::Get});

    QNetworkRequest jsonRequest = request(QStringLiteral("/Api/Approval/Approve?orderId=A%20B"));
    jsonRequest.setHeader(QNetworkRequest::ContentTypeHeader, Network::json_content_type);
    const QByteArray json = R"({"Implants":["body-marker-1"]})";
    Network::TextRequestHandler post(manager.get(), nullptr);
    auto posted = startWatched(post, {jsonRequest, Network::Request::Post, json});

    QBuffer device;
    const QByteArray blob = NetworkTest::generatedBytes(1000);
    device.setData(blob);
    device.open(QIODevice::ReadOnly);
    Network::TextRequestHandler put(manager.get(), nullptr);
    // Dereferenced without a check, since the buffer still holds all its 1000 bytes and must yield
    // a chunk.
    auto uploaded =
        startWatched(put, *NetworkTest::nextChunk(request(QStringLiteral("/Api/Blob/b1?caseId=A%20B")), &device, 4096));

    ASSERT_TRUE(finished(*got));
    ASSERT_TRUE(finished(*posted));
    ASSERT_TRUE(finished(*uploaded));
    for (const auto& outcome : {got, posted, uploaded}) {
        EXPECT_EQ(outcome->completed, 1) << outcome->errorString.toStdString();
        EXPECT_EQ(outcome->count(), 1);
        // A signal from inside start would reach a caller before it has had the chance to act on
        // the started request.
        EXPECT_FALSE(outcome->duringStart);
    }
    // The reply is JSON text, so the quotation marks belong to the content.
    EXPECT_EQ(get.getReplyContent(), "\"ApprovalRequired\"");

    // The blob upload is recorded under "approval" as well, which makes three requests.
    const auto requests = service.getRequests(QStringLiteral("approval"));
    ASSERT_EQ(requests.size(), 3u);
    for (const auto& recorded : requests) {
        EXPECT_EQ(recorded.header("authorization"), "Bearer t1");
        // The absolute form, a whole URL in the request line, is what a client sends to a proxy.
        EXPECT_FALSE(recorded.absoluteForm);
    }
    // The requests may arrive in any order, so they are looked up by their method, which differs
    // for each. The lambda returns a copy, and the references bound to it below keep that copy
    // alive. It needs a match, because it dereferences the iterator unchecked.
    const auto find = [&requests](const QByteArray& method) {
        return *std::find_if(requests.begin(), requests.end(),
                             [&method](const TestSupport::RecordedRequest& r) { return r.method == method; });
    };
    const auto& readRequest = find("GET");
    EXPECT_EQ(readRequest.path, QStringLiteral("/Api/Approval/GetStatus"));
    EXPECT_EQ(readRequest.queryItem(QStringLiteral("orderId")), QStringLiteral("A B"));
    EXPECT_TRUE(readRequest.body.isEmpty());

    const auto& jsonPost = find("POST");
    EXPECT_EQ(jsonPost.header("content-type"), "application/json");
    EXPECT_EQ(jsonPost.body, json);
    ASSERT_EQ(service.getApprovals().size(), 1u);
    EXPECT_TRUE(service.getApprovals()[0].approved);

    const auto& chunk = find("PUT");
    EXPECT_EQ(chunk.path, QStringLiteral("/Api/Blob/b1"));
    EXPECT_EQ(chunk.queryItem(QStringLiteral("caseId")), QStringLiteral("A B"));
    // The boundary is generated for each multipart, so only the text before it can be compared.
    EXPECT_TRUE(chunk.header("content-type").startsWith("multipart/form-data; boundary="));
    // The end of the range is inclusive: 1000 bytes from offset 0 end at 999. The chunk size of
    // 4096 is larger than the blob, so a single chunk carries all of it.
    EXPECT_EQ(chunk.header("content-range"), "bytes 0-999/1000");
    ASSERT_EQ(chunk.parts.size(), 1u);
    EXPECT_EQ(chunk.parts[0].header("content-disposition"), "form-data; name=\"blob.bin\"");
    EXPECT_EQ(chunk.parts[0].header("content-type"), "application/octet-stream");
    EXPECT_EQ(chunk.parts[0].body, blob);
    EXPECT_EQ(service.getUploadedBlob(QStringLiteral("b1")), blob);
}

TEST_F(RequestHandlerTest, MultipartWithQuotedBoundaryIsParsed)
{
    QNetworkRequest raw = request(QStringLiteral("/Api/Approval/Deny?orderId=A%20B"));
    // A boundary with a colon and a space must be quoted in the header, but the quotes are not
    // part of it: the delimiters in the body go without them.
    raw.setRawHeader("Content-Type", "multipart/form-data; boundary=\"a:b c\"");
    // The second part contains a line break of its own. Only a line break followed by two hyphens
    // and the boundary ends a part, so its body must come out as "sec", line break, "ond".
    const QByteArray body = "--a:b c\r\nContent-Disposition: form-data; name=\"x\"\r\n\r\nfirst\r\n"
                            "--a:b c\r\nContent-Disposition: form-data; name=\"y\"\r\n\r\nsec\r\nond\r\n--a:b c--\r\n";
    Network::TextRequestHandler handler(manager.get(), nullptr);
    auto outcome = startWatched(handler, {raw, Network::Request::Post, body});
    ASSERT_TRUE(finished(*outcome));
    ASSERT_EQ(service.getRequests().size(), 1u);
    const auto& parts = service.getRequests()[0].parts;
    ASSERT_EQ(parts.size(), 2u);
    EXPECT_EQ(parts[0].header("content-disposition"), "form-data; name=\"x\"");
    EXPECT_EQ(parts[0].body, "first");
    EXPECT_EQ(parts[1].body, "sec\r\nond");
}

TEST_F(RequestHandlerTest, RequiredContentTypeComparesTheMediaTypeOnly)
{
    // Case and parameters such as the charset are ignored, but the media type must match as a
    // whole: "application/jsonx" begins with the required type and still fails. An empty content
    // type fails too.
    const struct
    {
        QByteArray contentType;
        QNetworkReply::NetworkError code;
    } cases[] = {
        {"application/json; charset=utf-8", QNetworkReply::NoError},
        {"Application/JSON", QNetworkReply::NoError},
        {"text/plain", QNetworkReply::UnknownContentError},
        {"application/jsonx", QNetworkReply::UnknownContentError},
        {"", QNetworkReply::UnknownContentError},
    };
    for (const auto& testCase : cases) {
        SCOPED_TRACE(testCase.contentType.toStdString());
        service.injectFault(QStringLiteral("approval"), ServiceFault::withContentType(testCase.contentType));
        Network::TextRequestHandler handler(manager.get(), nullptr);
        handler.setRequiredContentType(Network::json_content_type);
        auto outcome = startWatched(
            handler, {request(QStringLiteral("/Api/Approval/GetPlanningId?orderId=A%20B")), Network::Request::Get});
        ASSERT_TRUE(finished(*outcome));
        EXPECT_EQ(outcome->count(), 1);
        EXPECT_EQ(outcome->code, testCase.code);
        // A success leaves the code at its initial NoError, so the code alone would not prove that
        // the handler completed.
        EXPECT_EQ(outcome->completed, testCase.code == QNetworkReply::NoError ? 1 : 0);
    }
}

TEST_F(RequestHandlerTest, ServiceBehavioursEndInTheirErrorCodes)
{
    const QUrl statusUrl(service.url().toString() + QStringLiteral("/Api/Approval/GetStatus?orderId=A%20B"));
    const struct
    {
        const char* name;
        ServiceFault fault;
        // How many requests the fault applies to. It is 0 where no request reaches the service, so
        // that no fault is left over for the next case.
        int count;
        QUrl url;
        // Starts the request with a progress that is already cancelled. The delay of 5000 keeps
        // the service from answering before the cancellation takes effect.
        bool cancel;
        QNetworkReply::NetworkError code;
    } cases[] = {
        {"refused",
         {},
         0,
         QUrl(QStringLiteral("http://127.0.0.1:1/Api")),
         false,
         QNetworkReply::ConnectionRefusedError},
        // A connection closed before any reply is retried once by Qt, so the fault stays for two requests.
        {"closed before reply", ServiceFault::closeBeforeReply(), 2, statusUrl, false,
         QNetworkReply::RemoteHostClosedError},
        {"closed mid reply", ServiceFault::closeMidReply(), 1, statusUrl, false, QNetworkReply::RemoteHostClosedError},
        {"400", ServiceFault::reply(400), 1, statusUrl, false, QNetworkReply::ProtocolInvalidOperationError},
        {"401", ServiceFault::reply(401), 1, statusUrl, false, QNetworkReply::AuthenticationRequiredError},
        {"403", ServiceFault::reply(403), 1, statusUrl, false, QNetworkReply::ContentAccessDenied},
        {"404", ServiceFault::reply(404), 1, statusUrl, false, QNetworkReply::ContentNotFoundError},
        {"409", ServiceFault::reply(409), 1, statusUrl, false, QNetworkReply::ContentConflictError},
        {"500", ServiceFault::reply(500), 1, statusUrl, false, QNetworkReply::InternalServerError},
        {"503", ServiceFault::reply(503), 1, statusUrl, false, QNetworkReply::ServiceUnavailableError},
        {"cancelled", ServiceFault::delay(5000), 1, statusUrl, true, QNetworkReply::OperationCanceledError},
        {"plain http elsewhere",
         {},
         0,
         QUrl(QStringLiteral("http://example.invalid/")),
         false,
         QNetworkReply::UnknownNetworkError},
        {"other scheme", {}, 0, QUrl(QStringLiteral("ftp://127.0.0.1/")), false, QNetworkReply::UnknownNetworkError},
    };
    for (const auto& testCase : cases) {
        SCOPED_TRACE(testCase.name);
        // Set before the start, since the service has to know the fault when the request arrives.
        service.injectFault(QStringLiteral("approval"), testCase.fault, testCase.count);
        std::shared_ptr<Core::Progress> progress;
        if (testCase.cancel) {
            progress = std::make_shared<Core::Progress>(true);
            progress->setCanceled(true);
        }
        Network::TextRequestHandler handler(manager.get(), progress);
        auto outcome = startWatched(handler, {factory.createNetworkRequest(testCase.url), Network::Request::Get});
        ASSERT_TRUE(finished(*outcome));
        EXPECT_EQ(outcome->count(), 1);
        // This holds even for the addresses refused because of their scheme or host, where no
        // reply has to be waited for: the failure still comes after start has returned.
        EXPECT_FALSE(outcome->duringStart);
        EXPECT_EQ(outcome->code, testCase.code) << outcome->errorString.toStdString();
    }
}

TEST_F(RequestHandlerTest, ErrorReplyBodyIsKeptAndEndsTheFailureText)
{
    service.injectFault(QStringLiteral("approval"), ServiceFault::reply(404, "ProductLineDoesNotExist"));
    Network::TextRequestHandler handler(manager.get(), nullptr);
    auto outcome = startWatched(
        handler, {request(QStringLiteral("/Api/Approval/GetStatus?orderId=A%20B")), Network::Request::Get});
    ASSERT_TRUE(finished(*outcome));
    EXPECT_EQ(outcome->code, QNetworkReply::ContentNotFoundError);
    // The body stays readable after a failure, so a caller can act on the service's own error name
    // and not only on the status.
    EXPECT_EQ(handler.getReplyContent(), "ProductLineDoesNotExist");
    EXPECT_TRUE(outcome->errorString.endsWith(QStringLiteral(": ProductLineDoesNotExist")));
    // The reply object is also still there after the failure, with its attributes.
    ASSERT_NE(handler.getReply(), nullptr);
    EXPECT_EQ(handler.getReply()->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt(), 404);
}

TEST_F(RequestHandlerTest, BaseRequestCarriesTokenRedirectPolicyAndTimeout)
{
    // Nothing is sent here; the checks look at the request as the factory built it.
    const QNetworkRequest withToken = request(QStringLiteral("/x"));
    EXPECT_EQ(withToken.rawHeader("Authorization"), "Bearer t1");
    EXPECT_EQ(withToken.attribute(QNetworkRequest::RedirectPolicyAttribute).toInt(),
              static_cast<int>(QNetworkRequest::NoLessSafeRedirectPolicy));
    // Qt counts this in milliseconds, so the default is one minute.
    EXPECT_EQ(withToken.transferTimeout(), 60000);
    // Without a token the header is left out altogether and not sent with an empty value.
    EXPECT_FALSE(
        Network::OAuth2RequestFactory().createNetworkRequest(QUrl("https://h/")).hasRawHeader("Authorization"));
}

TEST_F(RequestHandlerTest, StalledServiceEndsAtTheTransferTimeout)
{
    TestSupport::ServiceSettings settings(service);
    // Changed before the request is created, because the request itself carries the timeout. This
    // setting counts seconds: the 1 shows up as "1 s" in the failure text.
    Core::Settings::getInstance().setValue(QStringLiteral("Network"), QStringLiteral("TransferTimeout"), 1, false);
    // Far longer than the timeout of one second, so the reply cannot come first.
    service.injectFault(QStringLiteral("approval"), ServiceFault::delay(30000));
    Network::TextRequestHandler handler(manager.get(), nullptr);
    auto outcome = startWatched(
        handler, {request(QStringLiteral("/Api/Approval/GetStatus?orderId=A%20B")), Network::Request::Get});
    ASSERT_TRUE(finished(*outcome));
    EXPECT_EQ(outcome->failed, 1);
    // Qt reports it as a cancellation, which nobody asked for.
    EXPECT_EQ(outcome->code, QNetworkReply::TimeoutError);
    EXPECT_EQ(outcome->errorString, QStringLiteral("The transfer timed out: no data for 1 s"));
}

TEST_F(RequestHandlerTest, SecondStartWhileRunningFailsOnlyTheNewRequest)
{
    // Keeps the first request running while the second start is made.
    service.injectFault(QStringLiteral("approval"), ServiceFault::delay(200));
    Network::TextRequestHandler handler(manager.get(), nullptr);
    auto first = startWatched(
        handler, {request(QStringLiteral("/Api/Approval/GetStatus?orderId=A%20B")), Network::Request::Get});
    // The outcome of the first start listens to the handler and not to one request, so it also
    // counts the failure of the second. These separate records show both signals.
    std::vector<QNetworkReply::NetworkError> codes;
    int completions = 0;
    QObject::connect(&handler, &Network::RequestHandler::failed,
                     [&codes](const QString&, QNetworkReply::NetworkError code) { codes.push_back(code); });
    QObject::connect(&handler, &Network::RequestHandler::completed, [&completions] { ++completions; });
    // Started directly, because startWatched would connect yet another recorder to the same
    // handler.
    handler.start({request(QStringLiteral("/Api/Approval/GetPlanningId?orderId=A%20B")), Network::Request::Get});
    // Even this refusal, known at once, is not reported from inside start.
    EXPECT_TRUE(codes.empty());
    ASSERT_TRUE(finished(*first));
    // The wait above may already have ended with the failure of the second request, so this one
    // continues until both signals have come.
    EXPECT_TRUE(TestSupport::runEventLoopUntil([&] { return codes.size() + completions == 2; }));
    EXPECT_EQ(codes, std::vector<QNetworkReply::NetworkError>{QNetworkReply::OperationCanceledError});
    EXPECT_EQ(completions, 1);
    EXPECT_EQ(first->completed, 1);
    // The content is the reply to GetStatus, so the refused start has neither replaced nor
    // disturbed the running request.
    EXPECT_EQ(handler.getReplyContent(), "\"ApprovalRequired\"");
}

/*
 * Checks what file downloads and text requests do when the service answers with a redirect: which
 * targets are followed, whether the token goes along, and how a refusal ends. Two loopback
 * services on different ports stand for the origin and for a foreign origin. The download helper
 * lets the origin answer its start file with a redirect, and the requests both services recorded
 * show what was really sent. The tests wait for the outcome before they read the target file or
 * those records.
 */
#include "NetworkTestHelpers.h"

#include "Network/FileRequestHandler.h"
#include "Network/OAuth2RequestFactory.h"
#include "Network/TextRequestHandler.h"

#include "testsupport/EventLoop.h"
#include "testsupport/TempDir.h"
#include "testsupport/service/LoopbackService.h"

#include <QCoreApplication>
#include <QFile>
#include <QHostAddress>
#include <QNetworkAccessManager>
#include <QNetworkInterface>

#include <gtest/gtest.h>

using NetworkTest::Outcome;
using NetworkTest::startWatched;
using TestSupport::LoopbackService;
using TestSupport::ServiceFault;

namespace {

// The service the request goes to, and another one on another port of this machine.
class RedirectTest : public testing::Test
{
protected:
    RedirectTest() : manager(TestSupport::createTestAccessManager())
    {
        factory.setAccessToken(QStringLiteral("t1"));
        // The contents differ by path and service, so the downloaded bytes alone tell which of
        // them answered.
        origin.setFile(QStringLiteral("/files/start"), "start content");
        origin.setFile(QStringLiteral("/files/other"), "other content of the origin");
        other.setFile(QStringLiteral("/files/blob"), "content of the other service");
    }

    QString path(const char* name) const { return QString::fromStdString(dir.file(name).string()); }

    // Waits for the first signal, then processes pending events once more so that a second signal
    // would be counted too.
    static bool finished(const Outcome& outcome)
    {
        const bool done = TestSupport::runEventLoopUntil([&outcome] { return outcome.count() > 0; }, 30000);
        QCoreApplication::processEvents();
        return done;
    }

    // A file that cannot be opened gives a marker and not an empty array. A check for empty
    // content therefore also proves that the file exists and can be read.
    static QByteArray readFile(const QString& filePath)
    {
        QFile file(filePath);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<unreadable>");
    }

    // The Authorization header of every request the service received for the path.
    static QList<QByteArray> authorizations(const LoopbackService& service, const QString& path)
    {
        // A request without the header still adds an entry, an empty one. Comparing with a list of
        // one element thus also checks that the path was requested exactly once.
        QList<QByteArray> found;
        for (const TestSupport::RecordedRequest& request : service.getRequests())
            if (request.path == path)
                found << request.header("authorization");
        return found;
    }

    // Downloads the origin's "/files/start", which redirects with the status to the location.
    std::shared_ptr<Outcome> download(Network::FileRequestHandler& handler, int status, const QByteArray& location,
                                      QNetworkRequest request = QNetworkRequest())
    {
        // The redirect has to be in place before the handler starts, or the origin would serve the
        // start file itself. A request without a URL stands for the usual one with the token;
        // tests that need another redirect policy pass their own.
        origin.injectFault(QStringLiteral("files"), ServiceFault::redirect(status, location));
        if (request.url().isEmpty())
            request = factory.createNetworkRequest(origin.fileUrl(QStringLiteral("/files/start")));
        return startWatched(handler, {request, Network::Request::Get});
    }

    LoopbackService origin;
    LoopbackService other;
    std::unique_ptr<QNetworkAccessManager> manager;
    Network::OAuth2RequestFactory factory;
    TestSupport::TempDir dir;
};

} // namespace

// The token is the origin's: a redirect elsewhere was followed with it.
TEST_F(RedirectTest, AHopToAnotherOriginIsFollowedWithoutTheToken)
{
    const QByteArray otherPort = QByteArray::number(other.port());
    const struct
    {
        const char* name;
        int status;
        QByteArray location;
        // A reference, so the check reads what the service recorded after this table was built.
        const LoopbackService& target;
        QString targetPath;
        QByteArray authorization; // as the target received it
        QByteArray content;
    } cases[] = {
        {"same origin", 302, origin.fileUrl("/files/other").toEncoded(), origin, "/files/other", "Bearer t1",
         "other content of the origin"},
        {"relative location", 307, "/files/other", origin, "/files/other", "Bearer t1", "other content of the origin"},
        {"another port", 302, other.fileUrl("/files/blob").toEncoded(), other, "/files/blob", "",
         "content of the other service"},
        {"localhost", 301, "http://localhost:" + otherPort + "/files/blob", other, "/files/blob", "",
         "content of the other service"},
        {"another port, permanently", 308, other.fileUrl("/files/blob").toEncoded(), other, "/files/blob", "",
         "content of the other service"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Cleared in each round, because the lists compared below must hold the requests of this
        // case alone.
        origin.clearRecord();
        other.clearRecord();
        Network::FileRequestHandler handler(manager.get(), path("blob"), nullptr);
        auto outcome = download(handler, c.status, c.location);
        ASSERT_TRUE(finished(*outcome));
        ASSERT_EQ(1, outcome->completed) << outcome->errorString.toStdString();
        EXPECT_EQ(c.content, readFile(path("blob")));
        // The first request carries the token in every case. Where the target is the origin as
        // well, its different path keeps the two lists apart.
        EXPECT_EQ(QList<QByteArray>{"Bearer t1"}, authorizations(origin, "/files/start"));
        EXPECT_EQ(QList<QByteArray>{c.authorization}, authorizations(c.target, c.targetPath));
    }
}

// Every hop meets the rule of the first request: plain http only to the loopback.
TEST_F(RedirectTest, AHopOverPlainHttpToAnotherHostIsRefused)
{
    // Besides a foreign name, the addresses of this machine outside the loopback count as other
    // hosts. Without a network only the name is tried.
    QStringList hosts = {QStringLiteral("example.org")};
    for (const QHostAddress& address : QNetworkInterface::allAddresses())
        if (!address.isLoopback() && address.protocol() == QAbstractSocket::IPv4Protocol)
            hosts << address.toString();
    for (const QString& host : hosts) {
        SCOPED_TRACE(host.toStdString());
        Network::FileRequestHandler handler(manager.get(), path("blob"), nullptr);
        auto outcome =
            download(handler, 302, "http://" + host.toUtf8() + ":" + QByteArray::number(other.port()) + "/files/blob");
        ASSERT_TRUE(finished(*outcome));
        EXPECT_EQ(1, outcome->failed);
        // The same code that a first request over plain http to another host ends with.
        EXPECT_EQ(QNetworkReply::UnknownNetworkError, outcome->code);
        EXPECT_TRUE(readFile(path("blob")).isEmpty()) << "nothing of the redirect is written";
    }
    // The record is not cleared between the hosts, so this one check covers all of them.
    EXPECT_TRUE(other.getRequests().empty());
}

// A download that may not follow a redirect wrote the redirect's body as the file and reported success.
TEST_F(RedirectTest, ADownloadFailsARedirectItMayNotFollow)
{
    // Takes the usual request with the token and replaces only its redirect policy.
    const auto withPolicy = [this](QNetworkRequest::RedirectPolicy policy) {
        QNetworkRequest request = factory.createNetworkRequest(origin.fileUrl(QStringLiteral("/files/start")));
        request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, policy);
        return request;
    };
    QNetworkRequest limited = factory.createNetworkRequest(origin.fileUrl(QStringLiteral("/files/start")));
    // With zero allowed, the first redirect already exceeds the limit.
    limited.setMaximumRedirectsAllowed(0);
    const struct
    {
        const char* name;
        QNetworkRequest request;
        // Without automatic following, Qt ends the reply as a plain 302 without an error, so the
        // handler itself has to turn it into a failure. The same-origin policy fails differently,
        // because another port is another origin.
        QNetworkReply::NetworkError code;
    } cases[] = {
        {"no policy", QNetworkRequest(origin.fileUrl(QStringLiteral("/files/start"))),
         QNetworkReply::TooManyRedirectsError},
        {"manual policy", withPolicy(QNetworkRequest::ManualRedirectPolicy), QNetworkReply::TooManyRedirectsError},
        {"no redirects allowed", limited, QNetworkReply::TooManyRedirectsError},
        {"same origin only", withPolicy(QNetworkRequest::SameOriginRedirectPolicy),
         QNetworkReply::InsecureRedirectError},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        other.clearRecord();
        Network::FileRequestHandler handler(manager.get(), path("blob"), nullptr);
        auto outcome = download(handler, 302, other.fileUrl("/files/blob").toEncoded(), c.request);
        ASSERT_TRUE(finished(*outcome));
        EXPECT_EQ(1, outcome->failed);
        // A failure must not be followed by a completion for the same download.
        EXPECT_EQ(1, outcome->count());
        EXPECT_EQ(c.code, outcome->code) << outcome->errorString.toStdString();
        EXPECT_TRUE(readFile(path("blob")).isEmpty());
        EXPECT_TRUE(other.getRequests().empty());
    }

    // A text request without a policy still hands the redirect reply itself to its caller.
    origin.injectFault(QStringLiteral("files"), ServiceFault::redirect(302, "/files/other"));
    // Completion with status 302 and the Location header as it was sent show that the redirect was
    // not followed. The caller of a text request can inspect the reply, whereas a download would
    // leave the wrong content in its file.
    Network::TextRequestHandler text(manager.get(), nullptr);
    auto outcome =
        startWatched(text, {QNetworkRequest(origin.fileUrl(QStringLiteral("/files/start"))), Network::Request::Get});
    ASSERT_TRUE(finished(*outcome));
    ASSERT_EQ(1, outcome->completed);
    EXPECT_EQ(302, text.getReply()->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt());
    EXPECT_EQ("/files/other", text.getReply()->rawHeader("Location"));
}

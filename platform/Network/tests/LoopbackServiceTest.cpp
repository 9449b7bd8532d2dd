/*
 * Checks the loopback test service with real Qt network requests: its Basic challenge, its proxy
 * mode and its request budget. Credentials are supplied from the manager's signals while the event
 * loop runs in getAndWait. The tests then compare what the client received with what the service
 * recorded.
 */
#include "testsupport/service/LoopbackService.h"
#include "testsupport/EventLoop.h"
#include "testsupport/service/ServiceSettings.h"

#include <QAuthenticator>
#include <QNetworkAccessManager>
#include <QNetworkProxy>
#include <QNetworkReply>

#include <gtest/gtest.h>

#include <memory>

using TestSupport::LoopbackService;

namespace {

// The manager owns the returned reply, so it must outlive every use of it. EXPECT_TRUE records a
// failed wait without leaving the function, so an unfinished reply can be returned; the callers'
// checks then run on it.
QNetworkReply* getAndWait(QNetworkAccessManager& manager, const QUrl& url)
{
    QNetworkReply* reply = manager.get(QNetworkRequest(url));
    reply->setParent(&manager);
    EXPECT_TRUE(TestSupport::runEventLoopUntil([reply] { return reply->isFinished(); }));
    return reply;
}

} // namespace

// The challenges that the sign-in's authentication answers: a server's Basic challenge and a proxy's.
TEST(LoopbackService, ChallengesUntilTheRightCredentialsCome)
{
    LoopbackService service;
    service.setFile(QStringLiteral("/f"), "file");
    service.requireBasicAuthorization(QStringLiteral("files"), QStringLiteral("u"), QStringLiteral("p"),
                                      QStringLiteral("files realm"));
    std::unique_ptr<QNetworkAccessManager> manager(TestSupport::createTestAccessManager());
    QStringList realms;
    // The authenticator has to be filled before the slot returns, which the direct call of the
    // lambda ensures. Recording the realm on every call lets the one-element list below prove both
    // the realm and that a single challenge was enough.
    QObject::connect(manager.get(), &QNetworkAccessManager::authenticationRequired,
                     [&realms](QNetworkReply*, QAuthenticator* authenticator) {
                         realms.append(authenticator->realm());
                         authenticator->setUser(QStringLiteral("u"));
                         authenticator->setPassword(QStringLiteral("p"));
                     });
    QNetworkReply* reply = getAndWait(*manager, service.fileUrl(QStringLiteral("/f")));
    EXPECT_EQ(reply->error(), QNetworkReply::NoError);
    EXPECT_EQ(reply->readAll(), "file");
    EXPECT_EQ(realms, QStringList{QStringLiteral("files realm")});
    // The last recorded request is the one repeated with credentials. Basic encodes user, colon
    // and password together in Base64.
    EXPECT_EQ(service.getRequests().back().header("authorization"), "Basic " + QByteArray("u:p").toBase64());
}

TEST(LoopbackService, ProxyModeTakesAbsoluteTargetsAndAsksForProxyCredentials)
{
    LoopbackService service;
    service.setFile(QStringLiteral("/f"), "file");
    service.requireProxyAuthorization(QStringLiteral("pu"), QStringLiteral("pp"), QStringLiteral("proxy realm"));
    QNetworkAccessManager manager;
    manager.setProxy(QNetworkProxy(QNetworkProxy::HttpProxy, QStringLiteral("127.0.0.1"), service.port()));
    int asked = 0;
    QObject::connect(&manager, &QNetworkAccessManager::proxyAuthenticationRequired,
                     [&asked](const QNetworkProxy&, QAuthenticator* authenticator) {
                         ++asked;
                         authenticator->setUser(QStringLiteral("pu"));
                         authenticator->setPassword(QStringLiteral("pp"));
                     });
    // The host is not looked up by the client: with an HTTP proxy set, the whole URL goes to the
    // proxy, here the service itself.
    QNetworkReply* reply = getAndWait(manager, QUrl(QStringLiteral("http://files.test/f")));
    EXPECT_EQ(reply->error(), QNetworkReply::NoError);
    EXPECT_EQ(reply->readAll(), "file");
    EXPECT_EQ(asked, 1);
    const auto& last = service.getRequests().back();
    // The request line carried the full URL, yet the recorded path is reduced to "/f", which is
    // how the file set above is found.
    EXPECT_TRUE(last.absoluteForm);
    EXPECT_EQ(last.path, QStringLiteral("/f"));
    EXPECT_EQ(last.header("proxy-authorization"), "Basic " + QByteArray("pu:pp").toBase64());
}

TEST(LoopbackService, StopsByItselfWhenItsBudgetIsSpent)
{
    // With a budget of 2, the first two requests get the file; the third gets 503, and afterwards
    // the service no longer listens.
    LoopbackService service(2);
    service.setFile(QStringLiteral("/f"), "file");
    std::unique_ptr<QNetworkAccessManager> manager(TestSupport::createTestAccessManager());
    EXPECT_EQ(getAndWait(*manager, service.fileUrl(QStringLiteral("/f")))->error(), QNetworkReply::NoError);
    EXPECT_EQ(getAndWait(*manager, service.fileUrl(QStringLiteral("/f")))->error(), QNetworkReply::NoError);
    EXPECT_EQ(getAndWait(*manager, service.fileUrl(QStringLiteral("/f")))->error(),
              QNetworkReply::ServiceUnavailableError);
    EXPECT_FALSE(service.isListening());
}

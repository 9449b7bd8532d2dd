/*
 * Runs an OAuth2 client against a loopback service and checks which callback a token request or a
 * validation produces, how often, and that it comes only after the call has returned. The fixture
 * wraps both asynchronous calls in the same way: it creates a shared result, starts the call,
 * marks it as returned and runs the event loop until a callback has counted itself. The tests then
 * compare the result with the requests the service recorded. Two plain tests at the end cover the
 * credentials and the default token without a service.
 */
#include "Network/OAuth2Client.h"
#include "Network/Credentials.h"

#include "testsupport/EventLoop.h"
#include "testsupport/service/LoopbackService.h"
#include "testsupport/service/ServiceSettings.h"

#include <QNetworkAccessManager>

#include <gtest/gtest.h>

#include <memory>

using namespace TestSupport::ServiceDefaults;
using TestSupport::LoopbackService;
using TestSupport::ServiceFault;

namespace {

// The one callback a call produced, and whether it came after the call returned.
struct Result
{
    int calls = 0;
    // Once true it stays true, so a later, well-timed callback cannot hide an early one.
    bool beforeReturn = false;
    // Stays a default token, which is not valid, when the error callback runs instead.
    Network::OAuth2AccessToken token;
    bool valid = false;
    bool replied = false;
    QString errorId;
};

// The returned flag is read when the callback runs, not when it is built, so the caller can still
// set it after the client call.
Network::OAuth2Client::ErrorCallback errorRecorder(std::shared_ptr<Result> result, std::shared_ptr<bool> returned)
{
    return [result, returned](bool replied, QString errorId) {
        ++result->calls;
        result->beforeReturn = result->beforeReturn || !*returned;
        result->replied = replied;
        result->errorId = errorId;
    };
}

// A token reply of the user's token with the given "expires_in" as written in the JSON.
QByteArray tokenReply(const char* expiresIn)
{
    const QByteArray payload = QByteArrayLiteral("{\"sub\":\"user-1\"}")
                                   .toBase64(QByteArray::Base64UrlEncoding | QByteArray::OmitTrailingEquals);
    // The lifetime is inserted without quotes, so "1e16" and "-1" arrive as JSON numbers and not
    // as strings.
    return "{\"access_token\":\"e30." + payload + ".c2ln\",\"token_type\":\"Bearer\",\"expires_in\":" + expiresIn + "}";
}

class OAuth2ClientTest : public testing::Test
{
protected:
    OAuth2ClientTest() : manager(TestSupport::createTestAccessManager()), client(manager.get(), service.url())
    {
        client.setBasicAuthorization(QString::fromUtf8(ClientId), QString::fromUtf8(ClientSecret), true);
    }

    std::shared_ptr<Result> requestToken(const QString& password)
    {
        auto result = std::make_shared<Result>();
        // Becomes true right after the client call below. A callback that runs inside that call
        // still sees false and sets beforeReturn.
        auto returned = std::make_shared<bool>(false);
        client.requestAccessToken(
            Network::Credentials(QString::fromUtf8(Username), password), QString::fromUtf8(Scope),
            [result, returned](Network::OAuth2AccessToken token) {
                ++result->calls;
                result->beforeReturn = result->beforeReturn || !*returned;
                result->token = token;
            },
            errorRecorder(result, returned));
        *returned = true;
        // EXPECT and not ASSERT, because a fatal assertion needs a function that returns void.
        // After a timeout the caller gets a result with calls still at 0.
        EXPECT_TRUE(TestSupport::runEventLoopUntil([result] { return result->calls > 0; }));
        return result;
    }

    // Follows the same steps as requestToken. The success callback has no argument, so it is
    // recorded as valid, while a rejection leaves valid false and fills replied and errorId.
    std::shared_ptr<Result> validate(const Network::OAuth2AccessToken& token)
    {
        auto result = std::make_shared<Result>();
        auto returned = std::make_shared<bool>(false);
        client.validateAccessToken(
            token,
            [result, returned] {
                ++result->calls;
                result->beforeReturn = result->beforeReturn || !*returned;
                result->valid = true;
            },
            errorRecorder(result, returned));
        *returned = true;
        EXPECT_TRUE(TestSupport::runEventLoopUntil([result] { return result->calls > 0; }));
        return result;
    }

    // The order of these members matters: the client is built from the manager and the service's
    // URL, so both must be declared before it. It is also destroyed first, while both still exist.
    LoopbackService service;
    std::unique_ptr<QNetworkAccessManager> manager;
    Network::OAuth2Client client;
};

} // namespace

TEST_F(OAuth2ClientTest, RightPasswordGivesATokenOfTheUserThatExpires)
{
    // OAuth2 counts this lifetime in seconds, so the token expires well within the wait of 5000
    // below.
    service.setExpiresIn(1);
    auto result = requestToken(QString::fromUtf8(Password));
    EXPECT_EQ(result->calls, 1);
    EXPECT_FALSE(result->beforeReturn);
    const Network::OAuth2AccessToken& token = result->token;
    EXPECT_TRUE(token.isValid());
    EXPECT_FALSE(token.isExpired());
    EXPECT_EQ(token.getSubject(), QStringLiteral("user-1"));
    EXPECT_EQ(service.getIssuedTokens(), QStringList{token.getValue()});
    EXPECT_TRUE(TestSupport::runEventLoopUntil([&token] { return token.isExpired(); }, 5000));
    // Expiry and validity are separate: an expired token still counts as valid, so callers have to
    // ask for both.
    EXPECT_TRUE(token.isValid());

    ASSERT_EQ(service.getRequests().size(), 1u);
    const auto& sent = service.getRequests()[0];
    EXPECT_EQ(sent.method, "POST");
    EXPECT_EQ(sent.path, QStringLiteral("/oauth2/token"));
    EXPECT_EQ(sent.header("content-type"), "application/x-www-form-urlencoded");
    EXPECT_EQ(sent.header("accept"), "application/json");
    // The id and the secret are percent-encoded one by one before they are joined, so a colon
    // inside either cannot be taken for the separator.
    EXPECT_EQ(sent.header("authorization"),
              "Basic " + (QUrl::toPercentEncoding(ClientId) + ':' + QUrl::toPercentEncoding(ClientSecret)).toBase64());
    // The body is compared as a whole, so the order of the fields is fixed too. Encoding each
    // value keeps an "&" or "=" in it from splitting the form.
    EXPECT_EQ(sent.body, "grant_type=password&username=" + QUrl::toPercentEncoding(Username) + "&password=" +
                             QUrl::toPercentEncoding(Password) + "&scope=" + QUrl::toPercentEncoding(Scope));
}

TEST_F(OAuth2ClientTest, RefusedTokenRequestsNameTheirError)
{
    // The lifetime limit in numbers: 1e16 seconds are 1e19 milliseconds, more than the largest
    // signed 64-bit value of about 9.2e18.
    const struct
    {
        const char* name;
        QString password;
        ServiceFault fault;
        // Sends "other" as the client secret; the client id stays the same.
        bool otherClient;
        bool refused;
        // True when the service answered at all, even with something unreadable; false when no
        // connection came about.
        bool replied;
        // Empty when the reply names no OAuth2 error, as with the 500 and the HTML page.
        QString errorId;
    } cases[] = {
        {"wrong password", QStringLiteral("wrong"), {}, false, false, true, QStringLiteral("invalid_grant")},
        {"bad client", QString::fromUtf8(Password), {}, true, false, true, QStringLiteral("invalid_client")},
        {"server error", QString::fromUtf8(Password), ServiceFault::reply(500, "{}", "application/json"), false, false,
         true, QString()},
        {"unreadable reply", QString::fromUtf8(Password), ServiceFault::reply(200, "<html/>", "text/html"), false,
         false, true, QString()},
        // A lifetime that does not fit in milliseconds is as unreadable as a missing one.
        {"lifetime out of range", QString::fromUtf8(Password),
         ServiceFault::reply(200, tokenReply("1e16"), "application/json"), false, false, true, QString()},
        {"negative lifetime", QString::fromUtf8(Password),
         ServiceFault::reply(200, tokenReply("-1"), "application/json"), false, false, true, QString()},
        // Last: no request reaches the service, so its empty fault stays queued.
        {"refused port", QString::fromUtf8(Password), {}, false, true, false, QString()},
    };
    for (const auto& testCase : cases) {
        SCOPED_TRACE(testCase.name);
        service.injectFault(QStringLiteral("identity"), testCase.fault);
        // The client is shared by all cases, so its secret and its URL are set anew in each round.
        // Otherwise the wrong secret of "bad client" would stay in place for the cases after it.
        client.setBasicAuthorization(QString::fromUtf8(ClientId),
                                     testCase.otherClient ? QStringLiteral("other") : QString::fromUtf8(ClientSecret),
                                     true);
        client.setIdentityServerUrl(testCase.refused ? QUrl(QStringLiteral("http://127.0.0.1:1")) : service.url());
        auto result = requestToken(testCase.password);
        EXPECT_EQ(result->calls, 1);
        EXPECT_FALSE(result->beforeReturn);
        EXPECT_FALSE(result->token.isValid());
        EXPECT_EQ(result->replied, testCase.replied);
        EXPECT_EQ(result->errorId, testCase.errorId);
    }
}

TEST_F(OAuth2ClientTest, ValidationAcceptsIssuedTokensAndNamesARejectedOne)
{
    // Copies the token, because the result it comes from is gone at the end of this statement.
    const Network::OAuth2AccessToken token = requestToken(QString::fromUtf8(Password))->token;
    ASSERT_TRUE(token.isValid());

    auto valid = validate(token);
    EXPECT_EQ(valid->calls, 1);
    EXPECT_FALSE(valid->beforeReturn);
    EXPECT_TRUE(valid->valid);
    EXPECT_EQ(service.getRequests().back().path, QStringLiteral("/oauth2/userinfo"));
    EXPECT_EQ(service.getRequests().back().header("authorization"), "Bearer " + token.getValue().toUtf8());

    // The token object does not change, so only the service's answer can make the second
    // validation fail.
    service.revokeTokens();
    auto rejected = validate(token);
    EXPECT_EQ(rejected->calls, 1);
    EXPECT_FALSE(rejected->beforeReturn);
    EXPECT_FALSE(rejected->valid);
    EXPECT_TRUE(rejected->replied);
    EXPECT_EQ(rejected->errorId, QStringLiteral("invalid_token"));
}

TEST_F(OAuth2ClientTest, DestroyedClientCallsNothing)
{
    // Lives outside the inner scope, so a callback that came after the client's destruction would
    // still count into a live variable.
    int calls = 0;
    // Holds the reply back long enough for the client to be destroyed while its request is still
    // open.
    service.injectFault(QStringLiteral("identity"), ServiceFault::delay(200));
    {
        Network::OAuth2Client shortLived(manager.get(), service.url());
        shortLived.requestAccessToken(
            Network::Credentials(QString::fromUtf8(Username), QString::fromUtf8(Password)), QString(),
            [&calls](Network::OAuth2AccessToken) { ++calls; }, [&calls](bool, QString) { ++calls; });
        // The client may go only once the request has arrived; before that, no reply would be on
        // its way to a destroyed client.
        ASSERT_TRUE(TestSupport::runEventLoopUntil([this] { return service.getRequests().size() == 1; }));
    }
    // Keeps the event loop running for up to 300, longer than the delay of 200, so that a late
    // reply gets its chance to call back. The return value does not matter here.
    TestSupport::runEventLoopUntil([this] { return service.getMaxInFlight(QStringLiteral("identity")) == 0; }, 300);
    EXPECT_EQ(calls, 0);
}

TEST(Credentials, EmptyWhenEitherPartIsEmpty)
{
    const struct
    {
        const char* username;
        const char* password;
        bool empty;
    } cases[] = {{"", "", true}, {"user", "", true}, {"", "secret", true}, {"user", "secret", false}};
    for (const auto& testCase : cases) {
        const Network::Credentials credentials(QString::fromUtf8(testCase.username),
                                               QString::fromUtf8(testCase.password));
        EXPECT_EQ(credentials.isEmpty(), testCase.empty) << testCase.username << "/" << testCase.password;
    }
    EXPECT_TRUE(Network::Credentials().isEmpty());
    EXPECT_EQ(Network::Credentials(QStringLiteral("a"), QStringLiteral("b")),
              Network::Credentials(QStringLiteral("a"), QStringLiteral("b")));
    // The user names are equal, so the password alone must make the difference.
    EXPECT_NE(Network::Credentials(QStringLiteral("a"), QStringLiteral("b")),
              Network::Credentials(QStringLiteral("a"), QStringLiteral("c")));
}

TEST(OAuth2AccessToken, DefaultIsNotValidAndExpired)
{
    // The fixture's results start with such a token, which is why a failed request can be checked
    // with isValid.
    const Network::OAuth2AccessToken token;
    EXPECT_FALSE(token.isValid());
    EXPECT_TRUE(token.isExpired());
    EXPECT_TRUE(token.getValue().isEmpty());
}

/*
 * Runs ContactsClient against a loopback service and checks what reaches its two callbacks. A
 * fixture test prepares the service's answer, starts a lookup and turns the event loop until a
 * callback has run. The callbacks write into a shared Lookup record, which the test then compares
 * with what it expects. The cases cover the request as sent, documents that do and do not give an
 * account, HTTP and connection failures, overlapping lookups, and a client destroyed in
 * mid-request. The null manager check stands apart from the fixture, as it has to end a process.
 */
#include "Accounts/Internal/ContactsClient.h"
#include "Accounts/Internal/ContactsParser.h"

#include "testsupport/EventLoop.h"
#include "testsupport/LogCapture4cplus.h"
#include "testsupport/service/LoopbackService.h"
#include "testsupport/service/ServiceSettings.h"

#include <QNetworkAccessManager>

#include <gmock/gmock.h>

#include <memory>

namespace {

using Accounts::AccountInfo;
using Accounts::Internal::ContactsClient;

const QString Token = QStringLiteral("token-for-tests");
const QString UserId = QStringLiteral("user-1");

// What one lookup called back.
struct Lookup
{
    // Both callbacks count here, so 1 means that exactly one of them ran, and ran once.
    int calls = 0;
    vek::optional<AccountInfo> account;
    // This is the argument of the error callback. False is also the starting value, so it means
    // something only once calls is above 0 and there is no account.
    bool replied = false;
};

class ContactsClientTest : public testing::Test
{
protected:
    ContactsClientTest()
        : manager(TestSupport::createTestAccessManager()),
          client(std::make_unique<ContactsClient>(manager.get(), service.url()))
    {
        service.acceptToken(Token);
        client->setAccessToken(Token);
    }

    // Returns without waiting. Both callbacks hold the record by shared pointer, so it stays valid
    // for as long as the client keeps either of them, even if the test has let go of its own
    // pointer. The client is a parameter so that a test can use one other than the fixture's.
    std::shared_ptr<Lookup> start(ContactsClient& on, const QString& userId)
    {
        auto lookup = std::make_shared<Lookup>();
        on.downloadMinimalContact(
            userId,
            [lookup](const AccountInfo& account) {
                ++lookup->calls;
                lookup->account = account;
            },
            [lookup](bool replied) {
                ++lookup->calls;
                lookup->replied = replied;
            });
        return lookup;
    }

    // Waits for whichever callback comes first. A timeout is recorded as a failure but does not
    // stop the test, because the ASSERT macros need a function that returns void. The record then
    // comes back untouched, so callers must check the account before they read it.
    std::shared_ptr<Lookup> download(const QString& userId)
    {
        auto lookup = start(*client, userId);
        EXPECT_TRUE(TestSupport::runEventLoopUntil([lookup] { return lookup->calls > 0; }));
        return lookup;
    }

    // The order of these members matters. The client is built from service.url() and
    // manager.get(), so both must exist before it, and destruction in reverse order removes the
    // client before the manager it points to.
    TestSupport::LoopbackService service;
    TestSupport::ServiceSettings settings{service};
    std::unique_ptr<QNetworkAccessManager> manager;
    std::unique_ptr<ContactsClient> client;
};

TEST_F(ContactsClientTest, RequestsTheMinimalContactWithTheToken)
{
    service.setContact(UserId, QStringLiteral("Ann"), QStringLiteral("Lee"));
    const auto lookup = download(UserId);
    ASSERT_TRUE(lookup->account);
    EXPECT_EQ(lookup->account->userId, UserId);
    EXPECT_EQ(lookup->account->firstName, QStringLiteral("Ann"));
    EXPECT_EQ(lookup->account->lastName, QStringLiteral("Lee"));

    // This has to stop the test on a mismatch, since front() on an empty list is undefined.
    ASSERT_EQ(service.getRequests().size(), 1u);
    const TestSupport::RecordedRequest& request = service.getRequests().front();
    EXPECT_EQ(request.method, "GET");
    EXPECT_EQ(request.path, QStringLiteral("/Api/Contacts/user-1/Minimal"));
    EXPECT_TRUE(request.query.isEmpty());
    EXPECT_TRUE(request.header("authorization") == "Bearer " + Token.toUtf8());
    EXPECT_EQ(lookup->calls, 1);
}

TEST_F(ContactsClientTest, RepliesGiveTheRecordOrAnErrorWithAReply)
{
    // The same warning is expected for the array and the empty object, which are both valid JSON,
    // so seeing it in a log does not prove a syntax error.
    const char* const NotJson = "cannot parse minimal contact, probably it is not in JSON format.";
    const struct
    {
        const char* name;
        QByteArray document;
        bool account;
        // Null means that the warning is not checked for that case, not that nothing is logged.
        const char* warning;
    } cases[] = {
        {"empty names", R"({"Id":"user-1","FirstName":"","LastName":"","Extra":1})", true, nullptr},
        {"no last name", R"({"Id":"user-1","FirstName":"Ann"})", false,
         "ContactsParser: missing last name in minimal contact data."},
        {"no first name", R"({"Id":"user-1","LastName":"Lee"})", false,
         "ContactsParser: missing first name in minimal contact data."},
        {"no id", R"({"FirstName":"Ann","LastName":"Lee"})", false,
         "ContactsParser: missing ID in minimal contact data."},
        {"numeric id", R"({"Id":1,"FirstName":"Ann","LastName":"Lee"})", false, nullptr},
        {"another user", R"({"Id":"user-2","FirstName":"Ann","LastName":"Lee"})", false, nullptr},
        {"not json", "Ann Lee", false, NotJson},
        {"array", R"([{"Id":"user-1","FirstName":"Ann","LastName":"Lee"}])", false, NotJson},
        {"empty object", "{}", false, NotJson},
    };
    for (const auto& test : cases) {
        SCOPED_TRACE(test.name);
        // A new capture for each case keeps a warning from an earlier document from satisfying a
        // later check.
        TestSupport::LogCapture4cplus capture;
        // Every case answers a request for user-1. "another user" therefore returns a well-formed
        // record with the wrong id, and no account may come of it.
        service.setContactDocument(UserId, test.document);
        const auto lookup = download(UserId);
        // Only the first case gives an account: names that are present but empty are accepted,
        // while a missing name or id is not.
        EXPECT_EQ(lookup->account.has_value(), test.account);
        if (lookup->account) {
            EXPECT_TRUE(lookup->account->firstName.isEmpty());
            EXPECT_TRUE(lookup->account->lastName.isEmpty());
        } else {
            // A document that cannot be used still counts as a reply from the service.
            EXPECT_TRUE(lookup->replied);
        }
        if (test.warning) {
            EXPECT_TRUE(capture.contains(test.warning));
        }
    }
}

TEST_F(ContactsClientTest, FailuresTellWhetherTheServiceReplied)
{
    {
        SCOPED_TRACE("unknown contact: 404");
        EXPECT_TRUE(download(QStringLiteral("nobody"))->replied);
    }
    {
        SCOPED_TRACE("server error: 500");
        service.setContact(UserId, QStringLiteral("Ann"), QStringLiteral("Lee"));
        // The contact exists at this point, so the failure can come only from the injected fault.
        service.injectFault(QStringLiteral("contacts"), TestSupport::ServiceFault::reply(500, "broken"));
        TestSupport::LogCapture4cplus capture;
        EXPECT_TRUE(download(UserId)->replied);
        EXPECT_TRUE(capture.contains("ContactsClient: failed to get minimal contact information, error: "));
        EXPECT_TRUE(capture.contains(", reply: broken"));
    }
    {
        SCOPED_TRACE("refused connection");
        TestSupport::LoopbackService closed;
        closed.closeListener();
        ContactsClient refused(manager.get(), closed.url());
        auto lookup = start(refused, UserId);
        // The wait must succeed before the checks below, because a record that no callback has
        // touched would pass them too.
        ASSERT_TRUE(TestSupport::runEventLoopUntil([lookup] { return lookup->calls > 0; }));
        EXPECT_FALSE(lookup->replied);
        EXPECT_FALSE(lookup->account);
    }
}

TEST_F(ContactsClientTest, OverlappingLookupsEachCallTheirOwnCallback)
{
    service.setContact(UserId, QStringLiteral("Ann"), QStringLiteral("Lee"));
    service.setContact(QStringLiteral("user-2"), QStringLiteral("Bo"), QStringLiteral("Kim"));
    service.injectFault(QStringLiteral("contacts"), TestSupport::ServiceFault::delay(100));
    // The event loop does not run between these two calls, so no reply can be handled before both
    // lookups are pending.
    const auto first = start(*client, UserId);
    const auto second = start(*client, QStringLiteral("user-2"));
    ASSERT_TRUE(TestSupport::runEventLoopUntil([&] { return first->calls > 0 && second->calls > 0; }));
    ASSERT_TRUE(first->account && second->account);
    EXPECT_EQ(first->account->firstName, QStringLiteral("Ann"));
    EXPECT_EQ(second->account->firstName, QStringLiteral("Bo"));
    EXPECT_EQ(first->calls, 1);
    EXPECT_EQ(second->calls, 1);
}

TEST_F(ContactsClientTest, DestroyedClientCallsNothing)
{
    service.setContact(UserId, QStringLiteral("Ann"), QStringLiteral("Lee"));
    service.injectFault(QStringLiteral("contacts"), TestSupport::ServiceFault::delay(100));
    const auto lookup = start(*client, UserId);
    // Makes sure that the request has reached the service, so the client is destroyed while an
    // answer is due and not before anything was sent.
    ASSERT_TRUE(TestSupport::runEventLoopUntil([this] { return service.getRequests().size() == 1; }));
    client.reset();
    // The delayed reply would have arrived well within this bound.
    EXPECT_FALSE(TestSupport::runEventLoopUntil([lookup] { return lookup->calls > 0; }, 400));
}

TEST(ContactsClientDeathTest, NullManagerIsABrokenPrecondition)
{
    // The statement runs in a child process, which must die with this text on its standard error.
    EXPECT_DEATH(ContactsClient(nullptr, QUrl(QStringLiteral("http://127.0.0.1:1"))),
                 "ContactsClient: network manager cannot be null!");
}

} // namespace

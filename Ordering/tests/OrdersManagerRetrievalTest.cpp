/*
 * Drives retrieval of orders into the per-user cache: fresh downloads, cached copies, replaced
 * plannings, failures, joined callers, private mode, user changes and refused folders. A retrieval
 * asks for the status, then the planning id, and then the blob if the cache lacks it, and the
 * tests read from the request record how far it got. Callbacks are counted in an Outcome, and the
 * fixture's finished accepts exactly one answer. Where a test checks an Outcome without waiting,
 * it also requires that the callback comes before the manager's call returns.
 */
#include "OrdersManagerFixture.h"

#include "testsupport/FileModes.h"
#include "testsupport/LogCapture4cplus.h"

#include <QDir>

#include <filesystem>
#include <fstream>
#include <stdexcept>

namespace {

using namespace OrderingTest;
using TestSupport::ServiceFault;

// The requests of a full retrieval, in order. Tests take its front part for shorter ones: two
// entries when the cached blob is still current, one when the retrieval is dropped after the
// status.
const QStringList retrievalRecord = {
    "GET /Api/Approval/GetStatus?orderId=A1",
    "GET /Api/Approval/GetPlanningId?orderId=A1",
    "GET /Api/Blob/P1?caseId=A1",
};

TEST_F(OrdersManagerTest, FreshOrderIsDownloadedIntoTheUsersCache)
{
    const QByteArray blob = TestSupport::generatedBytes(70000);
    serveOrder("A1", "P1", blob);
    TestSupport::LogCapture4cplus log;

    const Order* order = retrieve("A1");

    ASSERT_TRUE(order);
    EXPECT_EQ(retrievalRecord, record());
    EXPECT_EQ("A1", order->getId());
    EXPECT_EQ("P1", order->getProjectFileId());
    EXPECT_EQ("ApprovalRequired", order->getOrderStatus());
    EXPECT_FALSE(order->isTemporary());
    EXPECT_FALSE(order->isProjectFileModified());
    EXPECT_EQ(blob, readFile(userFile("A1.dat")));
    // Right after a download the original equals the working copy; it is what later edits are
    // measured against and what a revert puts back.
    EXPECT_EQ(blob, readFile(userFile("A1.dat.bak")));
    EXPECT_FALSE(QFile::exists(userFile("A1.tmp")));
    EXPECT_TRUE(log.contains("OrdersManager: downloading project for order A1, blob: P1"));
    EXPECT_EQ("Downloading the planning...", progress->getDescription());
}

TEST_F(OrdersManagerTest, CachedCopyOfTheSameBlobIsReturnedWithItsEdits)
{
    serveOrder("A1", "P1", "downloaded");
    const Order* order = retrieve("A1");
    ASSERT_TRUE(order);
    writeFile(userFile("A1.dat"), "edited");
    manager->setOrderId("A1");
    manager->getOrder()->setProjectFileModified(true);
    // Only the status changes. The planning id stays P1, which is what makes the cached files
    // still count as current.
    service.setOrder("A1", {"InReview", "P1", QByteArray(), QString()});
    // Switched on after the first retrieval, so the temporary mark checked below can only come
    // from the second one.
    manager->setPrivateMode(true);
    service.clearRecord();
    TestSupport::LogCapture4cplus log;

    const Order* again = retrieve("A1");

    // The same object is handed out again, so the second retrieval updates the cached order in
    // place.
    EXPECT_EQ(order, again);
    // Status and planning id are still asked, but no blob follows because P1 is already cached.
    EXPECT_EQ(retrievalRecord.mid(0, 2), record());
    EXPECT_TRUE(log.contains("OrdersManager: project for order A1 is same as on server."));
    EXPECT_EQ("InReview", again->getOrderStatus());
    EXPECT_TRUE(again->isTemporary());
    EXPECT_TRUE(again->isProjectFileModified());
    EXPECT_EQ("edited", readFile(userFile("A1.dat")));
    // The original keeps the downloaded bytes, so the edited order can still be reverted.
    EXPECT_EQ("downloaded", readFile(userFile("A1.dat.bak")));
}

// The edits of the working copy are not the server's to replace: they are kept beside the new download.
TEST_F(OrdersManagerTest, AnotherPlanningIdReplacesTheCachedFilesAndKeepsTheEditsAside)
{
    serveOrder("A1", "P1", "first planning");
    ASSERT_TRUE(retrieve("A1"));
    // Only the file changes and the order's modified flag is not set, so the edits have to be kept
    // without help from the flag.
    writeFile(userFile("A1.dat"), "edited");
    serveOrder("A1", "P2", "second planning");
    service.clearRecord();
    TestSupport::LogCapture4cplus log;

    const Order* order = retrieve("A1");

    ASSERT_TRUE(order);
    EXPECT_EQ(QStringList({"GET /Api/Approval/GetStatus?orderId=A1", "GET /Api/Approval/GetPlanningId?orderId=A1",
                           "GET /Api/Blob/P2?caseId=A1"}),
              record());
    EXPECT_TRUE(log.contains("OrdersManager: project for order A1 is changed on server, removing local data."));
    EXPECT_EQ("P2", order->getProjectFileId());
    EXPECT_EQ("second planning", readFile(userFile("A1.dat")));
    EXPECT_EQ("second planning", readFile(userFile("A1.dat.bak")));
    // The end of the kept file's name is not fixed, so it is searched by pattern. An empty name
    // makes userFile give the user's directory itself.
    const QStringList kept = QDir(userFile(QString())).entryList({"A1.dat.edited-*"}, QDir::Files);
    ASSERT_EQ(1, kept.size());
    EXPECT_EQ("edited", readFile(userFile(kept[0])));
    EXPECT_TRUE(log.contains("OrdersCache: the working copy of order A1 holds edits, it is kept as " +
                             userFile(kept[0]).toStdString()));
}

TEST_F(OrdersManagerTest, RetrievalFailuresEndOnceAndLeaveNoTemporaryProject)
{
    serveOrder("A1", "P1", "planning");
    // The request count shows where each failure strikes: 0 before anything is asked, 1 at the
    // status, 2 after the planning id when the temporary file cannot be made, 3 after the blob
    // when the commit fails. The planted paths are folders with content, so no file can take their
    // place.
    const struct
    {
        const char* name;
        QString orderId;
        std::function<void()> prepare;
        OrdersManager::ErrorCode code;
        int requests;
    } cases[] = {
        {"cancelled before the first request", "A1", [this] { progress->setCanceled(true); },
         OrdersManager::canceled_by_user, 0},
        {"order id that is no file name", "../A1", [] {}, OrdersManager::file_error, 0},
        {"order id that names the meta file", "Orders", [] {}, OrdersManager::file_error, 0},
        {"order id that names the meta file in capitals", "ORDERS", [] {}, OrdersManager::file_error, 0},
        {"temporary project cannot be made", "A1", [this] { ASSERT_TRUE(QDir().mkpath(userFile("A1.tmp/inside"))); },
         OrdersManager::file_error, 2},
        {"downloaded project cannot be committed", "A1",
         [this] { ASSERT_TRUE(QDir().mkpath(userFile("A1.dat.bak/inside"))); }, OrdersManager::file_error, 3},
        {"order the service does not know", "Z9", [] {}, OrdersManager::server_error, 1},
    };
    // No case may succeed for A1, since a cached copy would shorten the requests of the cases
    // after it.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        service.clearRecord();
        // Undoes the cancellation of the first case before prepare runs, because prepare may set
        // it again.
        progress->setCanceled(false);
        c.prepare();
        Outcome outcome;

        manager->retrieveOrder(c.orderId, progress, outcome.onOrder(), outcome.onError());

        ASSERT_TRUE(finished(outcome));
        EXPECT_EQ(1, outcome.errors);
        EXPECT_EQ(c.code, outcome.code);
        EXPECT_EQ(c.requests, record().size());
        // In the case that plants a folder at this path the folder is still there, so only a plain
        // file counts as a leftover.
        EXPECT_FALSE(QFile::exists(userFile("A1.tmp")) && QFileInfo(userFile("A1.tmp")).isFile());
        // Clears the planted folders, which would otherwise make the following cases fail for the
        // wrong reason.
        QDir(userFile("A1.tmp")).removeRecursively();
        QDir(userFile("A1.dat.bak")).removeRecursively();
    }
}

TEST_F(OrdersManagerTest, EmptyErrorCallbackMakesAFailureSilent)
{
    Outcome outcome;
    TestSupport::LogCapture4cplus log;
    manager->retrieveOrder("Z9", progress, outcome.onOrder(), OrdersManager::ErrorCallback());
    // The client logs the failure just before it calls back.
    ASSERT_TRUE(TestSupport::runEventLoopUntil([&log] { return log.contains("failed to handle request"); }));
    QCoreApplication::processEvents();
    // The order callback must stay silent as well: a failure without an error callback is not
    // reported as an order.
    EXPECT_EQ(0, outcome.count());

    // The failed request is over: a new retrieval asks the service again.
    Outcome next;
    manager->retrieveOrder("Z9", progress, next.onOrder(), next.onError());
    ASSERT_TRUE(finished(next));
    // One status request for each retrieval: the second neither joined the failed one nor reused
    // its result.
    EXPECT_EQ(2, record().size());
}

TEST_F(OrdersManagerTest, SecondRetrievalOfTheSameOrderJoinsTheRunningOne)
{
    serveOrder("A1", "P1", "planning");
    Outcome first;
    // A caller that throws keeps no other caller from its answer.
    first.whileCalled = [](const Order&) { throw std::runtime_error("caller failed"); };
    Outcome second;
    // Both calls are made before the event loop runs, so the second finds the first still waiting
    // for its answer.
    manager->retrieveOrder("A1", progress, first.onOrder(), first.onError());
    manager->retrieveOrder("A1", progress, second.onOrder(), second.onError());
    ASSERT_TRUE(finished(first));
    ASSERT_TRUE(finished(second));
    // Outcome counts the order before it runs whileCalled, so the throwing caller still shows 1.
    EXPECT_EQ(1, first.orders);
    EXPECT_EQ(1, second.orders);
    // Two callers, but only one set of three requests.
    EXPECT_EQ(retrievalRecord, record());
}

TEST_F(OrdersManagerTest, PrivateModeMarksOrdersTemporaryAndKeepsTheRecentOrder)
{
    serveOrder("A1", "P1", "planning");
    for (const bool privateMode : {false, true}) {
        SCOPED_TRACE(privateMode);
        // Signing out and in again makes the manager load the user's cache anew.
        manager->setUser("", "");
        manager->setUser("user-1", "t1");
        // Clears the recent order of the pass before, so that a restored order can only come from
        // this pass.
        manager->setOrderId("");
        manager->setPrivateMode(privateMode);

        const Order* order = retrieve("A1");
        ASSERT_TRUE(order);
        EXPECT_EQ(privateMode, order->isTemporary());
        manager->setOrderId("A1");

        // The recent order is what the cache restores for the user.
        manager->setUser("", "");
        manager->setUser("user-1", "t1");
        // Without private mode A1 is restored as the recent order; with it the order was temporary
        // and nothing comes back.
        EXPECT_EQ(!privateMode, manager->getOrder() != nullptr);
    }
}

TEST_F(OrdersManagerTest, PrivateModeLogsOnlyChanges)
{
    TestSupport::LogCapture4cplus log;
    // Private mode is off to begin with, so this call changes nothing. Of the four calls only the
    // second and the fourth are changes, which gives the two lines counted below.
    manager->setPrivateMode(false);
    manager->setPrivateMode(true);
    manager->setPrivateMode(true);
    manager->setPrivateMode(false);
    EXPECT_EQ(1u, log.find("private mode is enabled.").size());
    EXPECT_EQ(1u, log.find("private mode is disabled.").size());
    EXPECT_EQ(2u, log.find("OrdersManager: private mode is ").size());
}

TEST_F(OrdersManagerTest, SameUserOnlyChangesTheToken)
{
    serveOrder("A1", "P1", "planning");
    service.acceptToken("t2");
    TestSupport::LogCapture4cplus log;
    manager->setUser("user-1", "t2");
    ASSERT_TRUE(retrieve("A1"));
    // Status, planning id and blob, so the loop below sees the new token on every step and cannot
    // pass over an empty list.
    ASSERT_EQ(3u, service.getRequests("approval").size());
    for (const auto& request : service.getRequests("approval"))
        EXPECT_EQ("Bearer t2", request.header("authorization"));
    EXPECT_FALSE(log.contains("current user has been changed"));
}

TEST_F(OrdersManagerTest, AnotherUserEndsThePendingCallersOnceAndTheLateReplyChangesNothing)
{
    serveOrder("A1", "P1", "planning");
    // Keeps the status request open until after the change of user.
    service.injectFault("approval", ServiceFault::delay(300));
    Outcome first;
    Outcome second;
    manager->retrieveOrder("A1", progress, first.onOrder(), first.onError());
    manager->retrieveOrder("A1", progress, second.onOrder(), second.onError());
    TestSupport::LogCapture4cplus log;

    manager->setUser("user-2", "t1");

    // No event loop has run since setUser, so both callers, the joined one too, must have been
    // told before it returned.
    EXPECT_EQ(1, first.errors);
    EXPECT_EQ(OrdersManager::internal_error, first.code);
    EXPECT_EQ(1, second.errors);
    EXPECT_EQ(OrdersManager::internal_error, second.code);
    EXPECT_TRUE(log.contains("OrdersManager: current user has been changed from 'user-1' to 'user-2'."));
    EXPECT_TRUE(log.contains("OrdersManager: canceling previous user's requests."));

    // The checks below mean something only once the old answer has arrived and been dropped.
    ASSERT_TRUE(TestSupport::runEventLoopUntil([&log] { return log.contains("dropping late answer"); }));
    QCoreApplication::processEvents();
    EXPECT_EQ(1, first.count());
    EXPECT_EQ(1, second.count());
    // The retrieval stopped at its first request: the late status did not lead to a question for
    // the planning id.
    EXPECT_EQ(retrievalRecord.mid(0, 1), record());
    EXPECT_FALSE(QFile::exists(userFile("A1.dat", "user-1")));
    EXPECT_FALSE(QFile::exists(userFile("A1.dat", "user-2")));
}

TEST_F(OrdersManagerTest, FirstUserCancelsNothing)
{
    // The fixture signs its manager in while constructing it, so a first sign-in needs a new
    // manager.
    OrdersManager fresh(cacheDirectory(), network.get(), service.url());
    TestSupport::LogCapture4cplus log;
    fresh.setUser("user-1", "t1");
    EXPECT_TRUE(log.contains("OrdersManager: current user has been changed from '' to 'user-1'."));
    EXPECT_FALSE(log.contains("canceling previous user's requests."));
    EXPECT_EQ("user-1", fresh.getUserId());
}

TEST_F(OrdersManagerTest, WithoutACacheNothingIsServed)
{
    serveOrder("A1", "P1", "planning");
    ASSERT_TRUE(retrieve("A1"));
    manager->setOrderId("A1");
    // Shows that there is an order to lose, otherwise the checks after the change of user would
    // prove nothing.
    ASSERT_TRUE(manager->getOrderProperty());
    service.clearRecord();

    // One user is empty, and the other would lead out of the orders folder if it were used as a
    // folder name. Neither gets a cache.
    for (const QString& user : {QString(), QStringLiteral("../x")}) {
        SCOPED_TRACE(user.toStdString());
        TestSupport::LogCapture4cplus log;
        manager->setUser(user, "t1");
        EXPECT_EQ(user, manager->getUserId());
        EXPECT_FALSE(manager->getOrder());
        EXPECT_FALSE(manager->getOrderProperty());

        Outcome retrieval;
        manager->retrieveOrder("A1", progress, retrieval.onOrder(), retrieval.onError());
        Outcome approval;
        manager->approveAndUploadOrder("A1", {}, progress, approval.onOrder(), approval.onError());
        // An Outcome starts with internal_error, so file_error shows that the callback came, and
        // came before retrieveOrder returned.
        EXPECT_EQ(OrdersManager::file_error, retrieval.code);
        EXPECT_EQ(OrdersManager::file_error, approval.code);
        EXPECT_FALSE(manager->revertOrder("A1"));
        EXPECT_FALSE(manager->cleanupOrder("A1"));
        int cleanups = 0;
        // Starts as true so that the false expected below can only come from the callback.
        bool cleanupResult = true;
        manager->cleanupOrders(progress, [&](bool result) {
            ++cleanups;
            cleanupResult = result;
        });
        EXPECT_EQ(1, cleanups);
        EXPECT_FALSE(cleanupResult);
        EXPECT_TRUE(record().isEmpty());
        EXPECT_TRUE(log.contains("without a user."));
    }
    // Neither user left a folder behind. "../x" below the orders folder would have been x in the
    // data directory, which the next line looks for.
    EXPECT_EQ(QStringList({"user-1"}), QDir(cacheDirectory()).entryList(QDir::Dirs | QDir::NoDotAndDotDot));
    EXPECT_FALSE(QFile::exists(QString::fromStdString(data.file("x").string())));
}

// The cache's folders were refused in the log only: with the orders folder or the user's folder planted, the order
// was downloaded into another user's folder and opened from there. A refused folder ends the retrieval before
// anything is asked, the error names the folder and why, and neither the plant nor what it leads to is touched.
TEST_F(OrdersManagerTest, ARefusedCacheFolderFailsTheRetrievalNamingItAndIsLeftAlone)
{
    serveOrder("A1", "P1", "planning of order A1");
    // Signs out before the folders are replaced, so that the manager meets each plant only at the
    // sign-in inside the loop.
    manager->setUser(QString(), "t1");
    const std::filesystem::path orders = data.file("Orders");
    const std::filesystem::path user = orders / "user-1";
    const std::filesystem::path theirs = fixtures.file("theirs");
    // What stands in the folder's place: the user's own link to another user's folder, a link that
    // itself belongs to another user, another user's folder, or another user's file.
    enum class Plant
    {
        Link,
        OthersLink,
        Folder,
        File
    };
    const struct
    {
        const char* name;
        std::filesystem::path at;
        Plant plant;
        // The expected message, in which %1 stands for the path of the refused folder.
        const char* reason;
    } cases[] = {
        {"orders folder a link to another user's folder", orders, Plant::Link,
         "The folder %1 is a symbolic link to a folder of another user."},
        {"orders folder a link of another user", orders, Plant::OthersLink,
         "The folder %1 is a symbolic link of another user."},
        {"orders folder of another user", orders, Plant::Folder, "The folder %1 belongs to another user."},
        {"orders folder a file of another user", orders, Plant::File, "%1 is not a folder."},
        {"user's folder a link to another user's folder", user, Plant::Link,
         "The folder %1 is a symbolic link to a folder of another user."},
        {"user's folder a link of another user", user, Plant::OthersLink,
         "The folder %1 is a symbolic link of another user."},
        {"user's folder of another user", user, Plant::Folder, "The folder %1 belongs to another user."},
        {"user's folder a file of another user", user, Plant::File, "%1 is not a folder."},
    };
    // Gives the root and what may lie below it to another user. Missing entries are passed over,
    // so the same list serves the orders folder, the user's folder and a plain file.
    // symlink_status looks at a link itself and not at its target.
    const auto giveAway = [](const std::filesystem::path& root) {
        for (const std::filesystem::path& path : {root, root / "user-1", root / "user-1" / "their-file"}) {
            if (std::filesystem::exists(std::filesystem::symlink_status(path))) {
                ASSERT_TRUE(TestSupport::giveToAnotherUser(path));
            }
        }
    };
    // Giving a file to another user takes root rights. Cases that cannot run are collected here
    // and named when the test ends.
    TestSupport::RootOnlyCases rootOnly;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The user's own link to a folder of the user's would be followed: every plant is another user's.
        if (!rootOnly.mayRun(c.name, true))
            continue;
        // Removes a link planted by the case before without following it, so its target stays
        // until the next line removes that too.
        std::filesystem::remove_all(orders);
        std::filesystem::remove_all(theirs);
        // Another user's folder, ready with a folder for this user's orders, where a link leads.
        std::filesystem::create_directories(theirs / "user-1");
        std::ofstream(theirs / "user-1" / "their-file") << "their bytes";
        if (::geteuid() == 0)
            giveAway(theirs);
        // For the user's folder this makes a proper orders folder above it, so only the planted
        // entry can be the reason for the refusal.
        std::filesystem::create_directories(c.at.parent_path());
        if (c.plant == Plant::Link || c.plant == Plant::OthersLink) {
            // The link leads to the level that fits its place: Orders to theirs, Orders/user-1 to
            // theirs/user-1. Followed either way, the order would end up in theirs/user-1.
            std::filesystem::create_directory_symlink(c.at == orders ? theirs : theirs / "user-1", c.at);
            if (c.plant == Plant::OthersLink) {
                ASSERT_TRUE(TestSupport::giveToAnotherUser(c.at));
            }
        } else if (c.plant == Plant::Folder) {
            // A planted orders folder already contains user-1, so the refusal cannot come from a
            // missing user folder.
            std::filesystem::create_directories(c.at == orders ? c.at / "user-1" : c.at);
            giveAway(c.at);
        } else {
            std::ofstream(c.at) << "their bytes";
            giveAway(c.at);
        }
        // Both states are taken before the manager signs in, so whatever it does to the plant or
        // to the link's target shows in the comparison at the end of the pass.
        const auto plant = TestSupport::statesOf(c.at);
        const auto target = TestSupport::statesOf(theirs);
        // Clears the message of the case before, so that the text compared below must come from
        // this retrieval.
        progress->setErrorMessage(QString());
        service.clearRecord();

        // Signing in does not report the refusal to a caller; the retrieval after it does, through
        // its error code and the progress message.
        manager->setUser("user-1", "t1");
        Outcome outcome;
        manager->retrieveOrder("A1", progress, outcome.onOrder(), outcome.onError());
        ASSERT_TRUE(finished(outcome));
        EXPECT_EQ(OrdersManager::refused_folder_error, outcome.code);
        EXPECT_EQ(QString::fromLatin1(c.reason).arg(QString::fromStdString(c.at.string())).toStdString(),
                  progress->getErrorMessage().toStdString());
        EXPECT_TRUE(record().isEmpty()) << "nothing is asked for a folder that cannot hold the order";
        EXPECT_FALSE(manager->getOrder());
        // With the folder still refused, cancellation must win over the refusal. The code is
        // checked without waiting, so this answer has to come before the call returns.
        progress->setCanceled(true);
        Outcome cancelled;
        manager->retrieveOrder("A1", progress, cancelled.onOrder(), cancelled.onError());
        EXPECT_EQ(OrdersManager::canceled_by_user, cancelled.code) << "a cancelled retrieval tells of no refusal";
        progress->setCanceled(false);
        // Signs out so that the next pass can replace the folders while no user's cache is in use.
        manager->setUser(QString(), "t1");

        EXPECT_EQ(TestSupport::statesOf(c.at), plant);
        EXPECT_EQ(TestSupport::statesOf(theirs), target);
    }
    // Comes after the loop, so the cases that could run have been checked before the test is
    // marked as skipped.
    if (!rootOnly.passedOver().empty())
        GTEST_SKIP() << rootOnly.passedOver();
}

} // namespace

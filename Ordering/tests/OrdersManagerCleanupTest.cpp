/*
 * Drives the manager's revert, single-order cleanup and whole-cache cleanup against the loopback
 * service. The tests fill the cache through the fixture, change the cached order or the service's
 * answer, and then check results, files, requests and log lines. Whole-cache cleanup reports
 * through a callback, so a helper runs the event loop until that callback has come. Cases looped
 * inside one test share the manager, cache and service, so each pass sets up again what it relies
 * on.
 */
#include "OrdersManagerFixture.h"

#include "Ordering/Settings.h"

#include "Core/Settings.h"

#include "testsupport/LogCapture4cplus.h"

#include <QDateTime>

namespace {

using namespace OrderingTest;
using TestSupport::ServiceFault;

class OrdersManagerCleanupTest : public OrdersManagerTest
{
protected:
    // Selects the order and looks whether the manager can give it. This changes the manager's
    // current order, so a test that needs a certain current order has to select it again
    // afterwards.
    bool isCached(const QString& orderId)
    {
        manager->setOrderId(orderId);
        return manager->getOrder() != nullptr;
    }

    // Runs cleanupOrders to its end; the number of times finished was called, and the last result.
    std::pair<int, bool> cleanup()
    {
        // The callback writes to these locals by reference, so it has to come before this method
        // returns.
        int calls = 0;
        bool result = false;
        manager->cleanupOrders(progress, [&](bool value) {
            ++calls;
            result = value;
        });
        // If the wait gives up, calls stays 0 and a caller's check for exactly 1 fails.
        TestSupport::runEventLoopUntil([&calls] { return calls > 0; });
        // One more pass lets a wrongly repeated callback raise the count to 2.
        QCoreApplication::processEvents();
        return {calls, result};
    }
};

TEST_F(OrdersManagerCleanupTest, RevertPutsBackTheDownloadAndClearsTheApprovalData)
{
    const struct
    {
        const char* name;
        bool removeOriginal;
        bool reverted;
    } cases[] = {
        {"original present", false, true},
        {"original missing", true, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        serveOrder("A1", "P1", "downloaded");
        ASSERT_TRUE(retrieve("A1"));
        manager->setOrderId("A1");
        const std::shared_ptr<Order> order = manager->getOrder();
        writeFile(order->getProjectFilePath(), "edited");
        order->setProjectFileModified(true);
        order->setOrderInfo({{"impl-1"}});
        order->setFinishApprovalUrl("http://h/finish/A1");
        // Removed only after the edit and the approval data are in place, so the failing case can
        // show that they survive.
        if (c.removeOriginal)
            QFile::remove(order->getOriginalProjectFilePath());
        TestSupport::LogCapture4cplus log;

        EXPECT_EQ(c.reverted, manager->revertOrder("A1"));

        if (c.reverted) {
            EXPECT_EQ("downloaded", readFile(order->getProjectFilePath()));
            EXPECT_FALSE(order->isProjectFileModified());
            EXPECT_TRUE(order->getOrderInfo().implants.isEmpty());
            EXPECT_TRUE(order->getFinishApprovalUrl().isEmpty());
        } else {
            EXPECT_TRUE(log.contains("OrdersManager: cannot revert project file for order A1"));
            // A revert that fails must not be half done: the approval data stays as it was set
            // above.
            EXPECT_EQ(QStringList({"impl-1"}), order->getOrderInfo().implants);
            EXPECT_EQ("http://h/finish/A1", order->getFinishApprovalUrl());
        }
    }
    TestSupport::LogCapture4cplus log;
    // Z9 was never retrieved, so this refusal has another cause and another message than the
    // missing original.
    EXPECT_FALSE(manager->revertOrder("Z9"));
    EXPECT_TRUE(log.contains("OrdersManager: cannot reset order which is not cached locally."));
}

TEST_F(OrdersManagerCleanupTest, CleanupOrderAppliesItsRulesInOrder)
{
    const struct
    {
        QString orderId;
        // Brings the retrieved order into the state under test; null means the order is neither
        // served nor retrieved.
        std::function<void(Order&)> prepare;
        bool removed;
        // The expected log line; an empty one leaves the log unchecked.
        std::string line;
        bool warning;
    } cases[] = {
        {"Z9", nullptr, false, "OrdersManager: cannot cleanup order which is not cached locally.", true},
        {"A1", [](Order& order) { QFile::remove(order.getProjectFilePath()); }, true,
         "OrdersManager: removing invalid order A1", true},
        {"A2", [](Order& order) { order.setTemporary(true); }, true, "OrdersManager: removing temporary order A2",
         false},
        {"A3", [](Order& order) { order.setOrderStatus("Approved"); }, true,
         "OrdersManager: removing order A3 in status Approved", false},
        {"A4", [](Order&) {}, false, "", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.orderId.toStdString());
        if (c.prepare) {
            serveOrder(c.orderId, "P-" + c.orderId, "planning");
            ASSERT_TRUE(retrieve(c.orderId));
            manager->setOrderId(c.orderId);
            c.prepare(*manager->getOrder());
        }
        TestSupport::LogCapture4cplus log;

        EXPECT_EQ(c.removed, manager->cleanupOrder(c.orderId));

        // Evaluated after the cleanup because isCached changes the current order. Z9 gives false
        // as it has no prepare, A1 to A3 give false as they are removed, and only A4 gives true.
        EXPECT_EQ(c.prepare && !c.removed, isCached(c.orderId));
        if (c.removed) {
            // For A1 the working copy is already gone, so here the check shows that its original
            // goes too.
            EXPECT_TRUE(orderFiles(c.orderId).isEmpty());
        }
        if (!c.line.empty()) {
            const auto lines = log.find(c.line);
            // Has to stop the test on a mismatch, because the next line reads lines[0].
            ASSERT_EQ(1u, lines.size());
            EXPECT_EQ(c.warning, lines[0].level == log4cplus::WARN_LOG_LEVEL);
        }
    }
}

TEST_F(OrdersManagerCleanupTest, EmptyCacheFinishesAtOnceWithoutSynchronizing)
{
    int calls = 0;
    bool result = false;
    manager->cleanupOrders(progress, [&](bool value) {
        ++calls;
        result = value;
    });
    // Checked without running the event loop: with nothing cached, the callback must come before
    // cleanupOrders returns. The cleanup helper would hide a late one.
    EXPECT_EQ(1, calls);
    EXPECT_TRUE(result);
    EXPECT_FALSE(Ordering::Settings::getSynchronizationTime().isValid());
}

TEST_F(OrdersManagerCleanupTest, ServiceIsAskedOnlyWhenTheSynchronizationIsDue)
{
    // Taken once, so that it serves both as the base of the stored times and as the lower bound
    // for the new synchronization time.
    const QDateTime now = QDateTime::currentDateTimeUtc();
    // One hour is too recent and thirteen hours (46800 seconds) is due, so the limit lies between
    // them. A time in the future counts as not due.
    const struct
    {
        const char* name;
        QDateTime stored;
        bool synchronize;
    } cases[] = {
        {"never synchronised", QDateTime(), true},
        {"an hour ago", now.addSecs(-3600), false},
        {"thirteen hours ago", now.addSecs(-13 * 3600), true},
        {"in the future", now.addSecs(3600), false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Three orders awaiting approval in the cache, the stale one temporary; the service has moved on
        // with A1 and fails for A2.
        for (const QString id : {"A1", "A2", "A3", "A4"}) {
            // Also puts A1 back to ApprovalRequired, which the pass before left at Approved, and
            // brings back orders that pass removed.
            serveOrder(id, "P-" + id, "planning");
            ASSERT_TRUE(retrieve(id));
        }
        manager->setOrderId("A4");
        manager->getOrder()->setTemporary(true);
        setServiceStatus("A1", "Approved");
        // Drops the requests of the retrievals, so the record holds only what the cleanup asks.
        service.clearRecord();
        // The first entry lets A1's request through and the second makes A2's fail. They are
        // queued only when requests will follow, as unused ones could hit a later case.
        if (c.synchronize) {
            service.injectFault("approval", ServiceFault());
            service.injectFault("approval", ServiceFault::reply(500, "\"Broken\""));
        }
        // Each pass must overwrite this, since a synchronizing pass before it has stored a new
        // time.
        Core::Settings::getInstance().setValue("Ordering", "SynchronizationTime", c.stored, true);
        TestSupport::LogCapture4cplus log;

        const auto finishedWith = cleanup();

        EXPECT_EQ(1, finishedWith.first);
        // A2's failed request neither fails the whole cleanup nor costs the order its place in the
        // cache.
        EXPECT_TRUE(finishedWith.second);
        EXPECT_FALSE(isCached("A4"));
        EXPECT_TRUE(isCached("A2"));
        EXPECT_TRUE(isCached("A3"));
        if (c.synchronize) {
            // A4 is not among the requests: a temporary order is removed without asking the
            // service.
            EXPECT_EQ(QStringList({"GET /Api/Approval/GetStatus?orderId=A1", "GET /Api/Approval/GetStatus?orderId=A2",
                                   "GET /Api/Approval/GetStatus?orderId=A3"}),
                      record());
            // The status requests go out one after another, never side by side.
            EXPECT_EQ(1, service.getMaxInFlight("approval"));
            EXPECT_FALSE(isCached("A1"));
            EXPECT_TRUE(orderFiles("A1").isEmpty());
            EXPECT_TRUE(log.contains("OrdersManager: removing order A1 in status Approved"));
            EXPECT_GE(Ordering::Settings::getSynchronizationTime(), now);
        } else {
            EXPECT_TRUE(record().isEmpty());
            EXPECT_TRUE(isCached("A1"));
            EXPECT_EQ(c.stored, Ordering::Settings::getSynchronizationTime());
        }
        EXPECT_TRUE(log.contains("OrdersManager: cleanup finished"));
        EXPECT_EQ(c.synchronize,
                  log.contains("synchronization with the server will be performed for all cached orders."));
    }
}

TEST_F(OrdersManagerCleanupTest, SecondCleanupWhileOneRunsIsRefused)
{
    serveOrder("A1", "P1", "planning");
    ASSERT_TRUE(retrieve("A1"));
    service.clearRecord();
    // Holds back the answer to the first run's status request, so that run is still open when the
    // second one starts.
    service.injectFault("approval", ServiceFault::delay(200));
    int firstCalls = 0;
    bool firstResult = false;
    manager->cleanupOrders(progress, [&](bool value) {
        ++firstCalls;
        firstResult = value;
    });
    TestSupport::LogCapture4cplus log;

    const auto second = cleanup();

    EXPECT_EQ(1, second.first);
    EXPECT_FALSE(second.second);
    EXPECT_TRUE(log.contains("OrdersManager: cannot cleanup orders, another cleanup is in progress."));
    ASSERT_TRUE(TestSupport::runEventLoopUntil([&firstCalls] { return firstCalls > 0; }));
    QCoreApplication::processEvents();
    EXPECT_EQ(1, firstCalls);
    EXPECT_TRUE(firstResult);
    // The one request belongs to the first run; the refused one asked nothing.
    EXPECT_EQ(1, record().size());

    // Over: the next cleanup runs.
    EXPECT_TRUE(cleanup().second);
}

TEST_F(OrdersManagerCleanupTest, CleanupRunningAcrossAChangeOfUserLeavesTheNextUsersCacheAlone)
{
    serveOrder("A1", "P1", "planning");
    // Both users get an A1 of their own, so a cleanup that acted on the wrong cache would find an
    // order to remove there.
    manager->setUser("user-2", "t1");
    ASSERT_TRUE(retrieve("A1"));
    manager->setUser("user-1", "t1");
    ASSERT_TRUE(retrieve("A1"));
    // Approved is a status that leads to removal, which makes the late answer dangerous for
    // whichever cache it is applied to.
    setServiceStatus("A1", "Approved");
    service.injectFault("approval", ServiceFault::delay(200));
    int calls = 0;
    manager->cleanupOrders(progress, [&calls](bool) { ++calls; });

    // Switches users while the delayed status request is still open.
    manager->setUser("user-2", "t1");

    ASSERT_TRUE(TestSupport::runEventLoopUntil([&calls] { return calls > 0; }));
    QCoreApplication::processEvents();
    EXPECT_EQ(1, calls);
    // user-2 is signed in now, so this looks into that user's cache.
    EXPECT_TRUE(isCached("A1"));
    EXPECT_TRUE(QFile::exists(userFile("A1.dat", "user-2")));
}

} // namespace

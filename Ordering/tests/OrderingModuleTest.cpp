/*
 * Drives one module through start, restart and stop and watches the orders manager it publishes in
 * the global objects pool. Orders are retrieved through that manager from two loopback services,
 * whose request counts show which address was used. The pool and the data directory path are
 * shared by the whole process, so the fixture sets them up before the start and undoes them
 * afterwards.
 */
#include "Ordering/OrderingModule.h"

#include "OrdersManagerFixture.h"

#include "Core/ObjectsPool.h"
#include "Network/Configuration.h"
#include "testsupport/LogCapture4cplus.h"

namespace {

using namespace OrderingTest;

// The network module's services published by hand, with an access manager that reaches the loopback service
// directly.
class OrderingModuleTest : public testing::Test
{
protected:
    OrderingModuleTest() : settings(service), configuration(new Network::Configuration)
    {
        Core::PathProvider::setDataDirectoryPath(QString::fromStdString(data.path().string()));
        Core::ObjectsPool& pool = Core::ObjectsPool::getInstance();
        EXPECT_TRUE(pool.add(TestSupport::createTestAccessManager(), "QNetworkAccessManager", true));
        EXPECT_TRUE(pool.add(configuration, "Network::Configuration", true));
        configuration->reload();
        // Both services know the same token, order and planning, so a retrieval succeeds at either
        // one and the request counts alone tell them apart.
        for (TestSupport::LoopbackService* each : {&service, &moved}) {
            each->acceptToken("t1");
            each->setOrder("A1", {"ApprovalRequired", "P1", QByteArray(), QString()});
            each->setBlob("P1", "planning");
        }
    }

    ~OrderingModuleTest() override
    {
        Core::ObjectsPool& pool = Core::ObjectsPool::getInstance();
        // Also covers a test that ended at a failed assertion before the module's stop. The
        // manager goes before the configuration and the access manager, which were in the pool
        // before it.
        pool.erase(pool.find<OrdersManager>(false));
        pool.erase(configuration);
        pool.erase(pool.find("QNetworkAccessManager", false));
        Core::PathProvider::setDataDirectoryPath(QString());
    }

    // True when the operation reported success exactly once before returning. It must not call
    // back later, because the lambda refers to locals of this function.
    static bool run(const std::function<void(Core::FinishedFunction)>& operation)
    {
        int calls = 0;
        bool result = false;
        operation([&](bool value) {
            ++calls;
            result = value;
        });
        return calls == 1 && result;
    }

    TestSupport::TempDir data{"vek-ordering-module"};
    TestSupport::LoopbackService service;
    TestSupport::LoopbackService moved;
    // Declared after the service because its constructor takes it.
    TestSupport::ServiceSettings settings;
    Network::Configuration* configuration;
    OrderingModule module;
};

TEST_F(OrderingModuleTest, StartPublishesTheManagerThatFollowsTheServiceAddressUntilTheStop)
{
    TestSupport::LogCapture4cplus log;
    ASSERT_TRUE(run([this](Core::FinishedFunction finished) { module.onStart(finished); }));
    auto* manager = Core::ObjectsPool::getInstance().find<OrdersManager>(false);
    ASSERT_TRUE(manager);
    EXPECT_EQ(manager, Core::ObjectsPool::getInstance().find("Ordering::OrdersManager", false));
    manager->setUser("user-1", "t1");
    EXPECT_TRUE(QDir(QString::fromStdString(data.file("Orders/user-1").string())).exists());

    // A request under way survives the restart and reaches its caller.
    auto progress = std::make_shared<Core::Progress>(true);
    // The delay keeps the answer outstanding while the module restarts.
    service.injectFault("approval", TestSupport::ServiceFault::delay(200));
    Outcome pending;
    manager->retrieveOrder("A1", progress, pending.onOrder(), pending.onError());
    ASSERT_TRUE(run([this](Core::FinishedFunction finished) { module.onRestart(finished); }));
    EXPECT_EQ(manager, Core::ObjectsPool::getInstance().find<OrdersManager>(false));
    EXPECT_EQ("user-1", manager->getUserId());
    ASSERT_TRUE(TestSupport::runEventLoopUntil([&pending] { return pending.count() > 0; }));
    EXPECT_EQ(1, pending.orders);
    // The baseline for the move: this count is still 3 after the second retrieval, so that one
    // went to the other service alone.
    EXPECT_EQ(3u, service.getRequests("approval").size());

    // A new address in the configuration reaches the next request without a restart.
    settings.addEnvironment(moved, "production");
    configuration->reload();
    Outcome next;
    manager->retrieveOrder("A1", progress, next.onOrder(), next.onError());
    ASSERT_TRUE(TestSupport::runEventLoopUntil([&next] { return next.count() > 0; }));
    EXPECT_EQ(1, next.orders);
    EXPECT_EQ(2u, moved.getRequests("approval").size());
    EXPECT_EQ(3u, service.getRequests("approval").size());

    module.onStop();
    EXPECT_FALSE(Core::ObjectsPool::getInstance().find<OrdersManager>(false));

    std::vector<std::string> moduleLines;
    // Keeps the messages that begin with the module's prefix, in the order they were logged, so a
    // missing, repeated or misplaced step shows.
    for (const std::string& message : log.messages())
        if (message.rfind("OrderingModule: ", 0) == 0)
            moduleLines.push_back(message);
    EXPECT_EQ(std::vector<std::string>({"OrderingModule: starting.", "OrderingModule: started.",
                                        "OrderingModule: restarting.", "OrderingModule: restarted.",
                                        "OrderingModule: stopping.", "OrderingModule: stopped."}),
              moduleLines);
}

} // namespace

#pragma once

#include "Ordering/Order.h"
#include "Ordering/OrdersManager.h"

#include "OrderingTestFiles.h"
#include "ProjectFixtures.h"

#include "Core/PathProvider.h"
#include "Core/Progress.h"
#include "testsupport/EventLoop.h"
#include "testsupport/TempDir.h"
#include "testsupport/service/LoopbackService.h"
#include "testsupport/service/ServiceSettings.h"

#include <QCoreApplication>
#include <QDir>
#include <QNetworkAccessManager>
#include <QStringList>

#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace OrderingTest {

using Ordering::Order;
using Ordering::OrdersManager;

// What one caller of the manager was told.
struct Outcome
{
    int orders = 0;
    int errors = 0;
    OrdersManager::ErrorCode code = OrdersManager::internal_error;
    const Order* order = nullptr;
    // Runs inside the order callback, while the manager has not yet gone on.
    std::function<void(const Order&)> whileCalled;

    OrdersManager::OrderCallback onOrder()
    {
        return [this](const Order& value) {
            ++orders;
            order = &value;
            if (whileCalled)
                whileCalled(value);
        };
    }
    OrdersManager::ErrorCallback onError()
    {
        return [this](OrdersManager::ErrorCode value) {
            ++errors;
            code = value;
        };
    }
    int count() const { return orders + errors; }
};

// A manager over a data directory of its own, signed in as "user-1", against the loopback service.
class OrdersManagerTest : public testing::Test
{
protected:
    OrdersManagerTest()
        : data("vek-ordering-manager"), settings(service), network(TestSupport::createTestAccessManager()),
          progress(std::make_shared<Core::Progress>(true))
    {
        Core::PathProvider::setDataDirectoryPath(QString::fromStdString(data.path().string()));
        service.acceptToken(QStringLiteral("t1"));
        manager = std::make_unique<OrdersManager>(cacheDirectory(), network.get(), service.url());
        manager->setUser(QStringLiteral("user-1"), QStringLiteral("t1"));
    }

    ~OrdersManagerTest() override
    {
        manager.reset();
        Core::PathProvider::setDataDirectoryPath(QString());
    }

    QString cacheDirectory() const { return QString::fromStdString(data.file("Orders").string()); }
    QString userFile(const QString& name, const QString& user = QStringLiteral("user-1")) const
    {
        return cacheDirectory() + QLatin1Char('/') + user + QLatin1Char('/') + name;
    }
    // The order's files in the user's directory: working copy, original, delta.
    QStringList orderFiles(const QString& orderId) const
    {
        QStringList present;
        for (const QString& suffix : {QStringLiteral(".dat"), QStringLiteral(".dat.bak"), QStringLiteral(".dat.delta")})
            if (QFile::exists(userFile(orderId + suffix)))
                present << orderId + suffix;
        return present;
    }

    void serveOrder(const QString& orderId, const QString& planningId, const QByteArray& blob,
                    const QString& status = QStringLiteral("ApprovalRequired"))
    {
        TestSupport::LoopbackService::Order order;
        order.status = status;
        order.planningId = planningId;
        order.location = QStringLiteral("http://h/finish/") + orderId;
        service.setOrder(orderId, order);
        service.setBlob(planningId, blob);
    }
    void setServiceStatus(const QString& orderId, const QString& status)
    {
        TestSupport::LoopbackService::Order order;
        order.status = status;
        order.planningId = QStringLiteral("P-") + orderId;
        order.location = QStringLiteral("http://h/finish/") + orderId;
        service.setOrder(orderId, order);
    }

    // Waits for the outcome, then runs the event loop once more so that a second callback would show.
    static bool finished(const Outcome& outcome)
    {
        const bool done = TestSupport::runEventLoopUntil([&outcome] { return outcome.count() > 0; });
        QCoreApplication::processEvents();
        return done && outcome.count() == 1;
    }

    // Retrieves the order and gives the cache's copy.
    const Order* retrieve(const QString& orderId)
    {
        Outcome outcome;
        manager->retrieveOrder(orderId, progress, outcome.onOrder(), outcome.onError());
        EXPECT_TRUE(finished(outcome));
        EXPECT_EQ(1, outcome.orders);
        return outcome.order;
    }

    // A project file the service holds as the order's blob "P-<id>", retrieved into the cache.
    Order* retrieveProject(const QString& orderId)
    {
        const QString path = QString::fromStdString(fixtures.file(orderId.toStdString() + ".download").string());
        QFile::remove(path);
        writeProject(path, "download of " + orderId.toStdString());
        serveOrder(orderId, QStringLiteral("P-") + orderId, readFile(path));
        if (!retrieve(orderId))
            return nullptr;
        manager->setOrderId(orderId);
        return manager->getOrder().get();
    }
    // The same, then one save in the working copy, flagged as the document workflow does.
    Order* retrieveModifiedProject(const QString& orderId)
    {
        Order* order = retrieveProject(orderId);
        if (order) {
            saveProject(order->getProjectFilePath(), "edited planning");
            order->setProjectFileModified(true);
            order->setProjectFileApproved(true);
        }
        return order;
    }

    // The approval service's record as "METHOD path?key=value&...".
    QStringList record() const
    {
        QStringList lines;
        for (const TestSupport::RecordedRequest& request : service.getRequests(QStringLiteral("approval"))) {
            QStringList query;
            for (const auto& item : request.query)
                query << item.first + QLatin1Char('=') + item.second;
            lines << QString::fromLatin1(request.method) + QLatin1Char(' ') + request.path +
                         (query.isEmpty() ? QString() : QLatin1Char('?') + query.join(QLatin1Char('&')));
        }
        return lines;
    }

    TestSupport::TempDir data;
    TestSupport::TempDir fixtures{"vek-ordering-fixtures"};
    TestSupport::LoopbackService service;
    TestSupport::ServiceSettings settings;
    std::unique_ptr<QNetworkAccessManager> network;
    std::shared_ptr<Core::Progress> progress;
    std::unique_ptr<OrdersManager> manager;
};

} // namespace OrderingTest

/*
 * Ties the orders manager to the application's object pool. onStart builds the manager from the
 * data directory, the shared network access manager and the configured server address, and a
 * connection passes later address changes on; onStop takes the manager out of the pool again.
 * onStart and onRestart call finished before they return.
 */
#include "Ordering/OrderingModule.h"

#include "Ordering/OrdersManager.h"

#include "Core/ObjectsPool.h"
#include "Core/PathProvider.h"
#include "Logger/Log.h"
#include "Network/Configuration.h"

#include <QNetworkAccessManager>

namespace {

constexpr const char* kOrderingModuleClassName = "OrderingModule";

const QString orders_directory_name = QStringLiteral("Orders");

} // namespace

OrderingModule::OrderingModule() = default;

OrderingModule::~OrderingModule() = default;

void OrderingModule::onStart(Core::FinishedFunction finished)
{
    LOGGER_INFO(kOrderingModuleClassName, "starting.");
    Core::ObjectsPool& pool = Core::ObjectsPool::getInstance();
    const QString cacheDirectoryPath = Core::PathProvider::getDataDirectoryPath(orders_directory_name);
    auto* configuration = pool.find<Network::Configuration>(true);
    auto* networkAccessManager = pool.find<QNetworkAccessManager>(true);
    const QUrl serverUrl = configuration->getMyVantorelServer(QString());
    auto* ordersManager =
        pool.create<Ordering::OrdersManager>(cacheDirectoryPath, networkAccessManager, serverUrl, true);
    // The manager is the context object, so the connection ends with it and the captured pointer
    // is not used after its deletion. The new address is read from the configuration, as the
    // signal's arguments are not used.
    QObject::connect(configuration, &Network::Configuration::changed, ordersManager, [ordersManager] {
        auto* current = Core::ObjectsPool::getInstance().find<Network::Configuration>(true);
        ordersManager->setMyVantorelServerUrl(current->getMyVantorelServer(QString()));
    });
    LOGGER_INFO(kOrderingModuleClassName, "started.");
    finished(true);
}

void OrderingModule::onRestart(Core::FinishedFunction finished)
{
    LOGGER_INFO(kOrderingModuleClassName, "restarting.");
    LOGGER_INFO(kOrderingModuleClassName, "restarted.");
    finished(true);
}

void OrderingModule::onStop()
{
    LOGGER_INFO(kOrderingModuleClassName, "stopping.");
    Core::ObjectsPool::getInstance().erase(Core::ObjectsPool::getInstance().find<Ordering::OrdersManager>(false));
    LOGGER_INFO(kOrderingModuleClassName, "stopped.");
}

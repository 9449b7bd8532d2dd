#include "Network/NetworkModule.h"

#include "Network/Configuration.h"

#include "Core/ObjectsPool.h"
#include "Logger/Log.h"

#include <QNetworkAccessManager>

namespace Network {

NetworkModule::NetworkModule() = default;

NetworkModule::~NetworkModule() = default;

void NetworkModule::onStart(Core::FinishedFunction finished)
{
    LOGGER_INFO("NetworkModule", "starting.");
    Core::ObjectsPool& pool = Core::ObjectsPool::getInstance();
    const bool published =
        pool.create<QNetworkAccessManager>(nullptr, true) && pool.create<Configuration>(nullptr, true);
    if (!published)
        LOGGER_ERROR("NetworkModule", "cannot publish the network services.");
    LOGGER_INFO("NetworkModule", "started.");
    finished(published);
}

void NetworkModule::onRestart(Core::FinishedFunction finished)
{
    LOGGER_INFO("NetworkModule", "restarting.");
    LOGGER_INFO("NetworkModule", "restarted.");
    finished(true);
}

void NetworkModule::onStop()
{
    LOGGER_INFO("NetworkModule", "stopping.");
    Core::ObjectsPool& pool = Core::ObjectsPool::getInstance();
    pool.erase(pool.find<Configuration>(false));
    pool.erase(pool.find<QNetworkAccessManager>(false));
    LOGGER_INFO("NetworkModule", "stopped.");
}

} // namespace Network

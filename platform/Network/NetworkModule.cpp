/*
 * Publishes the network manager and the service configuration in the objects pool while the module
 * is started, and withdraws them when it stops. The constructor and destructor bracket the
 * initializer on which the two command-line options are declared, while start, restart and stop
 * work on the pool. A restart keeps both objects and has the configuration read its values again.
 */
#include "Network/NetworkModule.h"

#include "Network/Configuration.h"

#include "Core/CommandLineParser.h"
#include "Core/Initializer.h"
#include "Core/ObjectsPool.h"
#include "Logger/Log.h"

#include <QNetworkAccessManager>

namespace Network {

const QString json_content_type = QStringLiteral("application/json");

const std::shared_ptr<const Core::CommandLineOptionDescriptor> url_provider_option_descriptor =
    Core::CommandLineParser::declareOption(
        Core::getInitializer<NetworkModule>(), {"urlprovider"}, {"NAME", ""},
        {"Set the provider of the service addresses.", "Format: --urlprovider <NAME>"}, true);

const std::shared_ptr<const Core::CommandLineOptionDescriptor> environment_option_descriptor =
    Core::CommandLineParser::declareOption(Core::getInitializer<NetworkModule>(), {"environment"}, {"NAME", ""},
                                           {"Set the service environment.", "Format: --environment <NAME>"}, true);

NetworkModule::NetworkModule()
{
    Core::getInitializer<NetworkModule>().initialize(true);
}

NetworkModule::~NetworkModule()
{
    Core::getInitializer<NetworkModule>().uninitialize();
}

void NetworkModule::onStart(Core::FinishedFunction finished)
{
    LOGGER_INFO("NetworkModule", "starting.");
    Core::ObjectsPool& pool = Core::ObjectsPool::getInstance();
    Configuration* configuration = nullptr;
    // The && stops at the first failure: without a manager no configuration is created, and the
    // pointer stays null for the check below.
    const bool published = pool.create<QNetworkAccessManager>(nullptr, true) &&
                           (configuration = pool.create<Configuration>(nullptr, true)) != nullptr;
    if (configuration)
        configuration->reload();
    if (!published)
        LOGGER_ERROR("NetworkModule", "cannot publish the network services.");
    LOGGER_INFO("NetworkModule", "started.");
    // Reports false when either object could not be published; a manager created before the
    // failure is not removed here.
    finished(published);
}

void NetworkModule::onRestart(Core::FinishedFunction finished)
{
    LOGGER_INFO("NetworkModule", "restarting.");
    if (auto* configuration = Core::ObjectsPool::getInstance().find<Configuration>(false))
        configuration->reload();
    LOGGER_INFO("NetworkModule", "restarted.");
    finished(true);
}

void NetworkModule::onStop()
{
    LOGGER_INFO("NetworkModule", "stopping.");
    Core::ObjectsPool& pool = Core::ObjectsPool::getInstance();
    // Erased in the reverse order of creation, so that the configuration goes while the manager
    // still exists.
    pool.erase(pool.find<Configuration>(false));
    pool.erase(pool.find<QNetworkAccessManager>(false));
    LOGGER_INFO("NetworkModule", "stopped.");
}

} // namespace Network

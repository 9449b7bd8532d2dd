#pragma once

#include "NetworkExport.h"

#include "Core/CommandLineOptionDescriptor.h"
#include "Core/Module.h"

#include <QString>

#include <memory>

namespace Network {

// The JSON content type, "application/json", as handlers require it (RequestHandler::setRequiredContentType).
NETWORK_EXPORT extern const QString json_content_type;

// The command-line options that select the URL provider ("--urlprovider") and the environment ("--environment")
// by name; links fill them. Registered while a network module object exists; the configuration accepts only
// names on the allow-lists of its settings (Network/Configuration.h).
NETWORK_EXPORT extern const std::shared_ptr<const Core::CommandLineOptionDescriptor> url_provider_option_descriptor;
NETWORK_EXPORT extern const std::shared_ptr<const Core::CommandLineOptionDescriptor> environment_option_descriptor;

// The network module, added first by the flavours: while started, the objects pool holds the application's one
// "QNetworkAccessManager" and the "Network::Configuration", which reads the options of the current command line
// at each start and restart. Threads: the GUI thread, like every module.
class NETWORK_EXPORT NetworkModule : public Core::Module
{
    Q_OBJECT

public:
    NetworkModule();
    ~NetworkModule() override;

    void onStart(Core::FinishedFunction finished) override;
    void onRestart(Core::FinishedFunction finished) override;
    void onStop() override;
};

} // namespace Network

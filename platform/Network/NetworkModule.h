#pragma once

#include "NetworkExport.h"

#include "Core/Module.h"

namespace Network {

// The network module, added first by the flavours: while started, the objects pool holds the application's one
// "QNetworkAccessManager" and the "Network::Configuration". Threads: the GUI thread, like every module.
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

#pragma once

#include "Core/Module.h"
#include "OrderingExport.h"

// The module of the ordering library. Starting it publishes the one orders manager ("Ordering::OrdersManager",
// its cache under the data directory's "Orders" folder) and makes it follow the approval service address of the
// network configuration; a restart keeps it; stopping erases it. The network module must have published
// "Network::Configuration" and "QNetworkAccessManager" before.
//
// Threads: GUI thread only, like every module.
class ORDERING_EXPORT OrderingModule : public Core::Module
{
    Q_OBJECT

public:
    OrderingModule();
    ~OrderingModule() override;

    void onStart(Core::FinishedFunction finished) override;
    void onRestart(Core::FinishedFunction finished) override;
    void onStop() override;
};

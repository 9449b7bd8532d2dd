#pragma once

#include "UsageTraceExport.h"

#include "Core/Module.h"

// The usage-trace module, added by the flavours right after the network module: while started, the objects pool
// holds the one "UsageTrace::UsageTrace", named after the network configuration's environment.
// Threads: the GUI thread, like every module.
class USAGETRACE_EXPORT UsageTraceModule : public Core::Module
{
    Q_OBJECT

public:
    UsageTraceModule();
    ~UsageTraceModule() override;

    void onStart(Core::FinishedFunction finished) override;
    void onRestart(Core::FinishedFunction finished) override;
    void onStop() override;
};

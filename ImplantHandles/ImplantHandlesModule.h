#pragma once

#include "ImplantHandlesExport.h"

#include "Core/Module.h"

// The implant-handles module: while started, the views' object-tool factory offers the selected-implant editing
// tool for the selected implant or fixation screw. It has no state of its own; the factory must be in the
// objects pool at start and stop (the views' module starts earlier).
// Threads: GUI thread only.
class IMPLANTHANDLES_EXPORT ImplantHandlesModule : public Core::Module
{
    Q_OBJECT

public:
    ImplantHandlesModule();
    ~ImplantHandlesModule() override;

    void onStart(Core::FinishedFunction finished) override;
    void onRestart(Core::FinishedFunction finished) override;
    void onStop() override;
};

#pragma once

#include "Core/Module.h"
#include "VekComponentsExport.h"

// The module of the view components. Starting it registers the meta types the view libraries pass through queued
// signals, checks that the graphics system gives the OpenGL core context the views need and makes that context's
// surface format the application's default; on a graphics system that cannot, it tells the user ("RM-3", with the
// support page of the network configuration, which must be in the objects pool) and reports failure. It publishes
// nothing. While a module object exists, the library's message dialogs ("RM-3") are registered.
//
// Threads: GUI thread only, like every module.
class VEKCOMPONENTS_EXPORT VekComponentsModule : public Core::Module
{
    Q_OBJECT

public:
    VekComponentsModule();
    ~VekComponentsModule() override;

    void onStart(Core::FinishedFunction finished) override;
    void onRestart(Core::FinishedFunction finished) override;
    void onStop() override;
};

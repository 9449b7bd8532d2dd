#pragma once

#include "LoadingExport.h"

#include "Core/Module.h"

// The loading library's part in the application's start, restart and stop. It publishes nothing: the shell
// calls Loading::load directly. Outside the namespace: its meta-object is named "LoadingModule".
class LOADING_EXPORT LoadingModule : public Core::Module
{
    Q_OBJECT

public:
    LoadingModule();
    ~LoadingModule() override;

    void onStart(Core::FinishedFunction finished) override;
    void onRestart(Core::FinishedFunction finished) override;
    void onStop() override;
};

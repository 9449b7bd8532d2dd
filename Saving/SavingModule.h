#pragma once

#include "SavingExport.h"

#include "Core/Module.h"

// The saving library's part in the application's start, restart and stop: publishes one Saving::Saver in
// Core::ObjectsPool under "Saving::ISaver" from start to stop. The pool owns the saver. Outside the namespace:
// its meta-object is named "SavingModule".
class SAVING_EXPORT SavingModule : public Core::Module
{
    Q_OBJECT

public:
    SavingModule();
    ~SavingModule() override;

    void onStart(Core::FinishedFunction finished) override;
    void onRestart(Core::FinishedFunction finished) override;
    void onStop() override;
};

#pragma once

#include "UpdaterExport.h"

#include "Core/Module.h"

namespace Updater {

// Publishes the update controller under "Updater::UpdateController" from its start to its stop.
// Threads: GUI thread, like every module.
class UPDATER_EXPORT UpdaterModule : public Core::Module
{
    Q_OBJECT

public:
    UpdaterModule();
    ~UpdaterModule() override;

    void onStart(Core::FinishedFunction finished) override;
    void onRestart(Core::FinishedFunction finished) override;
    void onStop() override;
};

} // namespace Updater

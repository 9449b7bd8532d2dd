/*
 * Creates the update controller in the shared objects pool on start and erases it on stop. A
 * restart leaves the pool alone, so the controller stays the same object across it. Start and
 * restart report success before they return.
 */
#include "Updater/UpdaterModule.h"

#include "Updater/UpdateController.h"

#include "Core/ObjectsPool.h"
#include "Logger/Log.h"

namespace Updater {

UpdaterModule::UpdaterModule() = default;

UpdaterModule::~UpdaterModule() = default;

void UpdaterModule::onStart(Core::FinishedFunction finished)
{
    LOGGER_INFO("UpdaterModule", "starting.");
    Core::ObjectsPool::getInstance().create<UpdateController>(true);
    LOGGER_INFO("UpdaterModule", "started.");
    // Called last, so the controller is already in the pool when the callback runs.
    finished(true);
}

void UpdaterModule::onRestart(Core::FinishedFunction finished)
{
    LOGGER_INFO("UpdaterModule", "restarting.");
    LOGGER_INFO("UpdaterModule", "restarted.");
    finished(true);
}

void UpdaterModule::onStop()
{
    LOGGER_INFO("UpdaterModule", "stopping.");
    Core::ObjectsPool& pool = Core::ObjectsPool::getInstance();
    pool.erase(pool.find<UpdateController>(false));
    LOGGER_INFO("UpdaterModule", "stopped.");
}

} // namespace Updater

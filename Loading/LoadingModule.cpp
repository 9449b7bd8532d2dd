/*
 * Reports success through the finished callback as soon as a start or restart is logged, since the
 * module has nothing to set up, while a stop, which takes no callback, is only logged.
 */
#include "Loading/LoadingModule.h"

#include "Logger/Log.h"

namespace {
const char* const kLoadingModuleClassName = "LoadingModule";
}

LoadingModule::LoadingModule() = default;

LoadingModule::~LoadingModule() = default;

void LoadingModule::onStart(Core::FinishedFunction finished)
{
    LOGGER_INFO(kLoadingModuleClassName, "starting.");
    LOGGER_INFO(kLoadingModuleClassName, "started.");
    finished(true);
}

void LoadingModule::onRestart(Core::FinishedFunction finished)
{
    LOGGER_INFO(kLoadingModuleClassName, "restarting.");
    LOGGER_INFO(kLoadingModuleClassName, "restarted.");
    finished(true);
}

void LoadingModule::onStop()
{
    LOGGER_INFO(kLoadingModuleClassName, "stopping.");
    LOGGER_INFO(kLoadingModuleClassName, "stopped.");
}

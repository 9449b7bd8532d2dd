#include "Loading/LoadingModule.h"

#include "Logger/Log.h"

namespace {
const char* const kClassName = "LoadingModule";
}

LoadingModule::LoadingModule() = default;

LoadingModule::~LoadingModule() = default;

void LoadingModule::onStart(Core::FinishedFunction finished)
{
    LOGGER_INFO(kClassName, "starting.");
    LOGGER_INFO(kClassName, "started.");
    finished(true);
}

void LoadingModule::onRestart(Core::FinishedFunction finished)
{
    LOGGER_INFO(kClassName, "restarting.");
    LOGGER_INFO(kClassName, "restarted.");
    finished(true);
}

void LoadingModule::onStop()
{
    LOGGER_INFO(kClassName, "stopping.");
    LOGGER_INFO(kClassName, "stopped.");
}

/*
 * Builds the usage trace at start from the network configuration's environment and the pool's
 * network access manager, publishes it in the objects pool under one name, and erases that entry
 * at stop. The configuration is dereferenced at once, so the network module must have started
 * before. A restart keeps the published trace and its session.
 */
#include "UsageTrace/UsageTraceModule.h"

#include "UsageTrace/UsageTrace.h"

#include "Core/ObjectsPool.h"
#include "Logger/Log.h"
#include "Network/Configuration.h"

#include <QNetworkAccessManager>

namespace {

const QString UsageTraceName = QStringLiteral("UsageTrace::UsageTrace");

} // namespace

UsageTraceModule::UsageTraceModule() = default;

UsageTraceModule::~UsageTraceModule() = default;

void UsageTraceModule::onStart(Core::FinishedFunction finished)
{
    LOGGER_INFO("UsageTraceModule", "starting");
    Core::ObjectsPool& pool = Core::ObjectsPool::getInstance();
    const QString environment = pool.find<Network::Configuration>(true)->getEnvironment();
    auto* manager = pool.find<QNetworkAccessManager>(true);
    auto* trace = new UsageTrace::UsageTrace(environment, manager);
    // Until the pool has accepted the trace it belongs to this method, so a refusal deletes it
    // before false is reported.
    if (!pool.add(Core::ObjectsPool::Entry(trace, trace), UsageTraceName, true)) {
        LOGGER_ERROR("UsageTraceModule", "cannot publish " << UsageTraceName);
        delete trace;
        finished(false);
        return;
    }
    LOGGER_INFO("UsageTraceModule", "started");
    finished(true);
}

void UsageTraceModule::onRestart(Core::FinishedFunction finished)
{
    LOGGER_INFO("UsageTraceModule", "restarting");
    LOGGER_INFO("UsageTraceModule", "restarted");
    finished(true);
}

void UsageTraceModule::onStop()
{
    LOGGER_INFO("UsageTraceModule", "stopping");
    Core::ObjectsPool& pool = Core::ObjectsPool::getInstance();
    pool.erase(pool.findEntry(UsageTraceName, false).second);
    LOGGER_INFO("UsageTraceModule", "stopped");
}

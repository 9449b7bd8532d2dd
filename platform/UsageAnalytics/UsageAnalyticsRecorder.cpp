/*
 * Collects logger calls in one vector that the whole process shares under a mutex. The vector
 * exists from a recorder's construction to its destruction; at other times record() finds null and
 * drops the call, so loggers need not know whether a recorder exists.
 */
#include "UsageAnalytics/UsageAnalyticsRecorder.h"

#include <mutex>

namespace {

std::mutex recorderMutex;
std::vector<UsageAnalyticsCall>* recordedCalls = nullptr;

} // namespace

UsageAnalyticsRecorder::UsageAnalyticsRecorder()
{
    std::lock_guard<std::mutex> lock(recorderMutex);
    recordedCalls = new std::vector<UsageAnalyticsCall>();
}

UsageAnalyticsRecorder::~UsageAnalyticsRecorder()
{
    std::lock_guard<std::mutex> lock(recorderMutex);
    delete recordedCalls;
    recordedCalls = nullptr;
}

std::vector<UsageAnalyticsCall> UsageAnalyticsRecorder::calls() const
{
    std::lock_guard<std::mutex> lock(recorderMutex);
    // A copy made under the lock, so the caller can walk it while loggers go on recording.
    return recordedCalls ? *recordedCalls : std::vector<UsageAnalyticsCall>();
}

QStringList UsageAnalyticsRecorder::functions() const
{
    QStringList names;
    // calls() takes the lock itself; holding it here too would lock the non-recursive mutex twice.
    for (const UsageAnalyticsCall& call : calls())
        names << call.function;
    return names;
}

void UsageAnalyticsRecorder::clear()
{
    std::lock_guard<std::mutex> lock(recorderMutex);
    if (recordedCalls)
        recordedCalls->clear();
}

void UsageAnalyticsRecorder::record(const UsageAnalyticsCall& call)
{
    std::lock_guard<std::mutex> lock(recorderMutex);
    if (recordedCalls)
        recordedCalls->push_back(call);
}

/*
 * Keeps a counted record per thread, reached through a thread-local pointer, that owns the
 * thread's queue. Calls to Register and Unregister must be paired on the same thread.
 */
#include "vek/gfx/MainTaskQueue.h"

#include "vek/gfx/SerialTaskQueue.h"

#include <VekUtility/ThreadLocalPointer.h>

#include <memory>
#include <stdexcept>

namespace vek {

namespace {

struct Registration
{
    std::unique_ptr<SerialTaskQueue> queue = std::make_unique<SerialTaskQueue>();
    long long count = 0;
};

ThreadLocalPointer<Registration> g_registrations;

} // namespace

SerialTaskQueue* MainTaskQueue::Register()
{
    Registration* registration = g_registrations.Get();
    if (!registration) {
        auto created = std::make_unique<Registration>();
        registration = created.get();
        // The slot holds a plain pointer; the last Unregister takes ownership back.
        g_registrations.Set(created.release());
    }
    ++registration->count;
    return registration->queue.get();
}

void MainTaskQueue::Unregister()
{
    Registration* registration = g_registrations.Get();
    if (!registration)
        throw std::runtime_error("MainTaskQueue::Unregister without prior call to Register");
    if (--registration->count > 0)
        return;
    // Cleared before the record is destroyed, so a Register call made during that destruction
    // starts a new record instead of reviving the old one.
    g_registrations.Set(nullptr);
    std::unique_ptr<Registration> const last(registration);
}

} // namespace vek

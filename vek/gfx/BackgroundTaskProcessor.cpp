/*
 * Runs queued actions one after another on a dedicated thread. The worker builds its own dispatch
 * object and passes back a pointer to it and a stop action through two promises, for which the
 * constructor waits. The destructor queues that stop action behind earlier work and joins.
 */
#include "vek/gfx/BackgroundTaskProcessor.h"

#include "vek/gfx/SerialTaskQueue.h"
#include "vek/gfx/ThreadAffineObject.h"

#include <memory>

namespace vek {

namespace {

// Lives on the worker's stack and gives the worker thread its queue.
class DispatchQueue : public ThreadAffineObject
{
};

} // namespace

BackgroundTaskProcessor::BackgroundTaskProcessor()
{
    // Shared with the worker, so neither side outlives what the other still touches.
    auto const dispatchPromise = std::make_shared<std::promise<ThreadAffineObject*>>();
    auto const stopPromise = std::make_shared<std::promise<std::function<void()>>>();
    std::future<ThreadAffineObject*> dispatchFuture = dispatchPromise->get_future();
    std::future<std::function<void()>> stopFuture = stopPromise->get_future();

    m_worker = std::thread([dispatchPromise, stopPromise] {
        std::unique_ptr<DispatchQueue> dispatch;
        try {
            dispatch = std::make_unique<DispatchQueue>();
        } catch (...) {
            dispatchPromise->set_exception(std::current_exception());
            return;
        }
        bool stop = false;
        dispatchPromise->set_value(dispatch.get());
        // The flag needs no lock, since the action that sets it runs on the worker through the
        // queue.
        stopPromise->set_value([&stop] { stop = true; });
        SerialTaskQueue& queue = *dispatch->GetTaskQueue();
        while (!stop) {
            queue.WaitForTasks();
            queue.RunQueuedTasks();
        }
    });

    try {
        mp_dispatch = dispatchFuture.get();
    } catch (...) {
        // Destroying a joinable std::thread would terminate the program.
        m_worker.join();
        throw;
    }
    // Read only after the first future succeeds, because a failed worker never sets this promise.
    m_stop = stopFuture.get();
}

BackgroundTaskProcessor::~BackgroundTaskProcessor()
{
    mp_dispatch->Queue(m_stop);
    m_worker.join();
}

std::future<void> BackgroundTaskProcessor::Queue(std::function<void()> i_action)
{
    return mp_dispatch->Queue(std::move(i_action));
}

} // namespace vek

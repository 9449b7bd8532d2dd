/*
 * Hands work from any thread to the one that constructed the queue. Queue appends under the mutex,
 * the owner sleeps in WaitForTasks and runs the work in RunQueuedTasks, and each outcome travels
 * back through the task's future.
 */
#include "vek/gfx/SerialTaskQueue.h"

#include <vek/logging/DefaultLog.h>

#include <exception>
#include <stdexcept>

namespace vek {

SerialTaskQueue::PackagedVoidTask::PackagedVoidTask(std::function<void()> i_action) : m_action(std::move(i_action)) {}

void SerialTaskQueue::PackagedVoidTask::operator()()
{
    try {
        // Thrown inside the try block, so an empty action is logged and reported through the
        // future like any other failure.
        if (!m_action)
            throw std::bad_function_call();
        m_action();
        m_promise.set_value();
    } catch (std::exception const& e) {
        DefaultLog::Start(Log::Warning) << "Unhandled exception thrown from dispatched queued action:" << e.what()
                                        << std::endl;
        m_promise.set_exception(std::current_exception());
    } catch (...) {
        DefaultLog::Start(Log::Warning) << "Unhandled exception of unknown type thrown from dispatched queued action."
                                        << std::endl;
        m_promise.set_exception(std::current_exception());
    }
}

SerialTaskQueue::SerialTaskQueue() noexcept : m_owner(std::this_thread::get_id()) {}

std::future<void> SerialTaskQueue::Queue(std::function<void()> i_action)
{
    // The promise's shared state is allocated before taking the lock, which the owner needs to run tasks.
    PackagedVoidTask task(std::move(i_action));
    // Taken before the push, because the task is moved into the queue and the owner may run and
    // destroy it once the lock is released.
    std::future<void> future = task.get_future();
    std::lock_guard<std::mutex> lock(m_mutex);
    bool const wasEmpty = m_tasks.empty();
    m_tasks.push_back(std::move(task));
    // Only the owner waits, and only while the queue is empty, so later additions need no signal.
    if (wasEmpty)
        m_taskArrived.notify_all();
    return future;
}

void SerialTaskQueue::RunQueuedTasks()
{
    CheckOwner();
    std::deque<PackagedVoidTask> batch;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        // Swapping frees the mutex before any task runs; a task that calls Queue would otherwise
        // lock it twice on one thread.
        batch.swap(m_tasks);
    }
    for (PackagedVoidTask& task : batch)
        task();
}

void SerialTaskQueue::WaitForTasks()
{
    CheckOwner();
    std::unique_lock<std::mutex> lock(m_mutex);
    // The predicate covers spurious wake-ups and returns at once if tasks are already queued.
    m_taskArrived.wait(lock, [this] { return !m_tasks.empty(); });
}

void SerialTaskQueue::CheckOwner() const
{
    if (std::this_thread::get_id() != m_owner)
        throw std::runtime_error("Attempt to dispatch queued actions on wrong thread.");
}

} // namespace vek

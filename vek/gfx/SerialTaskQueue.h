#pragma once

#include "VekGfxExport.h"

#include <condition_variable>
#include <deque>
#include <functional>
#include <future>
#include <mutex>
#include <thread>

namespace vek {

// A first-in, first-out queue of void tasks owned by the thread that made it. Any thread may queue a task and
// gets a future for it; only the owner runs the tasks, in batches, when it chooses to. Made by MainTaskQueue.
// Threads: Queue from any thread; RunQueuedTasks and WaitForTasks on the owner only. The owner must not wait on
// the future of a task queued on its own queue.
class VEKGFX_EXPORT SerialTaskQueue
{
public:
    // An action and the promise of its outcome. Running it never throws: an exception of the action is logged
    // as a warning and stored in the promise.
    class VEKGFX_EXPORT PackagedVoidTask
    {
    public:
        explicit PackagedVoidTask(std::function<void()> i_action);

        bool valid() const { return static_cast<bool>(m_action); }
        std::future<void> get_future() { return m_promise.get_future(); }
        void operator()();

    private:
        std::function<void()> m_action;
        std::promise<void> m_promise;
    };

    SerialTaskQueue() noexcept;
    SerialTaskQueue(SerialTaskQueue const&) = delete;
    SerialTaskQueue& operator=(SerialTaskQueue const&) = delete;

    std::future<void> Queue(std::function<void()> i_action);
    // Runs the tasks queued so far; tasks queued meanwhile, by them or by other threads, wait for the next
    // call. Throws std::runtime_error off the owner thread.
    void RunQueuedTasks();
    // Blocks until at least one task is queued; runs nothing. Throws std::runtime_error off the owner thread.
    void WaitForTasks();
    std::thread::id GetThreadId() const { return m_owner; }

private:
    void CheckOwner() const;

    std::thread::id const m_owner;
    std::deque<PackagedVoidTask> m_tasks;
    std::mutex m_mutex;
    std::condition_variable m_taskArrived;
};

} // namespace vek

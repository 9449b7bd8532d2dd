#pragma once

#include "CoreExport.h"

#include <condition_variable>
#include <mutex>

namespace Core {

// A piece of background work that a consumer may also need at once. performImpl() runs at most once per cycle:
// perform() runs it on the calling thread, or, when a worker of the task manager (Core/TaskManager.h) is running
// it, waits for that run; when the cycle is done it returns at once. reset() starts a new cycle.
//
// Threads: perform, reset and isDone may be called from any thread.
class CORE_EXPORT Task
{
public:
    Task();
    Task(const Task&) = delete;
    Task& operator=(const Task&) = delete;
    virtual ~Task();

    // The result of this cycle's performImpl.
    bool perform();
    // Makes the task runnable again. A run in progress finishes, but its result belongs to the old cycle: a
    // perform() waiting for it runs the task again.
    void reset();
    bool isDone() const;

protected:
    // The work; an exception counts as failure.
    virtual bool performImpl() = 0;

private:
    enum class State
    {
        Ready,
        Running,
        Done
    };

    mutable std::mutex m_mutex;
    std::condition_variable m_changed;
    State m_state = State::Ready;
    unsigned long long m_cycle = 0;
    bool m_result = false;
};

} // namespace Core

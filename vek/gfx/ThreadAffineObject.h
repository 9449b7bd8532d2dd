#pragma once

#include "VekGfxExport.h"

#include <functional>
#include <future>
#include <thread>

namespace vek {

class SerialTaskQueue;

// The base of objects that belong to the thread that made them: work for them is run on that thread, inline
// when the caller is already there, otherwise through the thread's task queue.
// Threads: Queue and Postpone from any thread; the object must be destroyed on its own thread.
class VEKGFX_EXPORT ThreadAffineObject
{
public:
    ThreadAffineObject();
    virtual ~ThreadAffineObject();

    ThreadAffineObject(ThreadAffineObject const&) = delete;
    ThreadAffineObject& operator=(ThreadAffineObject const&) = delete;

    // Throws std::runtime_error off the object's thread.
    void CheckAccess() const;
    // On the object's thread the action runs before this returns, its exception stored in the ready future;
    // elsewhere it is queued.
    std::future<void> Queue(std::function<void()> i_action);
    // Always queued, also on the object's thread.
    void Postpone(std::function<void()> i_action);

    std::thread::id GetAssociatedThreadId() const;
    SerialTaskQueue* GetTaskQueue() const { return mp_queue; }

private:
    SerialTaskQueue* const mp_queue;
};

} // namespace vek

#pragma once

#include "VekGfxExport.h"

#include <functional>
#include <future>
#include <thread>

namespace vek {

class ThreadAffineObject;

// One worker thread with its own task queue. The destructor runs the work queued before it, then joins.
// Threads: Queue from any thread (from a task on the worker it runs inline); the destructor must not run on
// the worker itself.
class VEKGFX_EXPORT BackgroundTaskProcessor
{
public:
    // Throws the std::system_error of std::thread when the worker cannot start.
    BackgroundTaskProcessor();
    ~BackgroundTaskProcessor();

    BackgroundTaskProcessor(BackgroundTaskProcessor const&) = delete;
    BackgroundTaskProcessor& operator=(BackgroundTaskProcessor const&) = delete;

    std::future<void> Queue(std::function<void()> i_action);

private:
    std::thread m_worker;
    ThreadAffineObject* mp_dispatch = nullptr;
    std::function<void()> m_stop;
};

} // namespace vek

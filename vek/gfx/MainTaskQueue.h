#pragma once

#include "VekGfxExport.h"

namespace vek {

class SerialTaskQueue;

// Gives every thread one SerialTaskQueue, made with its first registration and destroyed with its last; tasks
// still queued then are dropped and their futures report a broken promise.
// Threads: a thread registers and unregisters only for itself; no lock.
class VEKGFX_EXPORT MainTaskQueue
{
public:
    // The calling thread's queue, valid while the thread has registrations.
    static SerialTaskQueue* Register();
    // Throws std::runtime_error when the calling thread has no registration.
    static void Unregister();
};

} // namespace vek

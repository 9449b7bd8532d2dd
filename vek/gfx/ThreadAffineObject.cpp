/*
 * Ties an object to the thread that constructs it and runs work there. The constructor registers
 * with the main task queue and keeps the queue it gets; CheckAccess and Queue compare the caller
 * with that queue's thread, and the destructor gives the registration back.
 */
#include "vek/gfx/ThreadAffineObject.h"

#include "vek/gfx/MainTaskQueue.h"
#include "vek/gfx/SerialTaskQueue.h"

#include <stdexcept>

namespace vek {

ThreadAffineObject::ThreadAffineObject() : mp_queue(MainTaskQueue::Register()) {}

ThreadAffineObject::~ThreadAffineObject()
{
    try {
        MainTaskQueue::Unregister();
    } catch (...) {
        // Destroying an object off its own thread is a caller error; the destructor does not throw.
    }
}

void ThreadAffineObject::CheckAccess() const
{
    if (std::this_thread::get_id() != GetAssociatedThreadId())
        throw std::runtime_error(
            "call to CheckAccess on a thread other than the ThreadAffineObject's associated thread");
}

std::future<void> ThreadAffineObject::Queue(std::function<void()> i_action)
{
    if (std::this_thread::get_id() != GetAssociatedThreadId())
        return mp_queue->Queue(std::move(i_action));
    std::promise<void> done;
    try {
        if (!i_action)
            throw std::bad_function_call();
        i_action();
        done.set_value();
    } catch (...) {
        done.set_exception(std::current_exception());
    }
    return done.get_future();
}

void ThreadAffineObject::Postpone(std::function<void()> i_action)
{
    // The future is dropped: the caller learns neither when the action ends nor whether it threw.
    mp_queue->Queue(std::move(i_action));
}

std::thread::id ThreadAffineObject::GetAssociatedThreadId() const
{
    return mp_queue->GetThreadId();
}

} // namespace vek

/*
 * A mutex guards a state that goes from Ready to Running to Done; threads that find a run in
 * progress sleep on m_changed until it ends.
 */
#include "Core/Task.h"

#include "Logger/Log.h"

#include <exception>

namespace Core {

Task::Task() = default;

Task::~Task() = default;

bool Task::perform()
{
    std::unique_lock<std::mutex> lock(m_mutex);
    while (true) {
        if (m_state == State::Done)
            return m_result;
        if (m_state == State::Running) {
            m_changed.wait(lock);
            continue;
        }
        m_state = State::Running;
        const unsigned long long cycle = m_cycle;
        // The work runs unlocked, so reset() and isDone() need not wait for it.
        lock.unlock();
        bool result = false;
        try {
            result = performImpl();
        } catch (const std::exception& exception) {
            LOGGER_ERROR("Task", "task failed: " << exception.what());
        } catch (...) {
            LOGGER_ERROR("Task", "task failed with an unknown exception.");
        }
        lock.lock();
        // A reset() during the run makes the result stale: with cycle 4 noted and m_cycle now 5,
        // the state returns to Ready and this loop or a woken waiter runs the task again.
        if (cycle == m_cycle) {
            m_state = State::Done;
            m_result = result;
        } else {
            m_state = State::Ready;
        }
        m_changed.notify_all();
    }
}

void Task::reset()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    ++m_cycle;
    if (m_state == State::Done)
        m_state = State::Ready;
}

bool Task::isDone() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_state == State::Done;
}

} // namespace Core

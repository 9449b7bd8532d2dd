/*
 * Counts a delay down by replacement: each call either runs the action or posts a successor with
 * the delay one lower.
 */
#include "vek/gfx/DelayedTask.h"

#include "vek/gfx/ThreadAffineObject.h"

#include <stdexcept>

namespace vek {

DelayedTask::DelayedTask(ThreadAffineObject& io_object, std::function<void()> i_action, int i_delay)
    : mp_object(&io_object), m_action(std::move(i_action)), m_delay(i_delay)
{
    if (!m_action)
        throw std::invalid_argument("i_action cannot be empty");
    if (m_delay < 0)
        throw std::out_of_range("i_delay must be positive");
}

void DelayedTask::operator()()
{
    if (m_delay < 1) {
        m_action();
        return;
    }
    // The action moves into the successor, so this task is spent and must not be called again.
    mp_object->Postpone(DelayedTask(*mp_object, std::move(m_action), m_delay - 1));
}

} // namespace vek

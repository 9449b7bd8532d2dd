/*
 * Counts ticks and runs the action once enough have passed, waiting longer while the caller is
 * busy.
 */
#include "vek/gfx/LowPriorityAction.h"

#include <stdexcept>

namespace vek {

LowPriorityAction::LowPriorityAction(std::function<void()> i_action, int i_typical_interval, int i_max_interval)
    : m_action(std::move(i_action))
{
    if (!m_action)
        throw std::invalid_argument("i_action cannot be empty");
    SetIntervals(i_typical_interval, i_max_interval);
}

void LowPriorityAction::SetIntervals(int i_typical_interval, int i_max_interval)
{
    if (i_typical_interval < 0)
        throw std::out_of_range("i_typical_interval must be positive");
    if (i_max_interval < 0)
        throw std::out_of_range("i_max_interval must be positive");
    if (i_max_interval < i_typical_interval)
        throw std::out_of_range("i_max_interval must be >= i_typical_interval");
    // Both values are stored only after all checks. The tick count is kept, so shorter intervals
    // can make the action due on the next tick.
    m_typicalInterval = i_typical_interval;
    m_maxInterval = i_max_interval;
}

void LowPriorityAction::Tick(bool i_busy)
{
    // With intervals 2 and 5, an idle caller runs the action on its third tick and a constantly
    // busy one on its sixth.
    if (m_ticks >= m_typicalInterval && (!i_busy || m_ticks >= m_maxInterval)) {
        m_action();
        // Reset after the action, so one that throws stays due.
        m_ticks = 0;
        return;
    }
    ++m_ticks;
}

} // namespace vek

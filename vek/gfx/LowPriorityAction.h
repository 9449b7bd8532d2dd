#pragma once

#include "VekGfxExport.h"

#include <functional>

namespace vek {

// An action run on a tick counter: not before the typical interval of ticks since it last ran, and no later
// than the maximum interval even when the caller stays busy.
// Threads: one thread, the one that ticks it.
class VEKGFX_EXPORT LowPriorityAction
{
public:
    // Throws like SetIntervals, and std::invalid_argument for an empty action.
    LowPriorityAction(std::function<void()> i_action, int i_typical_interval, int i_max_interval);

    // Throws std::out_of_range for a negative interval or a maximum below the typical one, keeping both.
    void SetIntervals(int i_typical_interval, int i_max_interval);
    void Tick(bool i_busy);

    int GetTypicalInterval() const { return m_typicalInterval; }
    int GetMaxInterval() const { return m_maxInterval; }

private:
    std::function<void()> m_action;
    int m_ticks = 0;
    int m_typicalInterval = 0;
    int m_maxInterval = 0;
};

} // namespace vek

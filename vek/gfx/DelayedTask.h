#pragma once

#include "VekGfxExport.h"

#include <functional>

namespace vek {

class ThreadAffineObject;

// An action passed through its object's queue i_delay times before it runs: posted with the object's Postpone,
// it runs in the (i_delay + 1)-th queue pass after posting. The delay counts passes, not time.
class VEKGFX_EXPORT DelayedTask
{
public:
    // Throws std::invalid_argument for an empty action and std::out_of_range for a negative delay.
    DelayedTask(ThreadAffineObject& io_object, std::function<void()> i_action, int i_delay);

    void operator()();

private:
    ThreadAffineObject* mp_object;
    std::function<void()> m_action;
    int m_delay;
};

} // namespace vek

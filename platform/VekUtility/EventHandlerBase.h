#pragma once

#include "VekUtilityExport.h"

#include <atomic>

namespace vek {

// A handler object with a live flag: live from construction until Die. Die may be called on a constant
// handler and from any thread.
class VEKUTILITY_EXPORT EventHandlerBase
{
public:
    EventHandlerBase();
    virtual ~EventHandlerBase();

    EventHandlerBase(EventHandlerBase const&) = delete;
    EventHandlerBase& operator=(EventHandlerBase const&) = delete;

    bool IsLive() const { return m_live.load(std::memory_order_acquire); }
    void Die() const { m_live.store(false, std::memory_order_release); }

private:
    mutable std::atomic<bool> m_live{true};
};

} // namespace vek

#pragma once

#include "UtilitiesExport.h"

#include <functional>

namespace Utilities {

// Calls a function when it goes out of scope, unless disarmed: clean-up that must run on every way out of a
// block. The function's exceptions are swallowed, since a destructor may run while another exception unwinds.
class UTILITIES_EXPORT ScopeGuard
{
public:
    ScopeGuard() = default;
    explicit ScopeGuard(std::function<void()> function);
    // The source is left without a function.
    ScopeGuard(ScopeGuard&& other) noexcept;
    ScopeGuard& operator=(ScopeGuard&& other) noexcept;
    ~ScopeGuard();

    ScopeGuard(const ScopeGuard&) = delete;
    ScopeGuard& operator=(const ScopeGuard&) = delete;

    // Drops the function without calling it.
    void disarm();

private:
    void fire() noexcept;

    std::function<void()> m_function;
};

} // namespace Utilities

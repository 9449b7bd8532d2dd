/*
 * Runs a stored function once, from the destructor or before move assignment replaces it; both go
 * through fire(), which empties the guard before the call.
 */
#include "Utilities/ScopeGuard.h"

#include <utility>

namespace Utilities {

ScopeGuard::ScopeGuard(std::function<void()> function) : m_function(std::move(function)) {}

ScopeGuard::ScopeGuard(ScopeGuard&& other) noexcept : m_function(std::move(other.m_function))
{
    // A moved-from std::function is in an unspecified state, so without this both guards might
    // call it.
    other.m_function = nullptr;
}

ScopeGuard& ScopeGuard::operator=(ScopeGuard&& other) noexcept
{
    if (this != &other) {
        fire();
        m_function = std::move(other.m_function);
        other.m_function = nullptr;
    }
    return *this;
}

ScopeGuard::~ScopeGuard()
{
    fire();
}

void ScopeGuard::disarm()
{
    m_function = nullptr;
}

void ScopeGuard::fire() noexcept
{
    if (!m_function)
        return;
    std::function<void()> function = std::move(m_function);
    m_function = nullptr;
    try {
        function();
    } catch (...) {
    }
}

} // namespace Utilities

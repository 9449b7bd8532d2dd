#pragma once

#include <utility>

namespace vek {
namespace state {

// A GL value that is set rather than pushed (active texture unit, clear values): the setter runs only when
// the value differs from the cached one or the cache was invalidated.
// Threads: the thread that holds the device context; no lock.
template <class T> class SingleCachedState
{
public:
    SingleCachedState(T i_initial, void (*ip_setter)(T const&)) : m_value(std::move(i_initial)), mp_setter(ip_setter) {}

    void Set(T const& i_value)
    {
        if (!m_invalidated && i_value == m_value)
            return;
        mp_setter(i_value);
        m_value = i_value;
        m_invalidated = false;
    }

    void Invalidate() { m_invalidated = true; }
    T const& Get() const { return m_value; }
    bool IsInvalidated() const { return m_invalidated; }

private:
    T m_value;
    bool m_invalidated = false;
    void (*mp_setter)(T const&);
};

} // namespace state
} // namespace vek

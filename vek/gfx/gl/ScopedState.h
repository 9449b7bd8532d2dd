#pragma once

#include <utility>

namespace vek {
namespace state {

// Pops its tracker at the end of the scope when it was made by CreateScopedState; an inactive guard pops
// nothing. Keeps pushes and pops balanced on every path, exceptions included.
template <class Tracker> class ScopedState
{
public:
    ScopedState() = default;
    explicit ScopedState(Tracker& io_tracker) : mp_tracker(&io_tracker), m_active(true) {}
    ScopedState(ScopedState&& io_other) noexcept
        : mp_tracker(io_other.mp_tracker), m_active(std::exchange(io_other.m_active, false))
    {
    }
    ScopedState& operator=(ScopedState&& io_other) noexcept
    {
        if (this != &io_other) {
            Release();
            mp_tracker = io_other.mp_tracker;
            m_active = std::exchange(io_other.m_active, false);
        }
        return *this;
    }
    ScopedState(ScopedState const&) = delete;
    ScopedState& operator=(ScopedState const&) = delete;

    ~ScopedState() { Release(); }

    bool IsActive() const { return m_active; }

private:
    void Release() noexcept
    {
        if (!m_active)
            return;
        m_active = false;
        try {
            mp_tracker->Pop();
        } catch (...) {
            // A guard's pop never leaves its destructor.
        }
    }

    Tracker* mp_tracker = nullptr;
    bool m_active = false;
};

// Pushes i_value on the tracker (applied at once) and pops it when the returned guard ends.
template <class Tracker>
ScopedState<Tracker> CreateScopedState(Tracker& io_tracker, typename Tracker::ValueType const& i_value)
{
    io_tracker.Push(i_value);
    return ScopedState<Tracker>(io_tracker);
}

} // namespace state
} // namespace vek

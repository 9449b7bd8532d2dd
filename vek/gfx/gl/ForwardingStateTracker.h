#pragma once

#include <deque>
#include <functional>
#include <stdexcept>
#include <utility>

namespace vek {
namespace state {

// A stack that hands every pushed value, and at a pop the value being removed, to two handlers.
// Threads: the thread that holds the device context; no lock.
template <class T> class ForwardingStateTracker
{
public:
    using ValueType = T;
    using Handler = std::function<void(T const&)>;

    ForwardingStateTracker(T i_initial, Handler ip_push, Handler ip_pop)
        : m_push(std::move(ip_push)), m_pop(std::move(ip_pop)), m_initial(std::move(i_initial))
    {
        if (!m_push)
            throw std::invalid_argument("ip_push must point to a callable function");
        if (!m_pop)
            throw std::invalid_argument("ip_pop must point to a callable function");
    }

    void Push(T const& i_value)
    {
        m_stack.push_back(i_value);
        m_push(m_stack.back());
    }

    // Requires a matching Push.
    void Pop()
    {
        if (m_stack.empty())
            throw std::logic_error("Pop without a matching Push");
        m_pop(m_stack.back());
        m_stack.pop_back();
    }

    // The last pushed value, or the initial value when nothing is pushed.
    T const& Top() const { return m_stack.empty() ? m_initial : m_stack.back(); }
    std::size_t GetDepth() const { return m_stack.size(); }

private:
    Handler m_push;
    Handler m_pop;
    T m_initial;
    std::deque<T> m_stack;
};

} // namespace state
} // namespace vek

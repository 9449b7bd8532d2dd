#pragma once

#include "vek/gfx/gl/ECommitBehavior.h"

#include <functional>
#include <stdexcept>
#include <utility>
#include <vector>

namespace vek {
namespace state {

// One piece of GL state: a stack of requested values over an initial value, the value last applied to GL
// and the function that applies a value. GL is called only when the value in force differs from the applied
// one (or the tracker was invalidated). A push applies at once; a pop applies at once unless the behaviour
// has LazyRestore, in which case the next Commit does.
// Threads: the thread that holds the device context; no lock.
template <class T> class SingleStateTracker
{
public:
    using ValueType = T;
    using CommitFunction = std::function<void(T i_new, T i_old)>;

    SingleStateTracker(T i_initial, void (*ip_apply)(T), Flags<ECommitBehavior> i_behavior)
        : SingleStateTracker(std::move(i_initial), Wrap(ip_apply), i_behavior)
    {
    }
    SingleStateTracker(T i_initial, CommitFunction i_commit, Flags<ECommitBehavior> i_behavior)
        : m_commit(std::move(i_commit)), m_initial(i_initial), m_applied(std::move(i_initial)), m_behavior(i_behavior)
    {
    }

    // The value in force: the last pushed, or the initial value when nothing is pushed.
    T Top() const { return m_stack.empty() ? m_initial : T(m_stack.back()); }
    T const& GetInitialValue() const { return m_initial; }
    T const& GetAppliedValue() const { return m_applied; }
    bool IsInvalidated() const { return m_invalidated; }
    Flags<ECommitBehavior> GetBehavior() const { return m_behavior; }
    std::size_t GetDepth() const { return m_stack.size(); }

    void Push(T const& i_value)
    {
        m_stack.push_back(i_value);
        Commit();
    }

    // Requires a matching Push.
    void Pop()
    {
        if (m_stack.empty())
            throw std::logic_error("Pop without a matching Push");
        m_stack.pop_back();
        if ((m_behavior & ECommitBehavior::LazyRestore) != ECommitBehavior::LazyRestore)
            Commit();
    }

    void Commit()
    {
        // Compared in place: a commit with nothing pending copies no value.
        if (!m_invalidated && Current() == m_applied)
            return;
        Apply(Top(), m_applied);
    }

    // The next Commit applies the value in force even when it equals the applied one.
    void Invalidate() { m_invalidated = true; }

    // Called just before the object named by i_value is deleted: moves GL's binding to the value the stack
    // wants, so the cache never believes a deleted object is bound.
    void ReleaseObject(T const& i_value)
    {
        if ((m_behavior & ECommitBehavior::BindsObject) != ECommitBehavior::BindsObject || !(m_applied == i_value))
            return;
        T top = Top();
        if (top == i_value && !m_invalidated)
            return;
        Apply(std::move(top), i_value);
    }

private:
    typename std::vector<T>::const_reference Current() const { return m_stack.empty() ? m_initial : m_stack.back(); }

    static CommitFunction Wrap(void (*ip_apply)(T))
    {
        if (!ip_apply)
            return CommitFunction();
        return [ip_apply](T i_new, T) { ip_apply(std::move(i_new)); };
    }

    void Apply(T i_new, T i_old)
    {
        m_commit(i_new, std::move(i_old));
        m_applied = std::move(i_new);
        m_invalidated = false;
    }

    // std::vector<bool> keeps the bool stacks as packed bits.
    std::vector<T> m_stack;
    CommitFunction m_commit;
    T m_initial;
    T m_applied;
    bool m_invalidated = false;
    Flags<ECommitBehavior> m_behavior;
};

} // namespace state
} // namespace vek

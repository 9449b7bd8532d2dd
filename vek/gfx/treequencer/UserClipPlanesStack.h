#pragma once

#include "VekGfxExport.h"
#include "vek/gfx/UserClipPlanes.h"
#include "vek/math3d/Matrix.h"

#include <cstddef>
#include <deque>
#include <memory>
#include <utility>

namespace vek {
namespace treequencer {

// Which clip planes apply while a visitor walks the scene: a visitor pushes every node's planes (null for a
// node without) on entering it and pops on leaving. A node without planes only counts up the top entry, so
// the nearest planes above apply, transformed with the world transform of the node that holds them; planes
// of several levels are never combined. Never empty: the bottom entry is an empty set.
// Threads: one visitor, one thread.
class VEKGFX_EXPORT UserClipPlanesStack
{
public:
    class VEKGFX_EXPORT StackEntryType
    {
    public:
        StackEntryType(std::shared_ptr<UserClipPlanes const> ip_planes, Matrix<float> i_world,
                       Matrix<float> i_view_projection);

        void IncrementMultiplicity() { ++m_multiplicity; }
        void DecrementMultiplicity() { --m_multiplicity; }
        std::size_t GetMultiplicity() const { return m_multiplicity; }

        std::shared_ptr<UserClipPlanes const> GetModelSpace() const { return mp_modelSpace; }
        // Computed on first request and kept: later changes of the node's planes do not reach the entry. A
        // failing transform throws and leaves nothing cached.
        std::shared_ptr<UserClipPlanes const> GetWorldSpace() const;
        std::shared_ptr<UserClipPlanes const> GetClipSpace() const;

    private:
        std::shared_ptr<UserClipPlanes const> mp_modelSpace;
        Matrix<float> m_world;
        Matrix<float> m_viewProjection;
        std::size_t m_multiplicity = 1;
        mutable std::shared_ptr<UserClipPlanes const> mp_worldSpace;
        mutable std::shared_ptr<UserClipPlanes const> mp_clipSpace;
    };

    UserClipPlanesStack();

    // Null planes count up the top entry.
    void Push(std::shared_ptr<UserClipPlanes const> ip_planes, Matrix<float> i_world, Matrix<float> i_view_projection);
    void Push(std::nullptr_t);
    // Throws std::domain_error, changing nothing, when only the bottom entry is left once.
    void Pop();

    std::shared_ptr<UserClipPlanes const> GetModelSpace() const { return m_entries.back().GetModelSpace(); }
    std::shared_ptr<UserClipPlanes const> GetWorldSpace() const { return m_entries.back().GetWorldSpace(); }
    std::shared_ptr<UserClipPlanes const> GetClipSpace() const { return m_entries.back().GetClipSpace(); }

    bool IsEmpty() const;

private:
    std::deque<StackEntryType> m_entries;
};

// Pushes a node's planes (null counts up the top entry) for the lifetime of the guard, also when the scope is
// left by an exception.
class ScopedUserClipPlanes
{
public:
    ScopedUserClipPlanes(UserClipPlanesStack& io_stack, std::shared_ptr<UserClipPlanes const> ip_planes,
                         Matrix<float> i_world, Matrix<float> i_view_projection)
        : m_stack(io_stack)
    {
        m_stack.Push(std::move(ip_planes), std::move(i_world), std::move(i_view_projection));
    }

    // Never throws from the destructor: a stack already back at its bottom entry is left alone.
    ~ScopedUserClipPlanes()
    {
        if (!m_stack.IsEmpty())
            m_stack.Pop();
    }

    ScopedUserClipPlanes(ScopedUserClipPlanes const&) = delete;
    ScopedUserClipPlanes& operator=(ScopedUserClipPlanes const&) = delete;

private:
    UserClipPlanesStack& m_stack;
};

} // namespace treequencer
} // namespace vek

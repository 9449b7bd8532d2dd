/*
 * Keeps one deque entry for each set of planes pushed and, on that entry, a count of the null
 * pushes that followed it, so a push or pop touches only the back of the deque. An entry keeps the
 * matrices given with its planes and derives the world and clip space sets from them when first
 * asked.
 */
#include "vek/gfx/treequencer/UserClipPlanesStack.h"

#include <stdexcept>
#include <utility>

namespace vek {
namespace treequencer {

UserClipPlanesStack::StackEntryType::StackEntryType(std::shared_ptr<UserClipPlanes const> ip_planes,
                                                    Matrix<float> i_world, Matrix<float> i_view_projection)
    : mp_modelSpace(std::move(ip_planes)), m_world(std::move(i_world)), m_viewProjection(std::move(i_view_projection))
{
    // An empty set stays empty under any transform, so the getters find both caches filled and
    // never run one.
    if (mp_modelSpace->IsEmpty()) {
        mp_worldSpace = mp_modelSpace;
        mp_clipSpace = mp_modelSpace;
    }
}

std::shared_ptr<UserClipPlanes const> UserClipPlanesStack::StackEntryType::GetWorldSpace() const
{
    if (!mp_worldSpace)
        mp_worldSpace = UserClipPlanes::CreateTransformed(*mp_modelSpace, m_world);
    return mp_worldSpace;
}

std::shared_ptr<UserClipPlanes const> UserClipPlanesStack::StackEntryType::GetClipSpace() const
{
    if (!mp_clipSpace)
        mp_clipSpace = UserClipPlanes::CreateTransformed(*mp_modelSpace, m_viewProjection * m_world);
    return mp_clipSpace;
}

UserClipPlanesStack::UserClipPlanesStack()
{
    m_entries.emplace_back(UserClipPlanes::Create(), Matrix<float>(), Matrix<float>());
}

void UserClipPlanesStack::Push(std::shared_ptr<UserClipPlanes const> ip_planes, Matrix<float> i_world,
                               Matrix<float> i_view_projection)
{
    // The matrices of a null push are dropped: the top entry keeps those it was pushed with.
    if (!ip_planes) {
        Push(nullptr);
        return;
    }
    m_entries.emplace_back(std::move(ip_planes), std::move(i_world), std::move(i_view_projection));
}

void UserClipPlanesStack::Push(std::nullptr_t)
{
    m_entries.back().IncrementMultiplicity();
}

void UserClipPlanesStack::Pop()
{
    if (IsEmpty())
        throw std::domain_error("attempt to pop element off an empty stack");
    // Planes followed by two null pushes give a count of 3: two pops lower it to 1 and the third
    // removes the entry.
    if (m_entries.back().GetMultiplicity() < 2)
        m_entries.pop_back();
    else
        m_entries.back().DecrementMultiplicity();
}

bool UserClipPlanesStack::IsEmpty() const
{
    // A null push onto the bottom entry raises its count to 2, so the stack is then not empty
    // although it holds one entry.
    return m_entries.size() == 1 && m_entries.back().GetMultiplicity() == 1;
}

} // namespace treequencer
} // namespace vek

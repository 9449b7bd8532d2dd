/*
 * Keeps clip planes in an ordered set and tells subscribers when Add, Remove or Clear really
 * changed it. The set's own insert and erase results decide whether to raise, and the raise
 * follows the change, so a subscriber already sees the new planes.
 */
#include "vek/gfx/UserClipPlanes.h"

#include <tuple>
#include <utility>

namespace vek {

// Values are compared exactly, without tolerance, so planes that differ by a rounding error stay
// separate entries. The smallest distance comes first.
bool UserClipPlanes::PlaneOrder::operator()(Plane<float> const& i_a, Plane<float> const& i_b) const
{
    return std::make_tuple(i_a.GetD(), i_a.GetA(), i_a.GetB(), i_a.GetC()) <
           std::make_tuple(i_b.GetD(), i_b.GetA(), i_b.GetB(), i_b.GetC());
}

std::shared_ptr<UserClipPlanes> UserClipPlanes::Create()
{
    return std::make_shared<UserClipPlanes>();
}

std::shared_ptr<UserClipPlanes> UserClipPlanes::Create(Plane<float> const& i_plane)
{
    auto p_planes = std::make_shared<UserClipPlanes>();
    p_planes->Add(i_plane);
    return p_planes;
}

std::shared_ptr<UserClipPlanes> UserClipPlanes::CreateTransformed(UserClipPlanes const& i_planes,
                                                                  Matrix<float> i_transform)
{
    return std::make_shared<UserClipPlanes>(i_planes, std::move(i_transform));
}

UserClipPlanes::UserClipPlanes(UserClipPlanes const& i_planes, Matrix<float> i_transform)
{
    // Mapping can change the order, so each result is inserted anew.
    for (Plane<float> const& plane : i_planes.m_planes)
        m_planes.insert(i_transform * plane);
}

// The event is left out of the copy, so the new object starts without subscribers.
UserClipPlanes::UserClipPlanes(UserClipPlanes const& i_other) : m_planes(i_other.m_planes) {}

UserClipPlanes::UserClipPlanes(UserClipPlanes&& io_other) noexcept : m_planes(std::move(io_other.m_planes)) {}

UserClipPlanes& UserClipPlanes::operator=(UserClipPlanes const& i_other)
{
    m_planes = i_other.m_planes;
    return *this;
}

UserClipPlanes& UserClipPlanes::operator=(UserClipPlanes&& io_other) noexcept
{
    m_planes = std::move(io_other.m_planes);
    return *this;
}

void UserClipPlanes::Add(Plane<float> const& i_plane)
{
    if (m_planes.insert(i_plane).second)
        RaiseClipPlanesChanged();
}

void UserClipPlanes::Remove(Plane<float> const& i_plane)
{
    if (m_planes.erase(i_plane) != 0)
        RaiseClipPlanesChanged();
}

void UserClipPlanes::Clear()
{
    // Clearing an empty set is no change and must not raise.
    if (m_planes.empty())
        return;
    m_planes.clear();
    RaiseClipPlanesChanged();
}

void UserClipPlanes::RaiseClipPlanesChanged()
{
    m_clipPlanesChanged.Raise(*this);
}

} // namespace vek

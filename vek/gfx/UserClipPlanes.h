#pragma once

#include "VekGfxExport.h"
#include "vek/gfx/Event.h"
#include "vek/math3d/Matrix.h"
#include "vek/math3d/Plane.h"

#include <cstddef>
#include <memory>
#include <set>

namespace vek {

// The planes that cut away part of a scene node and everything below it, with an event raised after every
// change. Drawing clips by the first plane of the set only.
// Threads: the set is changed and read on the thread that owns the scene; the event may be subscribed to
// from any thread.
class VEKGFX_EXPORT UserClipPlanes
{
public:
    // Lexicographic by distance, then normal x, y, z: a strict weak ordering, so equal planes are one entry.
    struct PlaneOrder
    {
        bool operator()(Plane<float> const& i_a, Plane<float> const& i_b) const;
    };
    using PlaneSet = std::set<Plane<float>, PlaneOrder>;
    using const_iterator = PlaneSet::const_iterator;

    static std::shared_ptr<UserClipPlanes> Create();
    static std::shared_ptr<UserClipPlanes> Create(Plane<float> const& i_plane);
    // Each plane mapped by the matrix (Matrix * Plane, which throws for a matrix without inverse); planes that
    // become equal collapse. Raises nothing.
    static std::shared_ptr<UserClipPlanes> CreateTransformed(UserClipPlanes const& i_planes, Matrix<float> i_transform);

    UserClipPlanes() = default;
    UserClipPlanes(UserClipPlanes const& i_planes, Matrix<float> i_transform);

    // Copies and moves take the planes only: the target keeps its own subscribers and nothing is raised.
    UserClipPlanes(UserClipPlanes const& i_other);
    UserClipPlanes(UserClipPlanes&& io_other) noexcept;
    UserClipPlanes& operator=(UserClipPlanes const& i_other);
    UserClipPlanes& operator=(UserClipPlanes&& io_other) noexcept;

    // Each raises only when the set changed; a subscriber's exception leaves the set changed.
    void Add(Plane<float> const& i_plane);
    void Remove(Plane<float> const& i_plane);
    void Clear();
    void RaiseClipPlanesChanged();

    std::size_t GetNumPlanes() const { return m_planes.size(); }
    bool IsEmpty() const { return m_planes.empty(); }
    const_iterator begin() const { return m_planes.begin(); }
    const_iterator end() const { return m_planes.end(); }

    Event<UserClipPlanes>& ClipPlanesChangedEvent() { return m_clipPlanesChanged; }

private:
    Event<UserClipPlanes> m_clipPlanesChanged;
    PlaneSet m_planes;
};

} // namespace vek

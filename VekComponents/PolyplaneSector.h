#pragma once

#include "vek/math3d/Plane.h"
#include "vek/math3d/Point.h"
#include "vek/math3d/Segment.h"
#include "vek/math3d/Vector.h"

#include <cmath>
#include <limits>
#include <optional>

namespace vek {

// One planar piece of the vertical wall over a curve segment: the segment, the plane that holds it and the
// extrusion direction, and the two bisector planes that bound it towards its neighbours. Where the boundary
// planes meet on the base plane lies the focal point, towards which points are moved onto the segment; straight
// runs (parallel boundaries) have none.
// Threads: immutable after construction.
template <typename T> class PolyplaneSector
{
public:
    PolyplaneSector(const Plane<T>& i_base, const Segment<T, 3>& i_segment, const Plane<T>& i_sector_plane,
                    const Plane<T>& i_start_boundary, const Plane<T>& i_end_boundary)
        : m_base(i_base), m_segment(i_segment), m_sector_plane(i_sector_plane), m_start_boundary(i_start_boundary),
          m_end_boundary(i_end_boundary), m_focal_point(ComputeFocalPoint_())
    {
    }

    const Plane<T>& GetBasePlane() const { return m_base; }
    const Segment<T, 3>& GetSegment() const { return m_segment; }
    const Plane<T>& GetSectorPlane() const { return m_sector_plane; }
    const Plane<T>& GetStartBoundary() const { return m_start_boundary; }
    const Plane<T>& GetEndBoundary() const { return m_end_boundary; }
    const std::optional<Point<T, 3>>& GetFocalPoint() const { return m_focal_point; }

    // Both boundary planes hold the point between them, with a small tolerance so that a point on a boundary
    // belongs to both neighbours.
    bool Encloses(const Point<T, 3>& i_point) const
    {
        return m_start_boundary.GetSignedDistance(i_point) > -1e-10 &&
               m_end_boundary.GetSignedDistance(i_point) < 1e-10;
    }

    // Where the point falls on the segment's line when moved towards the focal point (or straight across the
    // sector plane without one), dropped onto the base plane.
    Point<T, 3> ProjectOnDefiningSegment(const Point<T, 3>& i_point) const
    {
        if (m_focal_point) {
            const Vector<T, 3> towards = *m_focal_point - i_point;
            const T height = Dot(towards, m_sector_plane.GetNormal());
            if (std::abs(height) >= std::numeric_limits<T>::min()) {
                const T t = -m_sector_plane.GetSignedDistance(i_point) / height;
                return ProjectOnPlane(i_point + t * towards, m_base);
            }
        }
        return ProjectOnPlane(ProjectOnPlane(i_point, m_sector_plane), m_base);
    }

    static Point<T, 3> ProjectOnPlane(const Point<T, 3>& i_point, const Plane<T>& i_plane)
    {
        return i_point - i_plane.GetSignedDistance(i_point) * i_plane.GetNormal();
    }

private:
    std::optional<Point<T, 3>> ComputeFocalPoint_() const
    {
        Point<T, 3> onLine;
        Vector<T, 3> along;
        if (!m_base.TryIntersect(onLine, along, m_start_boundary)) {
            return std::nullopt;
        }
        const T denominator = Dot(m_end_boundary.GetNormal(), along);
        if (std::abs(denominator) < std::numeric_limits<T>::min()) {
            return std::nullopt;
        }
        const T s = -m_end_boundary.GetSignedDistance(onLine) / denominator;
        return onLine + s * along;
    }

    Plane<T> m_base;
    Segment<T, 3> m_segment;
    Plane<T> m_sector_plane;
    Plane<T> m_start_boundary;
    Plane<T> m_end_boundary;
    std::optional<Point<T, 3>> m_focal_point;
};

} // namespace vek

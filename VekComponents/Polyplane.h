#pragma once

#include "VekComponents/PolyplaneSector.h"
#include "vek/math3d/GetNormalized.h"
#include "vek/math3d/Plane.h"
#include "vek/math3d/Point.h"
#include "vek/math3d/PolylineCurveLength.h"
#include "vek/math3d/PolylineIndex.h"
#include "vek/math3d/Segment.h"
#include "vek/math3d/Vector.h"

#include <cstddef>
#include <limits>
#include <utility>
#include <vector>

namespace vek {

// The vertical wall over a curve that lies in the base plane, cut into one planar sector per curve segment (built
// by PolyplaneSectors). Distances along the curve are measured with the curve's arc-length parameterisation.
// Threads: immutable after construction.
template <typename T> class Polyplane
{
public:
    Polyplane(const Vector<T, 3>& i_direction, const Plane<T>& i_base, PolylineCurveLength<T> i_curve,
              std::vector<PolyplaneSector<T>> i_sectors)
        : m_direction(i_direction), m_base(i_base), m_curve(std::move(i_curve)), m_sectors(std::move(i_sectors))
    {
    }

    const Vector<T, 3>& GetDirection() const { return m_direction; }
    const Plane<T>& GetBasePlane() const { return m_base; }
    const PolylineCurveLength<T>& GetCurve() const { return m_curve; }
    const std::vector<PolyplaneSector<T>>& GetSectors() const { return m_sectors; }

    // The sector whose boundary planes hold the point; of several, the one whose segment lies nearest to the
    // point dropped onto the base plane, the earlier on a tie. -1, with o_not_found true, when none holds it.
    int SeekSector(bool& o_not_found, const Point<T, 3>& i_point) const
    {
        o_not_found = true;
        int found = -1;
        T best = std::numeric_limits<T>::max();
        const Point<T, 3> onBase = PolyplaneSector<T>::ProjectOnPlane(i_point, m_base);
        for (std::size_t index = 0; index < m_sectors.size(); ++index) {
            const PolyplaneSector<T>& sector = m_sectors[index];
            if (!sector.Encloses(i_point)) {
                continue;
            }
            double parameter = 0.0;
            const T distance = DistanceSquared(onBase, sector.GetSegment(), parameter);
            if (o_not_found || distance < best) {
                best = distance;
                found = static_cast<int>(index);
                o_not_found = false;
            }
        }
        return found;
    }

    // The sector whose segment lies nearest to the point dropped onto the base plane, the earlier on a tie.
    std::size_t NearestSector(const Point<T, 3>& i_point) const
    {
        std::size_t found = 0;
        T best = std::numeric_limits<T>::max();
        const Point<T, 3> onBase = PolyplaneSector<T>::ProjectOnPlane(i_point, m_base);
        for (std::size_t index = 0; index < m_sectors.size(); ++index) {
            double parameter = 0.0;
            const T distance = DistanceSquared(onBase, m_sectors[index].GetSegment(), parameter);
            if (distance < best) {
                best = distance;
                found = index;
            }
        }
        return found;
    }

    // The sector and fraction of a distance along the curve, clamped to the curve.
    PolylineIndex ToIndex(T i_position) const
    {
        const PolylineIndex index = m_curve.GetParameterization().ToIndex(i_position);
        if (index.GetSegment() >= m_sectors.size()) {
            return PolylineIndex(m_sectors.size() - 1, 1.0);
        }
        return index;
    }

    // The point of the curve at a distance along it, clamped to the curve.
    Point<T, 3> GetPointOnCurve(T i_position) const
    {
        const PolylineIndex index = ToIndex(i_position);
        const Segment<T, 3>& segment = m_sectors[index.GetSegment()].GetSegment();
        const T fraction = static_cast<T>(index.GetPosition());
        return segment.GetStart() + fraction * (segment.GetEnd() - segment.GetStart());
    }

    // The direction across the curve at a distance along it: from the sector's focal point through the curve
    // point, or the sector plane's normal on a straight run.
    Vector<T, 3> GetVectorThroughFocalPoint(T i_position) const
    {
        const PolyplaneSector<T>& sector = m_sectors[ToIndex(i_position).GetSegment()];
        if (!sector.GetFocalPoint()) {
            return sector.GetSectorPlane().GetNormal();
        }
        return GetNormalized(GetPointOnCurve(i_position) - *sector.GetFocalPoint());
    }

private:
    Vector<T, 3> m_direction;
    Plane<T> m_base;
    PolylineCurveLength<T> m_curve;
    std::vector<PolyplaneSector<T>> m_sectors;
};

} // namespace vek

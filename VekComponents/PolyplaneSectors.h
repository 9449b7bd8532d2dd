#pragma once

#include "VekComponents/Polyplane.h"
#include "VekComponents/PolyplaneSector.h"
#include "vek/math3d/GetNormalized.h"
#include "vek/math3d/Plane.h"
#include "vek/math3d/Point.h"
#include "vek/math3d/PolylineCurveLength.h"
#include "vek/math3d/Segment.h"
#include "vek/math3d/Vector.h"

#include <cstddef>
#include <vector>

namespace vek {

// Builds the polyplane of a curve extruded along a direction: the curve is dropped onto the plane through its
// first vertex across the direction, repeated vertices are removed (so no sector has zero length), and each
// segment becomes a sector bounded by the bisector planes of its two vertices.
// Throws std::invalid_argument when fewer than two distinct vertices remain (the polyline's message), and
// "i_normal must not be a zero-length vector" for a zero direction or a segment that turns back on its
// predecessor by exactly 180 degrees (a bisector plane without normal).
template <typename T>
Polyplane<T> PolyplaneSectors(const Vector<T, 3>& i_direction, const PolylineCurveLength<T>& i_curve)
{
    const Vector<T, 3> direction = GetNormalized(i_direction);
    const bool closed = i_curve.GetPolyline().IsClosed();
    const std::vector<Point<T, 3>> vertices = i_curve.GetPointSequence();
    const Plane<T> base(direction, vertices.front());

    std::vector<Point<T, 3>> projected;
    projected.reserve(vertices.size());
    for (const Point<T, 3>& vertex : vertices) {
        const Point<T, 3> onBase = PolyplaneSector<T>::ProjectOnPlane(vertex, base);
        if (projected.empty() || !(projected.back() == onBase)) {
            projected.push_back(onBase);
        }
    }
    // The closing segment of a closed curve must not have zero length either.
    if (closed && projected.size() > 1 && projected.back() == projected.front()) {
        projected.pop_back();
    }
    PolylineCurveLength<T> curve(projected, closed ? CurveClosed::Closed : CurveClosed::Open);

    const std::size_t count = projected.size();
    const auto unitFromTo = [&](std::size_t i_from, std::size_t i_to) {
        return GetNormalized(projected[i_to] - projected[i_from]);
    };
    std::vector<Plane<T>> bisectors;
    bisectors.reserve(count);
    for (std::size_t vertex = 0; vertex < count; ++vertex) {
        Vector<T, 3> incoming;
        Vector<T, 3> outgoing;
        if (vertex == 0) {
            incoming = closed ? unitFromTo(count - 1, 0) : Vector<T, 3>();
        } else {
            incoming = unitFromTo(vertex - 1, vertex);
        }
        if (vertex + 1 == count) {
            outgoing = closed ? unitFromTo(count - 1, 0) : incoming;
        } else {
            outgoing = unitFromTo(vertex, vertex + 1);
        }
        bisectors.emplace_back(incoming + outgoing, projected[vertex]);
    }

    const std::size_t segmentCount = closed ? count : count - 1;
    std::vector<PolyplaneSector<T>> sectors;
    sectors.reserve(segmentCount);
    for (std::size_t k = 0; k < segmentCount; ++k) {
        const std::size_t next = (k + 1) % count;
        const Point<T, 3>& start = projected[k];
        const Point<T, 3>& end = projected[next];
        const Plane<T> sectorPlane(Cross(end - start, direction), start);
        sectors.emplace_back(base, Segment<T, 3>(start, end), sectorPlane, bisectors[k], bisectors[next]);
    }
    return Polyplane<T>(direction, base, std::move(curve), std::move(sectors));
}

} // namespace vek

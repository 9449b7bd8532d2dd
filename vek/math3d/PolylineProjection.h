#pragma once

#include "vek/math3d/Plane.h"
#include "vek/math3d/Polyline.h"
#include "vek/math3d/PolylineData.h"

#include <memory>
#include <vector>

namespace vek {

// The orthogonal projection of a polyline onto a plane, closed when the source is closed.
template <typename T> Polyline<T, 3> Project(const Plane<T>& i_plane, const Polyline<T, 3>& i_polyline)
{
    const Vector<T, 3> normal = i_plane.GetNormal();
    std::vector<Point<T, 3>> points = i_polyline.GetPointSequence();
    for (Point<T, 3>& point : points) {
        point -= normal * i_plane.GetSignedDistance(point);
    }
    return Polyline<T, 3>(std::make_shared<const PolylineData<T, 3>>(std::move(points), i_polyline.IsClosed()));
}

} // namespace vek

#pragma once

#include "VekFunctions3DExport.h"
#include "vek/math3d/Point.h"
#include "vek/math3d/Polyline.h"
#include "vek/math3d/PolylineIndex.h"

namespace vek {

// The squared distance from a point to a polyline along its whole index sequence; o_index receives the place of
// the closest point, (segment count, 0) when it is the last point of an open polyline. Of equally close places
// the first wins.
template <typename T>
VEKFUNCTIONS3D_EXPORT T DistanceSquared(const Point<T, 3>& i_point, const Polyline<T, 3>& i_polyline,
                                        PolylineIndex& o_index);

extern template VEKFUNCTIONS3D_EXPORT double DistanceSquared<double>(const Point<double, 3>&,
                                                                     const Polyline<double, 3>&, PolylineIndex&);

} // namespace vek

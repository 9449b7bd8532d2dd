#pragma once

#include "VekComponentsExport.h"
#include "vek/math3d/Point.h"

#include <vector>

namespace VekComponents {
namespace Internal {

// Turns the points of one cut contour (one per vertex index, without the repeated first point of a closed one)
// into the polyline the views draw: points where the outline does not bend by more than 0.001 in summed length
// are dropped, and the polyline is closed with a copy of its first point when the contour was closed or its ends
// lie less than 3.0 apart. A contour of fewer than two points gives an empty polyline.
VEKCOMPONENTS_EXPORT std::vector<vek::Point<double, 3>>
makeContourPolyline(const std::vector<vek::Point<float, 3>>& points, bool closed);

} // namespace Internal
} // namespace VekComponents

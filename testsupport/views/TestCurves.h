#pragma once

#include "vek/math3d/Point.h"
#include "vek/math3d/Polyline.h"

#include <vector>

namespace TestSupport {

// Dental-curve stand-ins in the xy plane at the given height.

// From start to end in equal steps: count points (at least 2).
vek::Polyline<double, 3> straightCurve(const vek::Point<double, 3>& start, const vek::Point<double, 3>& end,
                                       int count = 2);
// The L of the slicing tests scaled by size: (0, 0), (size, 0), (size, size), moved by offset.
vek::Polyline<double, 3> lCurve(double size, const vek::Point<double, 3>& offset = vek::Point<double, 3>(0, 0, 0));
// An arch: count points on the circle arc about centre from startAngle to endAngle (radians, counter-clockwise).
vek::Polyline<double, 3> arcCurve(const vek::Point<double, 3>& centre, double radius, double startAngle,
                                  double endAngle, int count);

vek::Polyline<double, 3> polylineOf(std::vector<vek::Point<double, 3>> points, bool closed = false);

} // namespace TestSupport

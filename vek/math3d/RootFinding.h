#pragma once

#include "VekMath3DExport.h"
#include "vek/math3d/Range.h"

#include <functional>

namespace vek {
namespace RootFinding {

// A root of i_function inside i_range by the plain method of false position, returned as soon as
// |f| <= i_tolerance at a new point. A search that can no longer reach the tolerance (the bracket stops
// changing, as at a jump across zero or a tolerance below the resolution of f, or MaximumRegulaFalsiSteps
// points, far above slow convergence) returns NaN, as do NaN values of f: never a point that misses the
// tolerance.
VEKMATH3D_EXPORT double RegulaFalsi(const std::function<double(double)>& i_function, const Range<double>& i_range,
                                    double i_tolerance);

constexpr int MaximumRegulaFalsiSteps = 10000;

} // namespace RootFinding
} // namespace vek

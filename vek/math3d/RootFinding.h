#pragma once

#include "VekMath3DExport.h"
#include "vek/math3d/Range.h"

#include <functional>

namespace vek {
namespace RootFinding {

// A root of i_function inside i_range by the plain method of false position, returned as soon as
// |f| <= i_tolerance at a new point. A search that cannot reach the tolerance (a jump across zero, a
// tolerance below the resolution of f) stops after MaximumRegulaFalsiSteps points and returns the point
// with the smallest |f| seen. NaN values of f end the search with NaN.
VEKMATH3D_EXPORT double RegulaFalsi(const std::function<double(double)>& i_function, const Range<double>& i_range,
                                    double i_tolerance);

constexpr int MaximumRegulaFalsiSteps = 200;

} // namespace RootFinding
} // namespace vek

#pragma once

#include "VekFunctions3DExport.h"
#include "vek/functions3d/IFunction3D.h"

#include <optional>

namespace vek {
namespace Functions3D {

// A point and the field's value and gradient there.
struct NewtonRoot
{
    Point<double, 3> Position;
    ValueAndGradient Evaluation;
};

// Newton steps p - v g / |g|^2 from the start until |v| is within the tolerance, at most i_maximum_iterations
// of them; empty when the limit is reached (a zero gradient gives NaN and so ends empty too).
VEKFUNCTIONS3D_EXPORT std::optional<NewtonRoot> CalculateRootNewton(const IFunction3D& i_function,
                                                                    const Point<double, 3>& i_start, double i_tolerance,
                                                                    unsigned int i_maximum_iterations);

// The gradient by central differences, steps max(1, |p_k|) * 2^-26 per axis, or the given steps.
VEKFUNCTIONS3D_EXPORT Vector<double, 3> CalculateGradientCentralDifference(const IFunction3D& i_function,
                                                                           const Point<double, 3>& i_point);
VEKFUNCTIONS3D_EXPORT Vector<double, 3> CalculateGradientCentralDifference(const IFunction3D& i_function,
                                                                           const Point<double, 3>& i_point,
                                                                           const Vector<double, 3>& i_steps);

} // namespace Functions3D
} // namespace vek

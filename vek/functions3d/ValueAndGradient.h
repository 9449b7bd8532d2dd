#pragma once

#include "vek/math3d/Vector.h"

namespace vek {

// A field's value at a point and its gradient there.
struct ValueAndGradient
{
    double Value;
    Vector<double, 3> Gradient;
};

} // namespace vek

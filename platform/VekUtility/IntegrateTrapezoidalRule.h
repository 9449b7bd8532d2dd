#pragma once

#include "VekUtilityExport.h"

#include <functional>

namespace vek {

// The integral of i_function over [i_start, i_end] by the trapezoidal rule with steps of i_step; the last
// step is shortened to end exactly at i_end. With i_end < i_start the result is the negated integral.
VEKUTILITY_EXPORT double IntegrateTrapezoidalRule(std::function<double(double)> const& i_function, double i_start,
                                                  double i_end, double i_step);

} // namespace vek

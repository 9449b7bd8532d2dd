#pragma once

#include "VekUtilityExport.h"

#include <cmath>
#include <functional>
#include <stdexcept>

namespace vek {

// The integral of i_function over [i_start, i_end] by the trapezoidal rule with steps of i_step; the last
// step is shortened to end exactly at i_end. With i_end < i_start the result is the negated integral.
VEKUTILITY_EXPORT double IntegrateTrapezoidalRule(std::function<double(double)> const& i_function, double i_start,
                                                  double i_end, double i_step);

// The same for any callable, which the compiler may inline into the caller's loop.
template <typename Function>
double IntegrateTrapezoidalRuleOf(Function const& i_function, double i_start, double i_end, double i_step)
{
    if (!(i_step > 0.0) || !std::isfinite(i_step))
        throw std::invalid_argument("i_step must be a finite number greater than 0.");
    if (!std::isfinite(i_start) || !std::isfinite(i_end))
        throw std::invalid_argument("i_start and i_end must be finite numbers.");
    if (i_end < i_start)
        return -IntegrateTrapezoidalRuleOf(i_function, i_end, i_start, i_step);

    double sum = 0.0;
    double previousX = i_start;
    double previousValue = i_function(i_start);
    // Positions come from the step count, not by accumulation, so rounding does not drift along the interval.
    for (unsigned long step = 1;; ++step) {
        double const x = i_start + static_cast<double>(step) * i_step;
        if (!(x < i_end))
            break;
        double const value = i_function(x);
        sum += 0.5 * (previousValue + value) * (x - previousX);
        previousX = x;
        previousValue = value;
    }
    if (previousX < i_end)
        sum += 0.5 * (previousValue + i_function(i_end)) * (i_end - previousX);
    return sum;
}

} // namespace vek

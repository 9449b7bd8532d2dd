#include "VekUtility/IntegrateTrapezoidalRule.h"

#include <cmath>
#include <stdexcept>

namespace vek {

double IntegrateTrapezoidalRule(std::function<double(double)> const& i_function, double i_start, double i_end,
                                double i_step)
{
    if (!i_function)
        throw std::invalid_argument("i_function must be callable.");
    if (!(i_step > 0.0) || !std::isfinite(i_step))
        throw std::invalid_argument("i_step must be a finite number greater than 0.");
    if (!std::isfinite(i_start) || !std::isfinite(i_end))
        throw std::invalid_argument("i_start and i_end must be finite numbers.");
    if (i_end < i_start)
        return -IntegrateTrapezoidalRule(i_function, i_end, i_start, i_step);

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

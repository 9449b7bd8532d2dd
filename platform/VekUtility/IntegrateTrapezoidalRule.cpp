/*
 * Refuses an empty std::function with std::invalid_argument before the header's template, which
 * checks the numbers itself, gets to call it.
 */
#include "VekUtility/IntegrateTrapezoidalRule.h"

#include <stdexcept>

namespace vek {

double IntegrateTrapezoidalRule(std::function<double(double)> const& i_function, double i_start, double i_end,
                                double i_step)
{
    if (!i_function)
        throw std::invalid_argument("i_function must be callable.");
    return IntegrateTrapezoidalRuleOf(i_function, i_start, i_end, i_step);
}

} // namespace vek

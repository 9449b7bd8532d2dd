/*
 * Brings the input of a curve fit into a range the solver can handle, or refuses it. Only the
 * points and their count lead to a refusal; options, order and control point count are corrected
 * in place, and each correction adds its warning. The second function supplies or bounds the
 * counts and serves as the fallback of the first.
 */
#include "vek/nurbs/internal/bc_input.h"

#include "vek/nurbs/internal/NURBSERR.h"
#include "vek/nurbs/internal/spd_curve.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr long maximumControlPoints = 2000;
constexpr int minimumOrder = 2;
constexpr int maximumOrder = 20;
constexpr int defaultOrder = 4;

} // namespace

int spd_curv_input_check(long max_entries, long count, const double* xyz, int* options, int* order, long* n_cp,
                         int* warnings)
{
    // With n ≤ count and n·count ≤ max_entries, n cannot exceed the square root: 2,097,152 entries
    // give a cap of 1,448.
    const long cap = std::min(static_cast<long>(std::sqrt(static_cast<double>(max_entries))), maximumControlPoints);
    if (count < 0 || count > max_entries / 10 || xyz == nullptr) {
        return NURBS_MEASUREMENT_POINT_ERROR;
    }
    // Negative values fail the unsigned test as well.
    if (static_cast<unsigned int>(options[parm_exponent]) > 100) {
        options[parm_exponent] = 50;
        *warnings += NURBS_WARN_PARAMETRISATION;
    }
    if (static_cast<unsigned int>(options[close_status]) > 2) {
        options[close_status] = 0;
        *warnings += NURBS_WARN_CLOSE_STATUS_U;
    }
    // Has to come before the control point test below, which compares n_cp with the corrected
    // order.
    if (*order < minimumOrder || *order > maximumOrder) {
        *order = defaultOrder;
        *warnings += NURBS_WARN_ORDER_U;
    }
    // The correction below divides by the count.
    if (count == 0) {
        return NURBS_MEASUREMENT_POINT_ERROR;
    }
    // n·count ≤ max_entries, written so that it cannot overflow.
    if (*n_cp <= max_entries / count && *n_cp <= count && *n_cp >= *order && *n_cp <= cap) {
        return NURBS_OK;
    }
    // Marks the values as given, so that positive ones are only lowered: order 4 with two points
    // and n_cp 2 becomes order 2.
    int given = 1;
    load_bc_default_number_knots(max_entries, count, order, n_cp, &given);
    *warnings += NURBS_WARN_N_CP_U;
    return NURBS_OK;
}

int load_bc_default_number_knots(long max_entries, long count, int* order, long* n_cp, int* given)
{
    if (*given == 0 || *order <= 0 || *n_cp <= 0) {
        *order = defaultOrder;
        *n_cp = count >= 8 ? count / 2 : 4;
        *given = 1;
    }
    *n_cp = std::min({*n_cp, count, max_entries / count});
    *order = static_cast<int>(std::min(static_cast<long>(*order), *n_cp));
    return *order;
}

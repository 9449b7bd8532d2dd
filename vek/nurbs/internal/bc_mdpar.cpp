/*
 * Turns measured points into curve parameters by summing powered distances and dividing by the
 * total, so that the last one becomes 1.
 */
#include "vek/nurbs/internal/bc_mdpar.h"

#include "vek/nurbs/internal/NURBSERR.h"

#include <cmath>
#include <cstddef>

int bc_mdata_parm(double alpha, int stride, long count, const double* xyz, double* t)
{
    if (count < 1) {
        return NURBS_PARAMETRISATION_ERROR;
    }
    t[0] = 0.0;
    for (long i = 1; i < count; ++i) {
        const double* point = xyz + static_cast<std::ptrdiff_t>(i) * stride;
        const double* previous = point - stride;
        double squared = 0.0;
        for (int axis = 0; axis < 3; ++axis) {
            const double difference = point[axis] - previous[axis];
            squared += difference * difference;
        }
        t[i] = t[i - 1];
        if (squared >= NURBS_ZERO) {
            // exp(log(d²)·α/2) is d^α without a square root: d² = 4 adds 2 for α = 1 and 1 for α =
            // 0. A repeated point must skip this, as log(0) is not finite.
            t[i] += std::exp(std::log(squared) * alpha * 0.5);
        }
    }
    const double total = t[count - 1];
    if (std::fabs(total) <= NURBS_ZERO) {
        return NURBS_PARAMETRISATION_ERROR;
    }
    for (long i = 0; i < count; ++i) {
        t[i] /= total;
    }
    return NURBS_OK;
}

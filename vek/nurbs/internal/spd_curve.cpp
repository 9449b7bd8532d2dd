/*
 * Runs a curve fit as a chain: input check, parameters, knots, weights, least-squares solve. One
 * result code is handed from step to step; after a failed parameterisation the knot builder and
 * the solving step write nothing, so the curve's arrays stay as they were.
 */
#include "vek/nurbs/internal/spd_curve.h"

#include "vek/nurbs/internal/Knots.h"
#include "vek/nurbs/internal/NURBSERR.h"
#include "vek/nurbs/internal/bc_fit.h"
#include "vek/nurbs/internal/bc_input.h"
#include "vek/nurbs/internal/bc_mdpar.h"
#include "vek/nurbs/internal/bc_parm.h"

#include <cstddef>
#include <new>
#include <vector>

int spd_create_curve(long count, const double* xyz, int* options, NURBSCurv* curve, const spd_Comm* comm)
{
    int warnings = 0;
    int result = spd_curv_input_check(comm->max_entries, count, xyz, options, &curve->order, &curve->n_cp, &warnings);
    if (result != NURBS_OK) {
        return result;
    }
    try {
        // The check has ensured a positive count, so the conversion to an unsigned size cannot
        // wrap.
        std::vector<double> t(static_cast<std::size_t>(count));
        result = bc_mdata_parm(options[parm_exponent] / 100.0, 3, count, xyz, t.data());
        load_knots_unif(curve->knot, curve->order, curve->n_cp, &curve->u_start, &curve->u_end, options[close_status],
                        &result);
        std::vector<Point3D> points(static_cast<std::size_t>(count));
        for (std::size_t i = 0; i < points.size(); ++i) {
            points[i] = MakeP(xyz[3 * i], xyz[3 * i + 1], xyz[3 * i + 2]);
        }
        spd_bc_nurbs_c_lsqf_from_mdata(options, count, points.data(), t.data(), curve, &result);
    } catch (const std::bad_alloc&) {
        result = NURBS_MEMORY_ERROR;
    }
    // Warnings are reported only when the fit succeeded; otherwise the error code takes their
    // place.
    return result != NURBS_OK ? result : warnings;
}

void spd_bc_nurbs_c_lsqf_from_mdata(const int* options, long count, const Point3D* points, const double* t,
                                    NURBSCurv* curve, int* result)
{
    if (*result != NURBS_OK) {
        return;
    }
    // Has to precede the solve, because the fit multiplies each right-hand side by the weight sum
    // it gets from these weights.
    bc_nurbs_c_set_weight(curve->cp, curve->n_cp, result);
    if (options[close_status] == 1) {
        // With 10 control points of order 4, seven are solved for and the last three repeat the
        // first three.
        bcClosedNURBSCurveLSQFit(count, curve->n_cp + 1 - curve->order, points, t, curve->order, curve->n_cp,
                                 curve->knot, curve->cp, result);
    } else {
        bcOpenNURBSCurveLSQFit(count, curve->n_cp, points, t, curve->order, curve->n_cp, curve->knot, curve->cp,
                               result);
    }
    if (*result != NURBS_OK) {
        *result = NURBS_LSQ_FIT_ERROR;
    }
}

#pragma once

#include "vek/nurbs/internal/NURBS_library.h"

// The fit options: a block of ten ints of which the fit reads and may correct two slots.
enum spd_fit_option_slot : int
{
    // Exponent of the parameterisation in percent: 0 uniform, 50 centripetal, 100 chord length.
    parm_exponent = 1,
    // 0 open on a clamped uniform knot vector, 1 closed and periodic, 2 open on an unclamped uniform one.
    close_status = 4,
    spd_fit_options_count = 10
};

struct spd_Comm
{
    long reserved;
    // Bounds the least-squares matrix (points × control points), and through it both counts.
    long max_entries;
};

// Fits a curve of the record's order and control point count to count points (x, y, z each): checks and
// corrects the options, the order and the count, parameterises the points, builds uniform knots, sets all
// weights to 1 and solves for the control points. The record's arrays must have room for the corrected
// values. Returns 5, 6 or 16, or else the sum of the warnings.
int spd_create_curve(long count, const double* xyz, int* options, NURBSCurv* curve, const spd_Comm* comm);

// The last two steps of the fit for parameters t and a filled knot vector: when *result is 0, sets the
// weights and runs the open or closed fit by the close status; a failure sets *result to 16.
void spd_bc_nurbs_c_lsqf_from_mdata(const int* options, long count, const Point3D* points, const double* t,
                                    NURBSCurv* curve, int* result);

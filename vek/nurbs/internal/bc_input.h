#pragma once

// Checks the fit input: 0, or 5 for a negative or zero count, too many points or no point array. Corrects the
// options, the order and the number of control points in place and adds their warnings.
int spd_curv_input_check(long max_entries, long count, const double* xyz, int* options, int* order, long* n_cp,
                         int* warnings);

// The default order and control point count when none were given (or they are not positive), bounded by the
// count and by max_entries. Returns the new order. count must be positive.
int load_bc_default_number_knots(long max_entries, long count, int* order, long* n_cp, int* given);

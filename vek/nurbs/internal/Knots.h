#pragma once

// The uniform knot vector of n + k values for the close status (0 clamped, 1 and 2 unclamped) and the
// parameter range [knot[k−1], knot[n]], which is [0, 1]. Does nothing when *result is not 0; another close
// status leaves the knots as they are.
void load_knots_unif(double* knot, int k, long n, double* u_start, double* u_end, int close_status, const int* result);

// The clamped uniform knot vector alone.
void load_knots_unif_open(double* knot, int k, long n, const int* result);

// The unclamped uniform knot vector alone: knot[i] = (i + 1 − k)·h with h = 1/(n + 1 − k).
void load_knots_unif_close(double* knot, int k, long n, const int* result);

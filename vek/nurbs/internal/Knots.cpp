/*
 * Fills uniform knot vectors whose usable range is [0, 1]: load_knots_unif picks the clamped or
 * the unclamped filler by close status and then reads the range off the knots.
 */
#include "vek/nurbs/internal/Knots.h"

#include "vek/nurbs/internal/NURBSERR.h"

void load_knots_unif_open(double* knot, int k, long n, const int* /*result*/)
{
    const double h = 1.0 / static_cast<double>(n - k + 1);
    for (long i = 0; i < k; ++i) {
        knot[i] = 0.0;
    }
    // The n − k interior knots: n = 5 and k = 3 give h = 1/3 and the vector 0, 0, 0, 1/3, 2/3, 1,
    // 1, 1.
    for (long i = 1; i <= n - k; ++i) {
        knot[k - 1 + i] = static_cast<double>(i) * h;
    }
    for (long i = n; i < n + k; ++i) {
        knot[i] = 1.0;
    }
}

void load_knots_unif_close(double* knot, int k, long n, const int* /*result*/)
{
    const double h = 1.0 / static_cast<double>(n + 1 - k);
    for (long i = 0; i < n + k; ++i) {
        // For n = 5 and k = 3 this runs from −2/3 to 5/3, with knot[2] = 0 and knot[5] = 1.
        knot[i] = static_cast<double>(i + 1 - k) * h;
    }
}

void load_knots_unif(double* knot, int k, long n, double* u_start, double* u_end, int close_status, const int* result)
{
    if (*result != NURBS_OK) {
        return;
    }
    if (close_status == 0) {
        load_knots_unif_open(knot, k, n, result);
    } else if (close_status == 1 || close_status == 2) {
        load_knots_unif_close(knot, k, n, result);
    }
    *u_start = knot[k - 1];
    *u_end = knot[n];
}

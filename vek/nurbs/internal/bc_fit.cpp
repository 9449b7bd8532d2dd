#include "vek/nurbs/internal/bc_fit.h"

#include "vek/nurbs/internal/LeastSquares.h"
#include "vek/nurbs/internal/NURBSERR.h"
#include "vek/nurbs/internal/NURBS_library.h"

#include <cstddef>
#include <new>
#include <vector>

namespace {

std::size_t Size(long i_count)
{
    return static_cast<std::size_t>(i_count);
}

// Builds the m × ncols collocation matrix (columns at or beyond i_wrap fold back by i_wrap) and the weighted
// right-hand sides, solves them and writes x, y, z of the first ncols control points.
int Fit(long m, long ncols, long i_wrap, long i_band, const Point3D* points, const double* t, int k, long n,
        const double* knot, INeedToBeForwardDeclaredPoint4D* cp)
{
    try {
        std::vector<double> A(Size(m) * Size(ncols), 0.0);
        std::vector<double> B(Size(m) * 3);
        std::vector<double> N(Size(k));
        for (long i = 0; i < m; ++i) {
            double weightSum = 0.0;
            long span = 0;
            int err = NURBS_OK;
            bc_eval_b_code(t[i], n, k, knot, cp, &weightSum, &span, N.data(), err);
            if (err != NURBS_OK) {
                return NURBS_LSQ_FIT_ERROR;
            }
            double* row = &A[Size(i) * Size(ncols)];
            for (int j = 0; j < k; ++j) {
                long column = span - k + j;
                if (column >= i_wrap) {
                    column -= i_wrap;
                }
                row[column] = N[Size(j)];
            }
            B[Size(i) * 3] = weightSum * points[i].x;
            B[Size(i) * 3 + 1] = weightSum * points[i].y;
            B[Size(i) * 3 + 2] = weightSum * points[i].z;
        }
        if (spdSparseLinearLsqEx(m, ncols, 3, i_band, A.data(), B.data()) != NURBS_OK) {
            return NURBS_LSQ_FIT_ERROR;
        }
        for (long i = 0; i < ncols; ++i) {
            cp[i].x = B[Size(i) * 3];
            cp[i].y = B[Size(i) * 3 + 1];
            cp[i].z = B[Size(i) * 3 + 2];
        }
        return NURBS_OK;
    } catch (const std::bad_alloc&) {
        return NURBS_LSQ_FIT_ERROR;
    }
}

} // namespace

void bcOpenNURBSCurveLSQFit(long m, long ncols, const Point3D* points, const double* t, int k, long n,
                            const double* knot, INeedToBeForwardDeclaredPoint4D* cp, int* result)
{
    // Rows hold k consecutive basis values, so R has k − 1 superdiagonals and the order bounds the band.
    *result = Fit(m, ncols, ncols, k, points, t, k, n, knot, cp);
}

void bcClosedNURBSCurveLSQFit(long m, long ncols, const Point3D* points, const double* t, int k, long n,
                              const double* knot, INeedToBeForwardDeclaredPoint4D* cp, int* result)
{
    // The wrapped columns end the band structure: the back substitution uses the full width.
    *result = Fit(m, ncols, ncols, ncols, points, t, k, n, knot, cp);
    if (*result != NURBS_OK) {
        return;
    }
    for (long j = 0; j < n - ncols; ++j) {
        cp[ncols + j] = cp[j];
    }
}

/*
 * Solves dense least-squares systems through LAPACK by two routes. Both check the counts, copy the
 * caller's row-major arrays into column-major ones, work on the copies and write the solution back
 * only after success, so a failed call leaves B as it was. The first route does its own back
 * substitution, which lets it use the band and test R for singularity; the second leaves the whole
 * solve to dgels.
 */
#include "vek/nurbs/internal/LeastSquares.h"

#include "vek/nurbs/internal/NURBSERR.h"

#include <lapacke.h>

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <limits>
#include <new>
#include <vector>

namespace {

std::size_t Size(long i_count)
{
    return static_cast<std::size_t>(i_count);
}

// LAPACK here takes 32-bit integers: every count and the product m·n (the largest index) must fit.
bool FitsLapack(long m, long n, long nrhs)
{
    const long largest = std::numeric_limits<lapack_int>::max();
    // Dividing instead of multiplying keeps the test itself from overflowing; the lower bounds
    // come first so that the divisor is at least 1.
    return m >= 1 && n >= 1 && nrhs >= 1 && m >= n && m <= largest && n <= largest && nrhs <= largest &&
           m <= largest / std::max(n, nrhs);
}

// Column-major copies (leading dimension m) of the caller's row-major arrays.
std::vector<double> ToColumnMajor(const double* i_rowMajor, long rows, long columns)
{
    std::vector<double> columnMajor(Size(rows) * Size(columns));
    for (long r = 0; r < rows; ++r) {
        for (long c = 0; c < columns; ++c) {
            columnMajor[Size(c) * Size(rows) + Size(r)] = i_rowMajor[Size(r) * Size(columns) + Size(c)];
        }
    }
    return columnMajor;
}

void WriteSolution(const std::vector<double>& i_columnMajor, long m, long n, long nrhs, double* o_B)
{
    for (long i = 0; i < n; ++i) {
        for (long j = 0; j < nrhs; ++j) {
            // The stride stays m although only n rows are read: the rows below hold what is left
            // of the right-hand side, not solution values.
            o_B[Size(i) * Size(nrhs) + Size(j)] = i_columnMajor[Size(j) * Size(m) + Size(i)];
        }
    }
}

} // namespace

int spdSparseLinearLsqEx(long m, long n, long nrhs, long band, const double* A, double* B)
{
    if (!FitsLapack(m, n, nrhs)) {
        return -1;
    }
    const auto rows = static_cast<lapack_int>(m);
    const auto columns = static_cast<lapack_int>(n);
    try {
        std::vector<double> tau(Size(n));
        std::vector<double> a = ToColumnMajor(A, m, n);
        std::vector<double> b = ToColumnMajor(B, m, nrhs);
        // LAPACKE sizes the workspace of both calls, so no call can be refused for too little of it.
        lapack_int info = LAPACKE_dgeqrf(LAPACK_COL_MAJOR, rows, columns, a.data(), rows, tau.data());
        if (info == 0) {
            // Replaces b by Qᵀ·b, whose first n rows are the right-hand side of the triangular
            // system R·X.
            info = LAPACKE_dormqr(LAPACK_COL_MAJOR, 'L', 'T', rows, static_cast<lapack_int>(nrhs), columns, a.data(),
                                  rows, tau.data(), b.data(), rows);
        }
        if (info == LAPACK_WORK_MEMORY_ERROR || info == LAPACK_TRANSPOSE_MEMORY_ERROR) {
            return NURBS_MEMORY_ERROR;
        }
        if (info != 0) {
            return info;
        }
        auto R = [&](long i, long j) { return a[Size(j) * Size(m) + Size(i)]; };

        // A rank-deficient system would otherwise come back as huge or non-finite control points.
        double largestDiagonal = 0.0;
        for (long i = 0; i < n; ++i) {
            largestDiagonal = std::max(largestDiagonal, std::fabs(R(i, i)));
        }
        for (long i = 0; i < n; ++i) {
            // The negated comparison also refuses a NaN diagonal and an all-zero matrix, where 0 >
            // 0 is false.
            if (!(std::fabs(R(i, i)) > NURBS_ZERO * largestDiagonal)) {
                return NURBS_LSQ_FIT_ERROR;
            }
        }
        for (long j = 0; j < nrhs; ++j) {
            double* column = &b[Size(j) * Size(m)];
            for (long i = n - 1; i >= 0; --i) {
                // x would be 0 and change no row above.
                if (column[i] == 0.0) {
                    continue;
                }
                const double x = column[i] / R(i, i);
                if (!std::isfinite(x)) {
                    return NURBS_LSQ_FIT_ERROR;
                }
                column[i] = x;
                // With i = 7 and band = 3 only rows 4, 5 and 6 are updated, so entries of R
                // further above the diagonal must be zero or the solution is wrong without any
                // error.
                for (long r = std::max(0L, i - band); r < i; ++r) {
                    column[r] -= x * R(r, i);
                }
            }
        }
        WriteSolution(b, m, n, nrhs, B);
        return NURBS_OK;
    } catch (const std::bad_alloc&) {
        return NURBS_MEMORY_ERROR;
    }
}

int spdSparseLinearLsq(long m, long n, long nrhs, long /*band*/, const double* A, double* B)
{
    if (!FitsLapack(m, n, nrhs)) {
        return -1;
    }
    const auto rows = static_cast<lapack_int>(m);
    try {
        std::vector<double> a = ToColumnMajor(A, m, n);
        std::vector<double> b = ToColumnMajor(B, m, nrhs);
        // dgels reports only an exactly zero diagonal of the factor, so nearly singular systems
        // that the relative test in spdSparseLinearLsqEx refuses can succeed here.
        const lapack_int info = LAPACKE_dgels(LAPACK_COL_MAJOR, 'N', rows, static_cast<lapack_int>(n),
                                              static_cast<lapack_int>(nrhs), a.data(), rows, b.data(), rows);
        if (info == LAPACK_WORK_MEMORY_ERROR || info == LAPACK_TRANSPOSE_MEMORY_ERROR) {
            return NURBS_MEMORY_ERROR;
        }
        if (info != 0) {
            return info;
        }
        WriteSolution(b, m, n, nrhs, B);
        return NURBS_OK;
    } catch (const std::bad_alloc&) {
        return NURBS_MEMORY_ERROR;
    }
}

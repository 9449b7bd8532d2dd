#pragma once

// Least squares of an m × n system A·X = B with nrhs right-hand sides, m ≥ n, both row-major. On success the
// first n rows of B hold X; rows n … m−1 keep their values.

// Householder QR and a back substitution that touches only band rows above the diagonal. Returns 0, 1 when
// memory cannot be obtained, 16 when R is singular (a diagonal entry at most 1e-11 times the largest) or a
// solved value is not finite, or LAPACK's non-zero info (negative also for counts that do not fit LAPACK's
// integers).
int spdSparseLinearLsqEx(long m, long n, long nrhs, long band, const double* A, double* B);

// The same through LAPACK's least-squares driver; band is not used.
int spdSparseLinearLsq(long m, long n, long nrhs, long band, const double* A, double* B);

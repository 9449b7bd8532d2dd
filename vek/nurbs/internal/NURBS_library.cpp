#include "vek/nurbs/internal/NURBS_library.h"

#include "vek/nurbs/internal/NURBSERR.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <vector>

namespace {

using Point4D = INeedToBeForwardDeclaredPoint4D;

std::size_t Size(long i_count)
{
    return static_cast<std::size_t>(i_count);
}

// The first index from k on with t < knot[L], or n: the span of the evaluations, which continue the first
// span's polynomial below the range.
long ScanSpan(double t, long n, int k, const double* knot)
{
    long span = k;
    while (span < n && t >= knot[span]) {
        ++span;
    }
    return span;
}

// The derivatives 1 … nder (without the degree factors) of the k homogeneous points acting on span L, by
// repeated differences of the points summed with the lower-order basis rows i_rows[r].
int DifferenceSums(int nder, int k, const double* knot, long L, const Point4D* points, const double* const* i_rows,
                   Point4D* o_derivatives)
{
    int result = NURBS_OK;
    std::vector<Point4D> differences(Size(k) * Size(nder + 1));
    std::copy(points, points + k, differences.begin());
    for (int r = 1; r <= nder; ++r) {
        const Point4D* previous = &differences[Size(k) * Size(r - 1)];
        Point4D* current = &differences[Size(k) * Size(r)];
        Point4D sum = MakeZero();
        for (int j = 0; j < k - r; ++j) {
            const double den = knot[L + j] - knot[L - k + r + j];
            double factor = den;
            if (std::fabs(den) > NURBS_ZERO) {
                factor = 1.0 / den;
            } else {
                result = NURBS_LSQ_FIT_ERROR;
            }
            current[j] = P4DScale(SubP4D(previous[j], previous[j + 1]), factor);
            sum = AddP4D(sum, P4DScale(current[j], i_rows[r][j]));
        }
        o_derivatives[r] = sum;
    }
    return result;
}

// A curve given as separate arrays needs at least as many control points as its order for any usable span.
bool HasSpans(int k, long n)
{
    return k >= 1 && n >= k;
}

} // namespace

long find_left(double t, long n, int k, const double* knot, int& io_err)
{
    if (n < 1 || k < 1) {
        io_err = NURBS_LSQ_FIT_ERROR;
        return k - 1;
    }
    if (k >= n || t >= knot[n - 1]) {
        const long lowest = std::min(static_cast<long>(k), n);
        for (long i = n; i >= lowest; --i) {
            if (knot[i] > knot[i - 1]) {
                return i;
            }
        }
        io_err = NURBS_LSQ_FIT_ERROR;
        return lowest - 1;
    }
    if (t < knot[k]) {
        for (long i = k; i <= n; ++i) {
            if (knot[i] > knot[i - 1]) {
                return i;
            }
        }
        io_err = NURBS_LSQ_FIT_ERROR;
        return n + 1;
    }
    long span = k + 1;
    while (span < n - 1 && !(knot[span] > t)) {
        ++span;
    }
    return span;
}

int bc_eval_b_code_sub(double t, int k, const double* knot, long left, double* N, double* N1, double* N2)
{
    if (k < 1) {
        return NURBS_LSQ_FIT_ERROR;
    }
    int result = NURBS_OK;
    const std::size_t size = Size(k);
    // Row j of the triangle holds the j + 1 basis functions of order j + 1.
    std::vector<double> table(size * size, 0.0);
    std::vector<double> right(size);
    std::vector<double> leftDistance(size);
    auto T = [&](int row, int column) -> double& { return table[Size(row) * size + Size(column)]; };
    T(0, 0) = 1.0;
    for (int j = 0; j < k - 1; ++j) {
        right[Size(j)] = knot[left + j] - t;
        leftDistance[Size(j)] = t - knot[left - 1 - j];
        T(j + 1, 0) = 0.0;
        for (int r = 0; r <= j; ++r) {
            const double den = right[Size(r)] + leftDistance[Size(j - r)];
            double q = den;
            if (std::fabs(den) > NURBS_ZERO) {
                q = T(j, r) / den;
            } else {
                result = NURBS_LSQ_FIT_ERROR;
            }
            T(j + 1, r) += right[Size(r)] * q;
            T(j + 1, r + 1) = leftDistance[Size(j - r)] * q;
        }
    }
    std::copy_n(&T(k - 1, 0), k, N);
    if (N1 != nullptr && k >= 2) {
        std::copy_n(&T(k - 2, 0), k - 1, N1);
    }
    if (N2 != nullptr && k >= 3) {
        std::copy_n(&T(k - 3, 0), k - 2, N2);
    }
    return result;
}

void bc_eval_b_code(double t, long n, int k, const double* knot, const INeedToBeForwardDeclaredPoint4D* cp,
                    double* W, long* left, double* N, int& io_err)
{
    *left = find_left(t, n, k, knot, io_err);
    if (io_err != NURBS_OK) {
        return;
    }
    io_err = bc_eval_b_code_sub(t, k, knot, *left, N, nullptr, nullptr);
    double weight = 0.0;
    for (int i = 0; i < k; ++i) {
        weight += cp[*left - k + i].w * N[i];
    }
    *W = weight;
}

int nurbs_curv_eval_4D(int nder, int k, long n, const double* knot, const INeedToBeForwardDeclaredPoint4D* cp,
                       double t, INeedToBeForwardDeclaredPoint4D* out)
{
    if (nder < 0 || nder > 2 || !HasSpans(k, n)) {
        return NURBS_LSQ_FIT_ERROR;
    }
    std::vector<double> basis(Size(k) * Size(nder + 1), 0.0);
    double* rows[3] = {basis.data(), nullptr, nullptr};
    for (int r = 1; r <= nder; ++r) {
        rows[r] = basis.data() + Size(k) * Size(r);
    }
    const long span = ScanSpan(t, n, k, knot);
    int result = bc_eval_b_code_sub(t, k, knot, span, rows[0], rows[1], rows[2]);
    const Point4D* points = cp + (span - k);

    Point4D sum = MakeZero();
    for (int i = 0; i < k; ++i) {
        sum = AddP4D(sum, P4DScale(points[i], rows[0][i]));
    }
    out[0] = sum;
    if (nder >= 1) {
        const int differences = DifferenceSums(nder, k, knot, span, points, rows, out);
        if (differences != NURBS_OK) {
            result = differences;
        }
        // Derivatives of order ≥ k vanish; the difference sums have no terms for them.
        out[1] = P4DScale(out[1], k - 1);
        if (nder == 2) {
            out[2] = P4DScale(out[2], static_cast<double>(k - 1) * (k - 2));
        }
    }
    return result;
}

int nurbs_curv_eval(int nder, int k, long n, const double* knot, const INeedToBeForwardDeclaredPoint4D* cp,
                    double t, Point3D* out)
{
    if (nder < 0 || nder > 2) {
        return NURBS_LSQ_FIT_ERROR;
    }
    Point4D homogeneous[3] = {};
    const int result = nurbs_curv_eval_4D(nder, k, n, knot, cp, t, homogeneous);
    if (!HasSpans(k, n) || std::fabs(homogeneous[0].w) <= NURBS_ZERO) {
        return NURBS_LSQ_FIT_ERROR;
    }
    const double s = 1.0 / homogeneous[0].w;
    const Point3D C = PScale(P4DtoP(homogeneous[0]), s);
    out[0] = C;
    if (nder >= 1) {
        // The quotient rule: C′ = (A′ − w′·C) / w.
        const Point3D first = PScale(SubP(PScale(C, homogeneous[1].w), P4DtoP(homogeneous[1])), s);
        out[1] = first;
        if (nder == 2) {
            const Point3D correction = AddP(PScale(first, 2.0 * homogeneous[1].w), PScale(C, homogeneous[2].w));
            out[2] = PScale(SubP(correction, P4DtoP(homogeneous[2])), s);
        }
    }
    return result;
}

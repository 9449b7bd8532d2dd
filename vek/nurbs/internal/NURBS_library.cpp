/*
 * Evaluates and edits NURBS curves and surfaces in homogeneous coordinates. An evaluation finds
 * the span L with knot[L−1] ≤ t < knot[L], builds the basis functions there, sums the control
 * points L−k … L−1 with them, gets derivatives from repeated differences and finally divides by
 * the weight. Knot insertion, splitting and degree elevation build their results in new arrays and
 * then replace the caller's, which must come from new[]. Splitting relies on insertion to bring
 * the cut point onto the curve.
 */
#include "vek/nurbs/internal/NURBS_library.h"

#include "vek/nurbs/internal/NURBSERR.h"
#include "vek/nurbs/internal/SpecialFunctions.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstddef>
#include <memory>
#include <vector>

namespace {

using Point4D = INeedToBeForwardDeclaredPoint4D;

std::size_t Size(long i_count)
{
    return static_cast<std::size_t>(i_count);
}

// The orders the fit produces (up to 20) keep their scratch on the stack; evaluations run per curve point.
constexpr std::size_t g_inlineOrder = 20;

// Per-call scratch of count values set to value: inline up to Inline values, on the heap beyond.
template <typename T, std::size_t Inline> class Scratch
{
public:
    Scratch(std::size_t i_count, const T& i_value)
    {
        if (i_count > Inline) {
            m_heap.assign(i_count, i_value);
            m_data = m_heap.data();
        } else {
            std::fill_n(m_inline.begin(), i_count, i_value);
            m_data = m_inline.data();
        }
    }
    // m_data may point into this object's own m_inline, so a member-wise copy would go on using
    // the source's storage.
    Scratch(const Scratch&) = delete;
    Scratch& operator=(const Scratch&) = delete;

    T* data() { return m_data; }
    T& operator[](std::size_t i_index) { return m_data[i_index]; }

private:
    // Only the first count values are set, and none when the heap is used; the rest stay
    // uninitialised for types such as double.
    std::array<T, Inline> m_inline;
    std::vector<T> m_heap;
    T* m_data = nullptr;
};

// io_sum += s·point in all four components, inline in the evaluation loops.
void AddScaled(Point4D& io_sum, const Point4D& i_point, double s)
{
    io_sum.x += s * i_point.x;
    io_sum.y += s * i_point.y;
    io_sum.z += s * i_point.z;
    io_sum.w += s * i_point.w;
}

// Basis rows or derivative differences for up to three derivative orders.
using RowScratch = Scratch<double, 3 * g_inlineOrder>;

// The first index from k on with t < knot[L], or n: the span of the evaluations, which continue the first
// span's polynomial below the range. Knots are non-decreasing, so a binary search finds what a scan would; a
// parameter that is not at least knot[k] (NaN included) takes span k as the scan gives it.
long ScanSpan(double t, long n, int k, const double* knot)
{
    // With n ≤ k there is just one span to choose.
    if (n <= k || !(t >= knot[k])) {
        return k;
    }
    // The search stops before knot[n], so a parameter at or beyond the end yields n, the last
    // span. With knots 0, 0, 0, 1/3, 2/3, 1, 1, 1, n = 5 and k = 3, t = 0.5 gives 4 and t = 1
    // gives 5.
    return std::upper_bound(knot + k + 1, knot + n, t) - knot;
}

// The derivatives 1 … nder (without the degree factors) of the k homogeneous points acting on span L, by
// repeated differences of the points summed with the lower-order basis rows i_rows[r].
int DifferenceSums(int nder, int k, const double* knot, long L, const Point4D* points, const double* const* i_rows,
                   Point4D* o_derivatives)
{
    int result = NURBS_OK;
    // Row r holds the r-th differences and row 0 the points themselves; each row is computed from
    // the one before it.
    Scratch<Point4D, 3 * g_inlineOrder> differences(Size(k) * Size(nder + 1), MakeZero());
    std::copy(points, points + k, differences.data());
    for (int r = 1; r <= nder; ++r) {
        const Point4D* previous = &differences[Size(k) * Size(r - 1)];
        Point4D* current = &differences[Size(k) * Size(r)];
        Point4D sum = MakeZero();
        for (int j = 0; j < k - r; ++j) {
            // The knot distance that belongs to the difference of points j and j + 1. For k = 3, L
            // = 4, r = 1 and the knots 0, 0, 0, 1/3, 2/3, 1, 1, 1 it is knot[4] − knot[2] = 2/3
            // for j = 0 and knot[5] − knot[3] = 2/3 for j = 1.
            const double den = knot[L + j] - knot[L - k + r + j];
            double factor = den;
            if (std::fabs(den) > NURBS_ZERO) {
                factor = 1.0 / den;
            } else {
                // The factor keeps the near-zero distance, so this term practically drops out and
                // the sum is still completed; only the result code tells.
                result = NURBS_LSQ_FIT_ERROR;
            }
            current[j] = P4DScale(SubP4D(previous[j], previous[j + 1]), factor);
            AddScaled(sum, current[j], i_rows[r][j]);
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

// Unlike ScanSpan, this returns a span that is not empty, which callers that divide by knot
// distances rely on, and reports when there is none. io_err is written only on failure, so the
// caller must set it to NURBS_OK beforehand.
long find_left(double t, long n, int k, const double* knot, int& io_err)
{
    if (n < 1 || k < 1) {
        io_err = NURBS_LSQ_FIT_ERROR;
        return k - 1;
    }
    // At or beyond the last interior knot the search runs downwards from n, passing over repeated
    // knots, so the end of the range belongs to the last non-empty span.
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
    // Below knot[k] the first non-empty span from k upwards is taken, also for a t that lies
    // before the range.
    if (t < knot[k]) {
        for (long i = k; i <= n; ++i) {
            if (knot[i] > knot[i - 1]) {
                return i;
            }
        }
        io_err = NURBS_LSQ_FIT_ERROR;
        return n + 1;
    }
    // Here knot[k] ≤ t < knot[n−1], so the scan ends at the first knot above t, and the knot
    // before it is at most t.
    long span = k + 1;
    while (span < n - 1 && !(knot[span] > t)) {
        ++span;
    }
    return span;
}

// Builds the basis functions of rising order from the triangle's top and copies the last row to N,
// the one before to N1 and the one before that to N2. N receives k values, N1 k − 1 and N2 k − 2;
// a null pointer or a too low order skips the copy and leaves the buffer as it was. A degenerate
// denominator changes the result code but does not stop the computation.
int bc_eval_b_code_sub(double t, int k, const double* knot, long left, double* N, double* N1, double* N2)
{
    if (k < 1) {
        return NURBS_LSQ_FIT_ERROR;
    }
    int result = NURBS_OK;
    const std::size_t size = Size(k);
    // Row j of the triangle holds the j + 1 basis functions of order j + 1.
    Scratch<double, g_inlineOrder * g_inlineOrder> table(size * size, 0.0);
    Scratch<double, g_inlineOrder> right(size, 0.0);
    Scratch<double, g_inlineOrder> leftDistance(size, 0.0);
    auto T = [&](int row, int column) -> double& { return table[Size(row) * size + Size(column)]; };
    T(0, 0) = 1.0;
    for (int j = 0; j < k - 1; ++j) {
        right[Size(j)] = knot[left + j] - t;
        leftDistance[Size(j)] = t - knot[left - 1 - j];
        T(j + 1, 0) = 0.0;
        for (int r = 0; r <= j; ++r) {
            // Equals knot[left + r] − knot[left − 1 − j + r]; t cancels out, so this is zero only
            // where knots coincide.
            const double den = right[Size(r)] + leftDistance[Size(j - r)];
            double q = den;
            if (std::fabs(den) > NURBS_ZERO) {
                q = T(j, r) / den;
            } else {
                result = NURBS_LSQ_FIT_ERROR;
            }
            // Each value of row j is shared between its two neighbours in row j + 1. With t = 0.5,
            // left = 4, k = 3 and the knots 0, 0, 0, 1/3, 2/3, 1, 1, 1, the rows are 1, then 0.5
            // and 0.5, then 0.125, 0.75 and 0.125; each sums to 1.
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

// Gives the span, its k basis values and the weight at t, the denominator of the rational basis
// functions. An error already in io_err on entry, or one from find_left, ends the call with only
// *left written; a degenerate denominator is reported after N and W have been filled.
void bc_eval_b_code(double t, long n, int k, const double* knot, const INeedToBeForwardDeclaredPoint4D* cp, double* W,
                    long* left, double* N, int& io_err)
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

// Evaluates without dividing by the weight. out needs nder + 1 entries: the homogeneous point,
// then its derivatives. It is left alone when the arguments are refused, but filled when only a
// degenerate denominator is reported.
int nurbs_curv_eval_4D(int nder, int k, long n, const double* knot, const INeedToBeForwardDeclaredPoint4D* cp, double t,
                       INeedToBeForwardDeclaredPoint4D* out)
{
    if (nder < 0 || nder > 2 || !HasSpans(k, n)) {
        return NURBS_LSQ_FIT_ERROR;
    }
    RowScratch basis(Size(k) * Size(nder + 1), 0.0);
    double* rows[3] = {basis.data(), nullptr, nullptr};
    for (int r = 1; r <= nder; ++r) {
        rows[r] = basis.data() + Size(k) * Size(r);
    }
    const long span = ScanSpan(t, n, k, knot);
    int result = bc_eval_b_code_sub(t, k, knot, span, rows[0], rows[1], rows[2]);
    // Only these k control points influence the span, so all later indices count from 0.
    const Point4D* points = cp + (span - k);

    Point4D sum = MakeZero();
    for (int i = 0; i < k; ++i) {
        AddScaled(sum, points[i], rows[0][i]);
    }
    out[0] = sum;
    if (nder >= 1) {
        // DifferenceSums fills out[1] onwards and leaves out[0], so the point stored before is
        // kept.
        const int differences = DifferenceSums(nder, k, knot, span, points, rows, out);
        if (differences != NURBS_OK) {
            result = differences;
        }
        // Derivatives of order ≥ k vanish; the difference sums have no terms for them.
        out[1] = P4DScale(out[1], k - 1);
        if (nder == 2) {
            // For order 3 the factor is 2·1 = 2; for order 2 it is 0.
            out[2] = P4DScale(out[2], static_cast<double>(k - 1) * (k - 2));
        }
    }
    return result;
}

int nurbs_curv_eval(int nder, int k, long n, const double* knot, const INeedToBeForwardDeclaredPoint4D* cp, double t,
                    Point3D* out)
{
    if (nder < 0 || nder > 2) {
        return NURBS_LSQ_FIT_ERROR;
    }
    Point4D homogeneous[3] = {};
    const int result = nurbs_curv_eval_4D(nder, k, n, knot, cp, t, homogeneous);
    // Without spans or with a vanishing weight out stays untouched, whereas a degenerate
    // denominator still yields values together with the error code.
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
            // Second derivative of the quotient: C″ = (A″ − 2·w′·C′ − w″·C) / w. It needs the
            // finished first derivative, hence the nesting.
            const Point3D correction = AddP(PScale(first, 2.0 * homogeneous[1].w), PScale(C, homogeneous[2].w));
            out[2] = PScale(SubP(correction, P4DtoP(homogeneous[2])), s);
        }
    }
    return result;
}

namespace {

// alpha·a + (1 − alpha)·b in all four components.
Point4D Blend(const Point4D& a, const Point4D& b, double alpha)
{
    return AddP4D(P4DScale(a, alpha), P4DScale(b, 1.0 - alpha));
}

// Degree elevation through Bézier segments needs k equal knots at each end and interior multiplicities of at
// most the degree; otherwise it would write past its arrays.
bool CanElevate(int k, long n, const double* knot)
{
    // The order is checked first because the run count below reads n + k knots.
    if (k < 2 || n < k) {
        return false;
    }
    const long total = n + k;
    std::vector<long> runs;
    long run = 1;
    for (long i = 1; i < total; ++i) {
        if (knot[i] == knot[i - 1]) {
            ++run;
        } else {
            runs.push_back(run);
            run = 1;
        }
    }
    runs.push_back(run);
    // The knots 0, 0, 0, 1/3, 2/3, 1, 1, 1 of order 3 have runs 3, 1, 1, 3 and pass. An unclamped
    // vector from load_knots_unif_close has end runs of 1 and is refused.
    if (runs.size() < 2 || runs.front() != k || runs.back() != k) {
        return false;
    }
    return std::all_of(runs.begin() + 1, runs.end() - 1, [k](long i_run) { return i_run <= k - 1; });
}

} // namespace

// Inserts r further copies of t, at most k − 1, without changing the curve's shape, by repeatedly
// blending the k points that act on the span. On an error code or a failed allocation the caller's
// arrays and count are unchanged; on success the old arrays are deleted, so pointers into them
// become invalid.
int nurbs_curv_insert_knot(int k, long* n, double** knot, INeedToBeForwardDeclaredPoint4D** cp, double t, int r)
{
    const long count = *n;
    const double* U = *knot;
    const Point4D* P = *cp;
    // Written so that a NaN parameter counts as outside.
    if (!(U[0] <= t && t <= U[count + k - 1])) {
        return NURBS_PARAMETRISATION_ERROR;
    }
    if (r < 0 || r >= k) {
        return NURBS_U_ORDER_ERROR;
    }
    int err = NURBS_OK;
    const long L = find_left(t, count, k, U, err);
    if (err != NURBS_OK || !HasSpans(k, count)) {
        return NURBS_LSQ_FIT_ERROR;
    }

    std::unique_ptr<double[]> newKnots(new double[Size(count + r + k)]);
    std::copy(U, U + L, newKnots.get());
    std::fill_n(newKnots.get() + L, r, t);
    std::copy(U + L, U + count + k, newKnots.get() + L + r);

    std::unique_ptr<Point4D[]> Q(new Point4D[Size(count + r)]);
    // Points up to L − k lie before the influence of t and keep their place; those from L − 1 on
    // only move up by r. The gap between is filled below.
    std::copy(P, P + (L - k + 1), Q.get());
    std::copy(P + (L - 1), P + count, Q.get() + (L - 1 + r));
    // The working copy of the k affected points, overwritten in each pass.
    std::vector<Point4D> R(P + (L - k), P + L);
    long a = L - k;
    for (int j = 1; j <= r; ++j) {
        a = L - k + j;
        for (int i = 0; i <= k - 1 - j; ++i) {
            // The denominator is positive, since a + i ≤ L − 1 and find_left returned a span with
            // knot[L−1] < knot[L]. For t = 0.5, L = 4, k = 3 and the knots 0, 0, 0, 1/3, 2/3, 1,
            // 1, 1, the first pass has alpha 0.75 and then 0.25.
            const double alpha = (t - U[a + i]) / (U[L + i] - U[a + i]);
            R[Size(i)] = Blend(R[Size(i) + 1], R[Size(i)], alpha);
        }
        // The outer two points of a pass are final; later passes only change those between them.
        Q[Size(a)] = R[0];
        Q[Size(L - 1 + r - j)] = R[Size(k - 1 - j)];
    }
    // Places the inner points of the last pass, which neither end has taken. Nothing is left for r
    // = k − 1.
    for (long i = a + 1; i <= L - 2; ++i) {
        Q[Size(i)] = R[Size(i - a)];
    }

    // U and P point into these arrays, so they may go only after the last read.
    delete[] * knot;
    delete[] * cp;
    *knot = newKnots.release();
    *cp = Q.release();
    *n = count + r;
    return NURBS_OK;
}

// Cuts the curve at a t strictly inside its knot vector: the part before t replaces the input
// curve and the part after it goes to the tail arguments. The tail pointers must be null or hold
// arrays from new[], because their old contents are deleted on success.
int nurbs_curv_split(double t, int k, long* n, double** knot, INeedToBeForwardDeclaredPoint4D** cp, long* n_tail,
                     double** knot_tail, INeedToBeForwardDeclaredPoint4D** cp_tail)
{
    if (!(knot[0][0] < t && t < knot[0][*n + k - 1])) {
        return NURBS_PARAMETRISATION_ERROR;
    }
    int err = NURBS_OK;
    // Only the error matters here: it refuses a curve without a usable span before the insertion
    // changes anything.
    find_left(t, *n, k, *knot, err);
    if (err != NURBS_OK || !HasSpans(k, *n)) {
        return NURBS_LSQ_FIT_ERROR;
    }
    // With k − 1 copies of t the control point at the cut lies on the curve and is shared by both parts.
    if (k >= 2) {
        const int inserted = nurbs_curv_insert_knot(k, n, knot, cp, t, k - 1);
        if (inserted != NURBS_OK) {
            return inserted;
        }
    }
    // Read only now, because the insertion has replaced both arrays and the count.
    const long count = *n;
    const double* U = *knot;
    const Point4D* P = *cp;
    const long L = find_left(t, count, k, U, err);
    if (err != NURBS_OK) {
        return NURBS_LSQ_FIT_ERROR;
    }

    // Cutting n = 5, k = 3 with knots 0, 0, 0, 1/3, 2/3, 1, 1, 1 at 0.5 first gives 7 points and L
    // = 6. The tail takes points 3 to 6 with knots 0.5 three times, 2/3, 1, 1, 1; the head takes
    // points 0 to 3 with knots 0, 0, 0, 1/3 and 0.5 three times.
    const long tailCount = count + k - L;
    std::unique_ptr<double[]> tailKnots(new double[Size(tailCount + k)]);
    std::fill_n(tailKnots.get(), k, t);
    std::copy(U + L, U + L + tailCount, tailKnots.get() + k);
    std::unique_ptr<Point4D[]> tailPoints(new Point4D[Size(tailCount)]);
    std::copy(P + (L - k), P + (L - k + tailCount), tailPoints.get());

    const long headCount = L - k + 1;
    std::unique_ptr<double[]> headKnots(new double[Size(headCount + k)]);
    std::copy(U, U + L, headKnots.get());
    // For order 1 nothing was inserted and knot[L − 1] may lie below t.
    headKnots[Size(L)] = t;
    std::unique_ptr<Point4D[]> headPoints(new Point4D[Size(headCount)]);
    std::copy(P, P + headCount, headPoints.get());

    // All allocations have succeeded by now, so both parts change hands together.
    delete[] * knot_tail;
    delete[] * cp_tail;
    *knot_tail = tailKnots.release();
    *cp_tail = tailPoints.release();
    *n_tail = tailCount;
    delete[] * knot;
    delete[] * cp;
    *knot = headKnots.release();
    *cp = headPoints.release();
    *n = headCount;
    return NURBS_OK;
}

// Raises the order by t and keeps the shape. It walks over the non-empty spans, turns each into a
// Bézier segment by knot insertion, elevates that segment, removes the surplus knots at its left
// end and appends the outcome. Work happens in vectors, so the caller's curve stays intact until
// everything has been computed.
int nurbs_curv_elevate(int* k, long* n, double** knot, INeedToBeForwardDeclaredPoint4D** cp, int t)
{
    if (t < 0 || !CanElevate(*k, *n, *knot)) {
        return NURBS_LSQ_FIT_ERROR;
    }
    const double* U = *knot;
    const Point4D* P = *cp;
    const long m = *n + *k - 1;
    const int p = *k - 1;
    const int ph = p + t;
    const int ph2 = ph / 2;
    const long distinct = number_different_knots(*k, static_cast<int>(*n), U);

    // Each of the distinct − 1 segments gains t control points: n = 5, k = 3, t = 1 with four
    // distinct knots gives 8 points and 12 knots.
    std::vector<double> Uh(Size(*n + t * (distinct - 1) + *k + t));
    std::vector<Point4D> Q(Size(*n + t * (distinct - 1)));
    // Coefficients that elevate one Bézier segment of degree p to degree ph.
    std::vector<double> coefficients(Size(ph + 1) * Size(p + 1), 0.0);
    auto B = [&](int i, int j) -> double& { return coefficients[Size(i) * Size(p + 1) + Size(j)]; };
    std::vector<Point4D> bpts(Size(p + 1));
    std::vector<Point4D> ebpts(Size(ph + 1));
    std::vector<Point4D> next(Size(std::max(p - 1, 1)));
    std::vector<double> alfs(Size(std::max(p - 1, 1)));

    B(0, 0) = 1.0;
    B(ph, p) = 1.0;
    for (int i = 1; i <= ph2; ++i) {
        const double inverse = 1.0 / static_cast<double>(BINOMIAL(ph, i));
        for (int j = std::max(0, i - t); j <= std::min(p, i); ++j) {
            // For p = 2 and t = 1 the second elevated point is 1/3 of the first plus 2/3 of the
            // second original point.
            B(i, j) = inverse * static_cast<double>(BINOMIAL(p, j)) * static_cast<double>(BINOMIAL(t, i - j));
        }
    }
    for (int i = ph2 + 1; i <= ph - 1; ++i) {
        for (int j = std::max(0, i - t); j <= std::min(p, i); ++j) {
            // The lower half mirrors the upper one, so only half of the rows need binomials.
            B(i, j) = B(ph - i, p - j);
        }
    }

    // mh is the last index of the elevated knot vector so far, kind the next free place in Uh and
    // cind the next free place in Q. a and b are the indices of the knots ua and ub that bound the
    // current segment, and r is how often ub must be inserted.
    long mh = ph;
    long kind = ph + 1;
    long r = -1;
    long a = p;
    long b = p + 1;
    long cind = 1;
    double ua = U[0];
    Q[0] = P[0];
    std::fill_n(Uh.begin(), ph + 1, ua);
    std::copy(P, P + p + 1, bpts.begin());

    while (b < m) {
        const long first = b;
        // Moves b to the last copy of the knot; the test against m comes first so that U[b + 1]
        // stays inside the vector.
        while (b < m && U[b] == U[b + 1]) {
            ++b;
        }
        const long mul = b - first + 1;
        mh += mul + t;
        const double ub = U[b];
        const long oldr = r;
        // A Bézier end needs p copies of the knot. At the final knot mul is p + 1, so r becomes −1
        // and nothing is inserted.
        r = p - mul;
        // lbz and rbz limit the elevated points that are kept, since removing an inserted knot
        // leaves fewer independent ones. For n = 5, k = 3 and t = 1 the three segments append 2, 2
        // and 3 points after Q[0], 8 in total.
        const long lbz = oldr > 0 ? (oldr + 2) / 2 : 1;
        const long rbz = r > 0 ? ph - (r + 1) / 2 : ph;

        if (r > 0) {
            // Insert ub r times to close the Bézier segment.
            for (long q = p; q > mul; --q) {
                // Computed before the blending starts; a is the last copy of ua, so U[a + q] is
                // greater and the division is defined.
                alfs[Size(q - mul - 1)] = (ub - ua) / (U[a + q] - ua);
            }
            for (long j = 1; j <= r; ++j) {
                const long save = r - j;
                const long s = mul + j;
                for (long q = p; q >= s; --q) {
                    bpts[Size(q)] = Blend(bpts[Size(q)], bpts[Size(q - 1)], alfs[Size(q - s)]);
                }
                // The insertion also produces the first points of the next segment; they are kept
                // because bpts is needed for the current one.
                next[Size(save)] = bpts[Size(p)];
            }
        }

        for (long i = lbz; i <= ph; ++i) {
            Point4D sum = MakeZero();
            // The bounds skip coefficients that are zero.
            for (long j = std::max(0L, i - t); j <= std::min(static_cast<long>(p), i); ++j) {
                AddScaled(sum, bpts[Size(j)], B(static_cast<int>(i), static_cast<int>(j)));
            }
            ebpts[Size(i)] = sum;
        }

        if (oldr > 1) {
            // Remove ua oldr − 1 times again.
            long firstRemoved = kind - 2;
            long lastRemoved = kind;
            const double den = ub - ua;
            const double bet = (ub - Uh[Size(kind - 1)]) / den;
            for (long tr = 1; tr < oldr; ++tr) {
                long i = firstRemoved;
                long j = lastRemoved;
                long kj = j - kind + 1;
                // i climbs from the points already stored in Q while j descends through the
                // current segment's points, until they meet around the knot being removed.
                while (j - i > tr) {
                    if (i < cind) {
                        const double alf = (ub - Uh[Size(i)]) / (ua - Uh[Size(i)]);
                        Q[Size(i)] = Blend(Q[Size(i)], Q[Size(i - 1)], alf);
                    }
                    if (j >= lbz) {
                        if (j - tr <= kind - ph + oldr) {
                            const double gam = (ub - Uh[Size(j - tr)]) / den;
                            ebpts[Size(kj)] = Blend(ebpts[Size(kj)], ebpts[Size(kj + 1)], gam);
                        } else {
                            ebpts[Size(kj)] = Blend(ebpts[Size(kj)], ebpts[Size(kj + 1)], bet);
                        }
                    }
                    ++i;
                    --j;
                    --kj;
                }
                --firstRemoved;
                ++lastRemoved;
            }
        }

        // ua keeps its old multiplicity p − oldr plus t copies, together ph − oldr. The first
        // segment is left out because its ph + 1 start knots are already written.
        if (a != p) {
            for (long i = 0; i < ph - oldr; ++i) {
                Uh[Size(kind)] = ua;
                ++kind;
            }
        }
        for (long j = lbz; j <= rbz; ++j) {
            Q[Size(cind)] = ebpts[Size(j)];
            ++cind;
        }
        // Prepares the next segment: its first r points come from the insertion above, the others
        // straight from the original control points.
        if (b < m) {
            for (long j = 0; j < r; ++j) {
                bpts[Size(j)] = next[Size(j)];
            }
            for (long j = r; j <= p; ++j) {
                bpts[Size(j)] = P[b - p + j];
            }
            a = b;
            ++b;
            ua = ub;
        } else {
            std::fill_n(Uh.begin() + kind, ph + 1, ub);
        }
    }

    // The results move into arrays from new[], since callers own and delete them that way.
    const long newCount = mh - ph;
    const int newOrder = *k + t;
    std::unique_ptr<double[]> newKnots(new double[Size(newCount + newOrder)]);
    std::copy_n(Uh.begin(), newCount + newOrder, newKnots.get());
    std::unique_ptr<Point4D[]> newPoints(new Point4D[Size(newCount)]);
    std::copy_n(Q.begin(), newCount, newPoints.get());
    delete[] * knot;
    delete[] * cp;
    *knot = newKnots.release();
    *cp = newPoints.release();
    *n = newCount;
    *k = newOrder;
    return NURBS_OK;
}

// Counts runs by exact comparison, so the knots must be sorted and values differing only by
// rounding count separately. At least 1 is returned; 0, 0, 0, 1/3, 2/3, 1, 1, 1 gives 4.
int number_different_knots(int k, int n, const double* knot)
{
    const int total = n + k;
    int distinct = 1;
    for (int i = 1; i < total; ++i) {
        if (knot[i] != knot[i - 1]) {
            ++distinct;
        }
    }
    return distinct;
}

int get_multiplicity(double /*t*/, long /*n*/, int /*k*/, const double* /*knot*/)
{
    return 0;
}

// Reduces the surface to one curve in u and one in v through the parameter point and
// differentiates those. out takes 1, 3 or 6 entries for nder 0, 1 or 2: the point, then for nder =
// 1 the u and v derivatives, for nder = 2 the order u, uu, v, vv, uv. The last order differs from
// that of nurbs_surf_eval.
int nurbs_surf_eval_4D(int nder, const NURBSSurf* surface, Point2D uv, INeedToBeForwardDeclaredPoint4D* out)
{
    const int ku = surface->order_u;
    const int kv = surface->order_v;
    const long nu = surface->n_cp_u;
    const long nv = surface->n_cp_v;
    if (nder < 0 || nder > 2 || !HasSpans(ku, nu) || !HasSpans(kv, nv)) {
        return NURBS_LSQ_FIT_ERROR;
    }
    RowScratch basisU(Size(ku) * Size(nder + 1), 0.0);
    RowScratch basisV(Size(kv) * Size(nder + 1), 0.0);
    double* rowsU[3] = {basisU.data(), nullptr, nullptr};
    double* rowsV[3] = {basisV.data(), nullptr, nullptr};
    for (int r = 1; r <= nder; ++r) {
        rowsU[r] = basisU.data() + Size(ku) * Size(r);
        rowsV[r] = basisV.data() + Size(kv) * Size(r);
    }
    const long spanU = ScanSpan(uv.u, nu, ku, surface->knot_u);
    const long spanV = ScanSpan(uv.v, nv, kv, surface->knot_v);
    // A degenerate basis denominator does not show in the result here, only one in the differences does.
    bc_eval_b_code_sub(uv.u, ku, surface->knot_u, spanU, rowsU[0], rowsU[1], rowsU[2]);
    bc_eval_b_code_sub(uv.v, kv, surface->knot_v, spanV, rowsV[0], rowsV[1], rowsV[2]);
    auto P = [&](int i, int j) -> const Point4D& {
        // The control net is stored with v running fastest: with nv = 4, the point at u index 2
        // and v index 1 is cp[9].
        return surface->cp[Size(spanU - ku + i) * Size(nv) + Size(spanV - kv + j)];
    };

    // Ru: the u-curve's points at the fixed v; Rv: the v-curve's points at the fixed u.
    Scratch<Point4D, g_inlineOrder> rowU(Size(ku), MakeZero());
    Scratch<Point4D, g_inlineOrder> rowV(Size(kv), MakeZero());
    for (int i = 0; i < ku; ++i) {
        for (int j = 0; j < kv; ++j) {
            AddScaled(rowU[Size(i)], P(i, j), rowsV[0][j]);
            AddScaled(rowV[Size(j)], P(i, j), rowsU[0][i]);
        }
    }
    Point4D sum = MakeZero();
    for (int i = 0; i < ku; ++i) {
        // Summing rowV with the v basis would give the same point, so one of the two suffices.
        AddScaled(sum, rowU[Size(i)], rowsU[0][i]);
    }
    out[0] = sum;
    if (nder == 0) {
        return NURBS_OK;
    }

    int result = NURBS_OK;
    // Keeps an earlier error when a later step succeeds.
    auto note = [&result](int i_result) {
        if (i_result != NURBS_OK) {
            result = i_result;
        }
    };
    Point4D derivativesU[3] = {};
    Point4D derivativesV[3] = {};
    note(DifferenceSums(nder, ku, surface->knot_u, spanU, rowU.data(), rowsU, derivativesU));
    note(DifferenceSums(nder, kv, surface->knot_v, spanV, rowV.data(), rowsV, derivativesV));
    const double degreeU = ku - 1;
    const double degreeV = kv - 1;
    if (nder == 1) {
        out[1] = P4DScale(derivativesU[1], degreeU);
        out[2] = P4DScale(derivativesV[1], degreeV);
        return result;
    }

    // Mixed derivative: the v derivative of every u row, then the u derivative of those.
    Scratch<Point4D, g_inlineOrder> rowDerivativesV(Size(ku), MakeZero());
    Scratch<Point4D, g_inlineOrder> controlRow(Size(kv), MakeZero());
    for (int i = 0; i < ku; ++i) {
        for (int j = 0; j < kv; ++j) {
            controlRow[Size(j)] = P(i, j);
        }
        Point4D rowDerivatives[2] = {};
        // Needs rowsV[1], which exists because nder is 2 here.
        note(DifferenceSums(1, kv, surface->knot_v, spanV, controlRow.data(), rowsV, rowDerivatives));
        rowDerivativesV[Size(i)] = rowDerivatives[1];
    }
    Point4D mixed[2] = {};
    note(DifferenceSums(1, ku, surface->knot_u, spanU, rowDerivativesV.data(), rowsU, mixed));

    out[1] = P4DScale(derivativesU[1], degreeU);
    out[2] = P4DScale(derivativesU[2], degreeU * (ku - 2));
    out[3] = P4DScale(derivativesV[1], degreeV);
    out[4] = P4DScale(derivativesV[2], degreeV * (kv - 2));
    out[5] = P4DScale(mixed[1], degreeU * degreeV);
    return result;
}

// Divides the homogeneous results by the weight. For nder = 2 out receives the point, then u, v,
// uu, vv and uv, so the entries of A are reordered on the way.
int nurbs_surf_eval(int nder, const NURBSSurf* surface, Point2D uv, Point3D* out)
{
    if (nder < 0 || nder > 2) {
        return NURBS_LSQ_FIT_ERROR;
    }
    Point4D A[6] = {};
    int result = nurbs_surf_eval_4D(nder, surface, uv, A);
    if (!HasSpans(surface->order_u, surface->n_cp_u) || !HasSpans(surface->order_v, surface->n_cp_v)) {
        return result;
    }
    // With a vanishing weight s stays 0: the outputs are still written, scaled by 0, and the error
    // code is returned, whereas nurbs_curv_eval returns before writing.
    double s = 0.0;
    if (std::fabs(A[0].w) > NURBS_ZERO) {
        s = 1.0 / A[0].w;
    } else {
        result = NURBS_LSQ_FIT_ERROR;
    }
    // (A′ − w′·C) / w for the first derivatives; the second ones subtract the first-order terms as well.
    auto quotient = [s](const Point4D& i_derivative, const Point3D& i_correction) {
        return PScale(SubP(i_correction, P4DtoP(i_derivative)), s);
    };
    const Point3D S = PScale(P4DtoP(A[0]), s);
    out[0] = S;
    if (nder == 1) {
        out[1] = quotient(A[1], PScale(S, A[1].w));
        out[2] = quotient(A[2], PScale(S, A[2].w));
    } else if (nder == 2) {
        const Point4D& Au = A[1];
        const Point4D& Auu = A[2];
        const Point4D& Av = A[3];
        const Point4D& Avv = A[4];
        const Point4D& Auv = A[5];
        // Both first derivatives are needed before the second ones, whose corrections contain
        // them.
        const Point3D Su = quotient(Au, PScale(S, Au.w));
        const Point3D Sv = quotient(Av, PScale(S, Av.w));
        out[1] = Su;
        out[2] = Sv;
        out[3] = quotient(Auu, AddP(PScale(Su, 2.0 * Au.w), PScale(S, Auu.w)));
        out[4] = quotient(Avv, AddP(PScale(Sv, 2.0 * Av.w), PScale(S, Avv.w)));
        // The mixed quotient rule: (Auv − wu·Sv − wv·Su − wuv·S) / w, with w the weight and its
        // derivatives.
        out[5] = quotient(Auv, AddP(AddP(PScale(Sv, Au.w), PScale(Su, Av.w)), PScale(S, Auv.w)));
    }
    return result;
}

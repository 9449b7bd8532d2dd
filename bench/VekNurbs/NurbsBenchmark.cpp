/*
 * Times two NURBS kernels against reference solutions on the same data: curve evaluation against
 * de Boor's algorithm, and a banded least-squares solve against LAPACK. Both build their knots
 * with MakeCurve, add up the seconds of each side over the loop and pass the totals to Report.
 * Results are compared as well as timed, and a disagreement aborts the program, so figures are
 * only reported for runs in which the checks held.
 */
#include "vek/nurbs/internal/LeastSquares.h"
#include "vek/nurbs/internal/NURBS_library.h"

#include <benchmark/benchmark.h>
#include <lapacke.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;
using Point4D = INeedToBeForwardDeclaredPoint4D;

// k is the order (degree plus one) and n the number of control points, so there are n + k knots.
// The points are homogeneous: x, y and z are already multiplied by w.
struct Curve
{
    int k;
    long n;
    std::vector<double> knots;
    std::vector<Point4D> points;
};

Curve MakeCurve(int k, long n)
{
    // All knots start at 1, so the last k stay there once the loops below have set the others.
    // With k = 4 and n = 64 there are 68 knots: four zeros, 1/61 to 60/61, and four ones.
    Curve curve{k, n, std::vector<double>(static_cast<std::size_t>(n + k), 1.0), {}};
    for (long i = 0; i < k; ++i) {
        curve.knots[static_cast<std::size_t>(i)] = 0.0;
    }
    for (long i = k; i < n; ++i) {
        curve.knots[static_cast<std::size_t>(i)] = static_cast<double>(i - k + 1) / static_cast<double>(n - k + 1);
    }
    for (long i = 0; i < n; ++i) {
        // The weights run 0.5, 0.75, 1.0 and repeat. They differ, so the curve is truly rational,
        // and they are positive, so the final division by w is never by zero.
        const double w = 0.5 + 0.25 * static_cast<double>(i % 3);
        const double x = std::cos(0.3 * static_cast<double>(i));
        const double y = std::sin(0.3 * static_cast<double>(i));
        curve.points.push_back({w * x, w * y, w * 0.1 * static_cast<double>(i), w});
    }
    return curve;
}

// The plainest evaluation: de Boor's algorithm on the homogeneous points in a stack array, binary span search.
Point3D DeBoor(const Curve& i_curve, double t)
{
    const int k = i_curve.k;
    const double* knot = i_curve.knots.data();
    // One past the last knot not above t. With k = 4, n = 64 and t = 0.5 this is 34, as 31/61 is
    // the first knot above t, and points 30 to 33 are used. Ending the search at n keeps t = 1 in
    // the last span.
    const long span = std::upper_bound(knot + k, knot + i_curve.n, t) - knot;
    // Limits the order to 20.
    Point4D d[20];
    for (int j = 0; j < k; ++j) {
        d[j] = i_curve.points[static_cast<std::size_t>(span - k + j)];
    }
    for (int r = 1; r < k; ++r) {
        // Runs downwards because d[j - 1] must still hold the previous round's value when d[j] is
        // overwritten.
        for (int j = k - 1; j >= r; --j) {
            const long i = span - k + j;
            // The divisor is not zero: knot i lies at or before the start of the span holding t,
            // and knot i + k - r at or after its end.
            const double alpha = (t - knot[i]) / (knot[i + k - r] - knot[i]);
            d[j].x = (1.0 - alpha) * d[j - 1].x + alpha * d[j].x;
            d[j].y = (1.0 - alpha) * d[j - 1].y + alpha * d[j].y;
            d[j].z = (1.0 - alpha) * d[j - 1].z + alpha * d[j].z;
            d[j].w = (1.0 - alpha) * d[j - 1].w + alpha * d[j].w;
        }
    }
    return Point3D{d[k - 1].x / d[k - 1].w, d[k - 1].y / d[k - 1].w, d[k - 1].z / d[k - 1].w};
}

double Seconds(Clock::duration i_duration)
{
    return std::chrono::duration<double>(i_duration).count();
}

// Takes total seconds and the number of evaluations or solves they cover; a ratio above 1 means
// that the library is the slower side.
void Report(benchmark::State& io_state, double i_library, double i_reference, double i_count)
{
    io_state.counters["library_us"] = 1e6 * i_library / i_count;
    io_state.counters["reference_us"] = 1e6 * i_reference / i_count;
    io_state.counters["ratio"] = i_library / i_reference;
}

// Point evaluations of a rational cubic: the kernel (its scratch allocated per call) against de Boor.
void CurveEvaluation(benchmark::State& io_state)
{
    const Curve curve = MakeCurve(static_cast<int>(io_state.range(0)), 64);
    std::vector<double> parameters(1024);
    for (std::size_t i = 0; i < parameters.size(); ++i) {
        parameters[i] = static_cast<double>(i) / static_cast<double>(parameters.size());
    }
    // Checked once, outside the timing, so that the comparison costs the measured loops nothing.
    for (double t : parameters) {
        Point3D out[1];
        nurbs_curv_eval(0, curve.k, curve.n, curve.knots.data(), curve.points.data(), t, out);
        const Point3D reference = DeBoor(curve, t);
        if (std::fabs(out[0].x - reference.x) + std::fabs(out[0].y - reference.y) + std::fabs(out[0].z - reference.z) >
            1e-9) {
            std::fprintf(stderr, "kernel and de Boor disagree at %g\n", t);
            std::abort();
        }
    }
    double library = 0.0;
    double reference = 0.0;
    for (auto _ : io_state) {
        const Clock::time_point start = Clock::now();
        for (double t : parameters) {
            Point3D out[1];
            nurbs_curv_eval(0, curve.k, curve.n, curve.knots.data(), curve.points.data(), t, out);
            benchmark::DoNotOptimize(out);
        }
        const Clock::time_point middle = Clock::now();
        for (double t : parameters) {
            Point3D out = DeBoor(curve, t);
            benchmark::DoNotOptimize(out);
        }
        const Clock::time_point end = Clock::now();
        library += Seconds(middle - start);
        reference += Seconds(end - middle);
    }
    Report(io_state, library, reference, static_cast<double>(io_state.iterations()) * 1024.0);
}

// The least-squares solve of an open fit's banded collocation system (three right-hand sides): the banded
// back substitution after QR against LAPACK's driver called directly on the same row-major data.
void FitSolve(benchmark::State& io_state)
{
    const long m = io_state.range(0);
    const long n = m / 2;
    const int k = 4;
    const Curve curve = MakeCurve(k, n);
    std::vector<double> A(static_cast<std::size_t>(m * n), 0.0);
    std::vector<double> B(static_cast<std::size_t>(m * 3));
    std::vector<double> N(k);
    for (long i = 0; i < m; ++i) {
        const double t = static_cast<double>(i) / static_cast<double>(m - 1);
        double weight = 0.0;
        long span = 0;
        int err = 0;
        bc_eval_b_code(t, n, k, curve.knots.data(), curve.points.data(), &weight, &span, N.data(), err);
        for (int j = 0; j < k; ++j) {
            // Row i gets its k basis values in adjacent columns starting at span - k, the same
            // points that DeBoor picks; the rest of the row stays zero, which gives the band.
            A[static_cast<std::size_t>(i * n + span - k + j)] = N[static_cast<std::size_t>(j)];
        }
        B[static_cast<std::size_t>(3 * i)] = std::cos(6.0 * t);
        B[static_cast<std::size_t>(3 * i + 1)] = std::sin(6.0 * t);
        B[static_cast<std::size_t>(3 * i + 2)] = t;
    }
    double library = 0.0;
    double reference = 0.0;
    for (auto _ : io_state) {
        // Fresh copies for each pass, made before the clock starts, because the solution replaces
        // the right-hand side and dgels also overwrites its matrix. The library's solver gets A
        // itself, so the passes rely on A staying as it is.
        std::vector<double> ours = B;
        std::vector<double> matrix = A;
        std::vector<double> theirs = B;
        const Clock::time_point start = Clock::now();
        const int result = spdSparseLinearLsqEx(m, n, 3, k, A.data(), ours.data());
        const Clock::time_point middle = Clock::now();
        const lapack_int info =
            LAPACKE_dgels(LAPACK_ROW_MAJOR, 'N', static_cast<lapack_int>(m), static_cast<lapack_int>(n), 3,
                          matrix.data(), static_cast<lapack_int>(n), theirs.data(), 3);
        const Clock::time_point end = Clock::now();
        // Both solvers leave the solution in the leading rows of the right-hand side, so element 0
        // is the x of the first control point on either side.
        if (result != 0 || info != 0 || std::fabs(ours[0] - theirs[0]) > 1e-8) {
            std::fprintf(stderr, "solvers disagree: %d %d\n", result, static_cast<int>(info));
            std::abort();
        }
        library += Seconds(middle - start);
        reference += Seconds(end - middle);
    }
    Report(io_state, library, reference, static_cast<double>(io_state.iterations()));
}

} // namespace

BENCHMARK(CurveEvaluation)->Arg(4)->Arg(8)->Unit(benchmark::kMicrosecond);
// Five passes are fixed for the solves, while the evaluations above let the benchmark library
// choose the number.
BENCHMARK(FitSolve)->Arg(400)->Arg(1000)->Unit(benchmark::kMillisecond)->Iterations(5);

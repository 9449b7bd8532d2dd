// Straightening a mesh of 100k vertices along a curve of 50 segments, against the plainest straightening of the
// same points: the nearest segment found by a loop over all segments, then arc length and offset read off it.
#include "VekComponents/TransformWithCurve.h"

#include "VekMesh3D/FaceVertexMesh.h"
#include "vek/math3d/Matrix.h"
#include "vek/math3d/PolylineCurveLength.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cmath>
#include <limits>
#include <memory>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;
using Point = vek::Point<double, 3>;

// An arch of 51 points on a circle of radius 25 about (30, 30), in the plane z = 10.
vek::PolylineCurveLength<double> arch()
{
    // Angles run from 0.1 pi to 0.9 pi, so the arch starts near (53.8, 37.7), peaks at (30, 55)
    // and ends near (6.2, 37.7). It stays inside the grid's 0 to 59.4 range in x and y.
    std::vector<Point> points;
    const double pi = std::acos(-1.0);
    for (int i = 0; i <= 50; ++i) {
        const double angle = pi * (0.1 + 0.8 * i / 50.0);
        points.emplace_back(30 + 25 * std::cos(angle), 30 + 25 * std::sin(angle), 10);
    }
    return vek::PolylineCurveLength<double>(points, vek::CurveClosed::Open);
}

// 100 000 points on a 60 x 60 x 20 grid around the arch, in triangles of neighbours.
std::shared_ptr<vek::FaceVertexMesh> grid()
{
    auto mesh = std::make_shared<vek::FaceVertexMesh>();
    const int side = 100;
    const int layers = 10;
    for (int z = 0; z < layers; ++z)
        for (int y = 0; y < side; ++y)
            for (int x = 0; x < side; ++x)
                mesh->AddPoint(vek::Point<float, 3>(0.6f * x, 0.6f * y, 2.0f * z));
    for (int z = 0; z < layers; ++z)
        for (int y = 0; y + 1 < side; ++y)
            for (int x = 0; x + 1 < side; ++x) {
                // The index must follow the AddPoint order above, x fastest, then y, then z. With
                // x = y = z = 0, at(1, 1) is 101; the same corner one layer up is 10101.
                const auto at = [&](int dx, int dy) {
                    return static_cast<std::uint32_t>((z * side + y + dy) * side + x + dx);
                };
                mesh->AddTriangle(at(0, 0), at(1, 0), at(1, 1));
            }
    return mesh;
}

// Arc length and signed offset of the nearest segment's orthogonal foot, per point.
std::vector<vek::Point<float, 3>> plainStraightening(const vek::FaceVertexMesh& mesh, const std::vector<Point>& curve)
{
    // before[i] is the curve length from the first point to point i. Only x and y enter, which is
    // enough because the arch lies in a plane of constant z.
    std::vector<double> before(curve.size(), 0.0);
    for (std::size_t i = 1; i < curve.size(); ++i)
        before[i] = before[i - 1] + std::hypot(curve[i][0] - curve[i - 1][0], curve[i][1] - curve[i - 1][1]);
    std::vector<vek::Point<float, 3>> result;
    result.reserve(mesh.GetNumPoints());
    for (const vek::Point<float, 3>& p : mesh.GetPoints()) {
        float best = std::numeric_limits<float>::max();
        vek::Point<float, 3> out;
        for (std::size_t i = 0; i + 1 < curve.size(); ++i) {
            const float ax = static_cast<float>(curve[i][0]), ay = static_cast<float>(curve[i][1]);
            const float dx = static_cast<float>(curve[i + 1][0]) - ax, dy = static_cast<float>(curve[i + 1][1]) - ay;
            const float length2 = dx * dx + dy * dy;
            // t is the foot's place along the segment, clamped to 0..1 so that the foot stays
            // between the end points. Two equal neighbouring curve points would make length2 zero
            // and the division meaningless.
            float t = ((p[0] - ax) * dx + (p[1] - ay) * dy) / length2;
            t = t < 0 ? 0 : (t > 1 ? 1 : t);
            const float fx = p[0] - (ax + t * dx), fy = p[1] - (ay + t * dy);
            const float distance = fx * fx + fy * fy;
            // The strict comparison keeps the earlier segment when two are equally near, as at a
            // shared end point.
            if (distance < best) {
                best = distance;
                const float length = std::sqrt(length2);
                // For a segment from (0, 0) to (10, 0) and p = (3, 2), t is 0.3, the foot is (3,
                // 0) and the result is (before + 3, -2, z): points left of the direction of travel
                // get negative offsets. The cross product takes only the part perpendicular to the
                // segment, so beyond a clamped end the offset is smaller than the distance.
                out = vek::Point<float, 3>(static_cast<float>(before[i]) + t * length, (fx * dy - fy * dx) / length,
                                           p[2]);
            }
        }
        result.push_back(out);
    }
    return result;
}

// Mesh and curve are built once, before the loop, so the clock covers only the two straightenings.
// The middle reading ends the first span and begins the second.
void BM_StraightenMesh(benchmark::State& state)
{
    const std::shared_ptr<vek::FaceVertexMesh> mesh = grid();
    const vek::PolylineCurveLength<double> curve = arch();
    const std::vector<Point> points = curve.GetPointSequence();
    double straightening = 0.0;
    double plain = 0.0;
    for (auto _ : state) {
        const auto start = Clock::now();
        benchmark::DoNotOptimize(VekComponents::transformMeshWithCurve(mesh, vek::Matrix<double>(), curve));
        const auto middle = Clock::now();
        benchmark::DoNotOptimize(plainStraightening(*mesh, points));
        const auto end = Clock::now();
        straightening += std::chrono::duration<double, std::milli>(middle - start).count();
        plain += std::chrono::duration<double, std::milli>(end - middle).count();
    }
    const double iterations = static_cast<double>(state.iterations());
    state.counters["vertices"] = static_cast<double>(mesh->GetNumPoints());
    state.counters["straighten_ms"] = straightening / iterations;
    state.counters["plain_ms"] = plain / iterations;
    // Both totals cover the same number of iterations, so that number cancels out. These are
    // times, so a ratio above 1 means the library takes longer.
    state.counters["ratio"] = straightening / plain;
}
BENCHMARK(BM_StraightenMesh)->Unit(benchmark::kMillisecond)->Iterations(5);

} // namespace

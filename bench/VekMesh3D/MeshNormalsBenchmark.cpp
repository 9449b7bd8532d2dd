// Crease-keeping corner normals around the tip of a fan (every triangle's normal differs), against the floor of
// that work: one pass over the triangles summing their area-weighted normals, as a tight loop over the raw points.
// A shallow fan has all its normals within the crease angle of each other; a steep one spreads them over 90
// degrees, so each tip corner takes only the nearer part of the fan.
#include "VekMesh3D/FaceVertexMesh.h"
#include "VekMesh3D/MeshNormals.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cmath>
#include <cstdint>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

struct Fan
{
    vek::FaceVertexMesh mesh;
    std::vector<float> points; // x, y, z of the tip, then of the rim
};

// A cone over the unit circle: of height 0.1 all normals lie within 30 degrees of each other, of height 1 the
// opposite sides' normals are 90 degrees apart.
Fan MakeFan(std::uint32_t i_count, float i_height)
{
    Fan fan;
    fan.points = {0.0f, 0.0f, i_height};
    fan.mesh.AddPoint({0.0f, 0.0f, i_height});
    for (std::uint32_t i = 0; i < i_count; ++i) {
        const float angle = 2.0f * float(M_PI) * float(i) / float(i_count);
        fan.mesh.AddPoint({std::cos(angle), std::sin(angle), 0.0f});
        fan.points.insert(fan.points.end(), {std::cos(angle), std::sin(angle), 0.0f});
    }
    for (std::uint32_t i = 0; i < i_count; ++i)
        fan.mesh.AddTriangle(0, 1 + i, 1 + (i + 1) % i_count);
    return fan;
}

double Seconds(Clock::duration i_duration)
{
    return std::chrono::duration<double>(i_duration).count();
}

void FanTipNormals(benchmark::State& io_state)
{
    const auto count = static_cast<std::uint32_t>(io_state.range(0));
    const Fan fan = MakeFan(count, io_state.range(1) != 0 ? 1.0f : 0.1f);
    double library = 0.0;
    double reference = 0.0;
    for (auto _ : io_state) {
        const Clock::time_point start = Clock::now();
        auto layer = vek::CalculateHeuristicSharpEdges(fan.mesh, 0.5235988f);
        benchmark::DoNotOptimize(layer);
        const Clock::time_point middle = Clock::now();
        const float* p = fan.points.data();
        float sum[3] = {0.0f, 0.0f, 0.0f};
        for (std::uint32_t i = 0; i < count; ++i) {
            const float* a = p + 3 * (1 + i);
            const float* b = p + 3 * (1 + (i + 1) % count);
            const float e[3] = {a[0] - p[0], a[1] - p[1], a[2] - p[2]};
            const float f[3] = {b[0] - p[0], b[1] - p[1], b[2] - p[2]};
            sum[0] += e[1] * f[2] - e[2] * f[1];
            sum[1] += e[2] * f[0] - e[0] * f[2];
            sum[2] += e[0] * f[1] - e[1] * f[0];
        }
        benchmark::DoNotOptimize(sum);
        const Clock::time_point end = Clock::now();
        library += Seconds(middle - start);
        reference += Seconds(end - middle);
    }
    const double iterations = static_cast<double>(io_state.iterations());
    io_state.counters["library_ms"] = 1e3 * library / iterations;
    io_state.counters["one_pass_ms"] = 1e3 * reference / iterations;
    io_state.counters["ratio"] = library / reference;
}

} // namespace

// Doubling the valence should double the time, not quadruple it. Arguments: the valence, and 1 for a steep fan.
// At 2896 triangles the steep fan's tip is still compared one by one: the most that exact sums cost at a point.
BENCHMARK(FanTipNormals)
    ->ArgsProduct({{2896, 10000, 20000, 40000, 80000}, {0, 1}})
    ->ArgNames({"triangles", "steep"})
    ->Unit(benchmark::kMillisecond);

/*
 * Times the bad-edge check on a mesh whose triangles join up without a border. The mesh is built
 * once per size, and one detector is reused for all iterations, so only the check itself is timed.
 * Throughput is reported in triangles.
 */
#include "Utilities/MeshBadEdgesDetector.h"

#include "VekMesh3D/FaceVertexMesh.h"

#include <benchmark/benchmark.h>

#include <cstdint>

namespace {

// A closed torus of rings x segments quads, two triangles each, consistently oriented: the detector has to walk
// every triangle, as it does for each surface of a loaded planning.
vek::FaceVertexMesh makeTorus(std::uint32_t rings, std::uint32_t segments)
{
    vek::FaceVertexMesh mesh;
    mesh.Reserve(static_cast<std::size_t>(rings) * segments);
    for (std::uint32_t r = 0; r < rings; ++r) {
        for (std::uint32_t s = 0; s < segments; ++s)
            mesh.AddPoint(vek::Point<float, 3>(static_cast<float>(r), static_cast<float>(s), 0.0f));
    }
    // Wrapping both indices joins the last ring and segment to the first, so each edge is shared
    // by two triangles. The closure lies in the indices only: the points form a flat grid.
    const auto index = [segments, rings](std::uint32_t r, std::uint32_t s) {
        return (r % rings) * segments + (s % segments);
    };
    for (std::uint32_t r = 0; r < rings; ++r) {
        for (std::uint32_t s = 0; s < segments; ++s) {
            // The diagonal runs in opposite directions in the two triangles, which keeps their
            // orientation consistent.
            mesh.AddTriangle(index(r, s), index(r + 1, s), index(r + 1, s + 1));
            mesh.AddTriangle(index(r, s), index(r + 1, s + 1), index(r, s + 1));
        }
    }
    return mesh;
}

void MeshBadEdgesDetectorClosedMesh(benchmark::State& state)
{
    const auto side = static_cast<std::uint32_t>(state.range(0));
    const vek::FaceVertexMesh mesh = makeTorus(side, side);
    Utilities::MeshBadEdgesDetector detector;
    for (auto _ : state) {
        const bool bad = detector.hasBadEdges(mesh);
        benchmark::DoNotOptimize(bad);
    }
    state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations()) *
                            static_cast<std::int64_t>(mesh.GetNumTriangles()));
}

} // namespace

// Side 100 gives 20,000 triangles and side 700 gives 980,000.
BENCHMARK(MeshBadEdgesDetectorClosedMesh)->Arg(100)->Arg(700)->Unit(benchmark::kMillisecond);

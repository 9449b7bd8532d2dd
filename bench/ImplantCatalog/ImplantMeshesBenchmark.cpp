// The two mesh steps of an implant change, on a mesh of about 100,000 triangles: the render normals computed off
// the user-interface thread, beside the flat normals of the same mesh (one pass over the triangles); and the
// placement copy along the implant's axis, beside one FaceVertexMesh::Append of the same points and triangles into
// a reserved mesh.
#include "ImplantCatalog/Internal/ImplantMeshes.h"
#include "VekMesh3D/FaceVertexMesh.h"
#include "VekMesh3D/MeshNormals.h"
#include "testsupport/wqm/WqmShapeEncoder.h"

#include <benchmark/benchmark.h>
#include <time.h>

#include <chrono>
#include <memory>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

// The calling thread's CPU time, which a loaded machine disturbs less than the wall clock.
double meshesThreadCpuMs()
{
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return now.tv_sec * 1e3 + now.tv_nsec / 1e6;
}

// A capped cylinder of 100,800 triangles: 400 segments by 125 rings, the shape of an implant body.
const vek::FaceVertexMesh& implantMesh()
{
    static const vek::FaceVertexMesh mesh = TestSupport::Wqm::CappedCylinder(2.0f, 11.0f, 400, 125);
    return mesh;
}

// Runs the measured step and the reference alternately, and reports both figures and their ratio.
template <class Step, class Reference> void measure(benchmark::State& state, Step step, Reference reference)
{
    double stepCpu = 0.0;
    double referenceCpu = 0.0;
    for (auto _ : state) {
        const double stepStart = meshesThreadCpuMs();
        step();
        stepCpu += meshesThreadCpuMs() - stepStart;
        const double referenceStart = meshesThreadCpuMs();
        reference();
        referenceCpu += meshesThreadCpuMs() - referenceStart;
    }
    const double iterations = static_cast<double>(state.iterations());
    state.counters["triangles"] = static_cast<double>(implantMesh().GetNumTriangles());
    state.counters["step_cpu_ms"] = stepCpu / iterations;
    state.counters["reference_cpu_ms"] = referenceCpu / iterations;
    state.counters["ratio"] = referenceCpu > 0 ? stepCpu / referenceCpu : 0.0;
}

void RenderNormals(benchmark::State& state)
{
    const auto mesh = std::make_shared<vek::FaceVertexMesh>(implantMesh());
    const ImplantCatalog::Internal::MeshList meshes = {mesh};
    measure(
        state,
        [&] {
            auto layers = ImplantCatalog::Internal::calculateRenderNormals(meshes);
            benchmark::DoNotOptimize(layers.front().get());
        },
        [&] {
            auto layer = vek::CalculateFlatNormals(*mesh);
            benchmark::DoNotOptimize(layer.get());
        });
}

BENCHMARK(RenderNormals)->Unit(benchmark::kMillisecond)->UseRealTime();

void PlacementCopy(benchmark::State& state)
{
    const vek::FaceVertexMesh& mesh = implantMesh();
    std::vector<vek::FaceVertexMesh::Triangle> triangles;
    triangles.reserve(mesh.GetNumTriangles());
    for (std::size_t n = 0; n < mesh.GetNumTriangles(); ++n)
        triangles.push_back(mesh.GetTriangle(n));
    measure(
        state,
        [&] {
            auto placed = ImplantCatalog::Internal::shiftAlongAxis(mesh, 2.5);
            benchmark::DoNotOptimize(placed.get());
        },
        [&] {
            // Append takes both lists by value: copying the points and triangles counts here as in the step.
            vek::FaceVertexMesh appended;
            appended.Reserve(mesh.GetNumPoints());
            appended.Append(mesh.GetPoints(), triangles);
            benchmark::DoNotOptimize(&appended);
        });
}

BENCHMARK(PlacementCopy)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace

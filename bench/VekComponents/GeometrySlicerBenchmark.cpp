/*
 * Compares the cost of cutting a cylinder through the slicing service with that of the engine
 * slicer alone. Both work from the same geometry source and the same 100 planes, and each makes
 * one cut before timing so that first-use work stays out of the figures. Every iteration then runs
 * the whole stack through the service and after that through the engine, adding up separate times
 * that end as milliseconds per cut and a ratio.
 */
#include "VekComponents/GeometrySlicer.h"

#include "VekMesh3D/FaceVertexMesh.h"
#include "VekMesh3D/MeshNormals.h"
#include "meshcutting/SliceResult.h"
#include "testsupport/TestMeshes.h"
#include "vek/gfx/scenegraph/Geometry.h"
#include "vek/gfx/scenegraph/Subtree.h"
#include "vek/gfxgeometry/CreateRenderData.h"
#include "vek/gfxgeometry/TriangleSourceFVMesh.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <memory>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

// A closed cylinder of radius 10 and height 40 of about the given number of triangles.
std::shared_ptr<vek::IGeometrySource> cylinderSource(std::size_t triangles)
{
    const int segments = 500;
    // Each ring step of the side takes 2 * 500 triangles, so 50,000 gives 50 rings. The count must
    // be at least 1,000, because rings is a divisor below.
    const int rings = static_cast<int>(triangles / (2 * segments));
    TestSupport::Outline profile{{0.0, 0.0}};
    for (int ring = 0; ring <= rings; ++ring)
        profile.push_back({10.0, 40.0 * ring / rings});
    // The profile starts and ends on the axis, which closes the cylinder at both ends.
    profile.push_back({0.0, 40.0});
    const auto mesh = TestSupport::revolve(profile, false, segments);
    return vek::TriangleSourceFVMesh::Create(mesh, vek::CreateRenderData(vek::CalculateAngleWeightedNormals(*mesh)));
}

vek::Plane<double> axialPlane(int slice, int slices)
{
    // The half step keeps planes off the end caps: 100 slices run from z = 0.2 to 39.8. With rings
    // 0.8 apart, none of these planes passes through a ring of vertices either.
    return vek::Plane<double>(vek::Vector<double, 3>(0, 0, 1),
                              vek::Point<double, 3>(0, 0, 40.0 * (slice + 0.5) / slices));
}

// The service's contours of one surface over a stack of axial planes, against the engine slicer driven
// directly over the same prepared node (the service adds its key, its lock and the contour post-processing).
void GeometrySlicerContours(benchmark::State& state)
{
    const int slices = 100;
    const auto source = cylinderSource(50000);
    const VekComponents::GeometrySlicer::GeometrySources sources = {source};
    VekComponents::GeometrySlicer service;
    service.generateContour(sources, vek::Matrix<double>(), axialPlane(0, slices));

    slice::GeometrySlicer engine;
    const auto root = vek::scenegraph::Subtree::Create();
    vek::scenegraph::Geometry::Create(source, source)->SetParent(root);
    engine.SetPlane(vek::Plane<float>(0, 0, 1, -1));
    root->Accept(engine);
    // The results of the warm-up cut are dropped so that they are not counted with the first timed
    // plane.
    engine.ClearResults();

    double serviceSeconds = 0, engineSeconds = 0;
    std::size_t points = 0;
    for (auto _ : state) {
        auto start = Clock::now();
        for (int slice = 0; slice < slices; ++slice) {
            for (const auto& polyline :
                 service.generateContour(sources, vek::Matrix<double>(), axialPlane(slice, slices)))
                points += polyline.size();
        }
        serviceSeconds += std::chrono::duration<double>(Clock::now() - start).count();

        start = Clock::now();
        for (int slice = 0; slice < slices; ++slice) {
            const vek::Plane<double> plane = axialPlane(slice, slices);
            // GetD goes in with its sign reversed; passed unchanged, it would make the engine cut
            // at a different plane from the service.
            engine.SetPlane(
                vek::Plane<float>(float(plane.GetA()), float(plane.GetB()), float(plane.GetC()), -float(plane.GetD())));
            root->Accept(engine);
            std::shared_ptr<slice::SliceResult> result;
            // Reading until no result is left empties the engine before the next plane is set.
            while (engine.GetNextSliceResult(result)) {
                std::shared_ptr<slice::SliceResult::Contour> contour;
                while (result->GetNextContour(contour))
                    points += contour->GetPolyline().GetPointSequence().size();
            }
        }
        engineSeconds += std::chrono::duration<double>(Clock::now() - start).count();
    }
    benchmark::DoNotOptimize(points);
    state.counters["service_ms_per_cut"] = 1000.0 * serviceSeconds / (slices * state.iterations());
    state.counters["engine_ms_per_cut"] = 1000.0 * engineSeconds / (slices * state.iterations());
    state.counters["ratio"] = serviceSeconds / engineSeconds;
}
// The library's own time covers both sides together, so the counters, averaged over 300 cuts each,
// are the figures to compare.
BENCHMARK(GeometrySlicerContours)->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace

#include "vek/isosurfacing/BoundingBoxCalculations.h"
#include "vek/isosurfacing/ImplicitSurface.h"
#include "vek/isosurfacing/Isosurfacing.h"
#include "vek/isosurfacing/VertexFilter.h"

#include "VekMesh3D/FaceVertexMesh.h"
#include "vek/functions3d/FunctionPolylineCurveLength.h"
#include "vek/functions3d/IFunction3D.h"
#include "vek/math3d/GetNormalized.h"

#include "BenchSupport.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <ctime>
#include <limits>
#include <memory>
#include <unordered_set>
#include <vector>

// Each benchmark times the library and, in the same run on the same data, the plainest code that does the same
// work, and reports both figures and their ratio.
namespace {

using IsosurfacingBench::SecondsOf;

using P3 = vek::Point<double, 3>;
// Forwards to a field and counts the evaluations; visitors see the inner field.
class CountingField : public vek::IFunction3D
{
public:
    explicit CountingField(std::shared_ptr<const vek::IFunction3D> ip_inner) : mp_inner(std::move(ip_inner)) {}

    mutable long long evaluations = 0;

private:
    double Evaluate_(const P3& i_point, const vek::Range<double>& i_range) const override
    {
        ++evaluations;
        return mp_inner->Evaluate(i_point, i_range);
    }
    vek::ValueAndGradient EvaluateWithGradient_(const P3& i_point, const vek::Range<double>& i_range) const override
    {
        ++evaluations;
        return mp_inner->EvaluateWithGradient(i_point, i_range);
    }
    void Accept_(vek::IVisitorFunction3D& io_visitor) const override { mp_inner->Accept(io_visitor); }

    std::shared_ptr<const vek::IFunction3D> mp_inner;
};

// A bent canal about 50 mm long: three straight pieces, given by their corners or, as a traced canal comes, by points
// about every millimetre along the same pieces. Both give the same surface and cells; the field of the second costs
// more per evaluation.
std::vector<P3> Canal(bool i_every_millimetre)
{
    const std::vector<P3> corners{P3(0, 0, 0), P3(20, 0, 0), P3(35, 8, 2), P3(42, 20, 5)};
    if (!i_every_millimetre) {
        return corners;
    }
    std::vector<P3> points{corners[0]};
    for (std::size_t piece = 1; piece < corners.size(); ++piece) {
        const vek::Vector<double, 3> along = corners[piece] - corners[piece - 1];
        const int steps = int(std::ceil(std::sqrt(along[0] * along[0] + along[1] * along[1] + along[2] * along[2])));
        for (int step = 1; step <= steps; ++step) {
            points.push_back(corners[piece - 1] + along * (double(step) / double(steps)));
        }
    }
    return points;
}

// One safety zone (r = 3, voxel 0.5, linear crossings) against sampling the same field on the dense lattice of the
// zone's bounding box at the same cells: the work a whole-grid method does before it contours anything.
void BM_SafetyZone(benchmark::State& io_state)
{
    const double r = 3.0;
    const double voxel = 0.5;
    const std::vector<P3> canal = Canal(io_state.range(0) != 0);
    auto distance = std::make_shared<vek::FunctionPolylineCurveLength>(
        vek::PolylineCurveLength<double>(canal, vek::CurveClosed::Open));
    // Both timings evaluate the same field; the evaluations are counted in a run of their own.
    vek::ImplicitSurface zone(distance);
    zone.Offset(r);
    const P3 seed = canal[0] + vek::GetNormalized(canal[0] - canal[1]) * r;
    auto counting = std::make_shared<CountingField>(distance);
    vek::ImplicitSurface countedZone(counting);
    countedZone.Offset(r);
    vek::Isosurfacing::SingleShellMarchingCubes(countedZone, seed, voxel, std::numeric_limits<double>::infinity());
    const double evaluations = double(counting->evaluations);

    const vek::Isosurfacing::Grid grid =
        vek::Isosurfacing::CreateEquidistantGrid(vek::CalculateBoundingBox(zone), voxel);
    const vek::IFunction3D& plainField = *zone.GetFunction();

    // The cells the walk processed are the crossed cells it reached: those holding a triangle's centroid.
    const auto crossedCells = [&grid, voxel](const vek::FaceVertexMesh& i_mesh) {
        std::unordered_set<long long> cells;
        const P3& o = grid.bounds.GetOrigin();
        for (std::size_t t = 0; t < i_mesh.GetNumTriangles(); ++t) {
            double centre[3] = {0.0, 0.0, 0.0};
            for (int corner = 0; corner < 3; ++corner) {
                const auto& point = i_mesh.GetPoint(i_mesh.GetTriangle(t).GetVertexIndex(corner));
                for (int axis = 0; axis < 3; ++axis) {
                    centre[axis] += double(point[axis]) / 3.0;
                }
            }
            long long index = 0;
            for (int axis = 2; axis >= 0; --axis) {
                index = index * (static_cast<long long>(grid.voxels[std::size_t(axis)]) + 1) +
                        static_cast<long long>(std::floor((centre[axis] - o[axis]) / voxel));
            }
            cells.insert(index);
        }
        return double(cells.size());
    };
    double cells = 0.0;
    double zoneSeconds = 0.0;
    double denseSeconds = 0.0;
    long long zones = 0;
    std::size_t triangles = 0;
    double sink = 0.0;
    for (auto _ : io_state) {
        vek::FaceVertexMesh mesh;
        zoneSeconds += SecondsOf([&] {
            mesh =
                vek::Isosurfacing::SingleShellMarchingCubes(zone, seed, voxel, std::numeric_limits<double>::infinity());
        });
        triangles += mesh.GetNumTriangles();
        if (zones == 0) {
            cells = crossedCells(mesh);
        }
        denseSeconds += SecondsOf([&] {
            const P3& o = grid.bounds.GetOrigin();
            for (unsigned long k = 0; k <= grid.voxels[2]; ++k) {
                for (unsigned long j = 0; j <= grid.voxels[1]; ++j) {
                    for (unsigned long i = 0; i <= grid.voxels[0]; ++i) {
                        sink += plainField.Evaluate(
                            P3(o[0] + double(i) * voxel, o[1] + double(j) * voxel, o[2] + double(k) * voxel));
                    }
                }
            }
        });
        ++zones;
    }
    benchmark::DoNotOptimize(sink);
    io_state.counters["zone_ms"] = 1e3 * zoneSeconds / double(zones);
    io_state.counters["dense_sampling_ms"] = 1e3 * denseSeconds / double(zones);
    io_state.counters["dense_over_zone"] = denseSeconds / zoneSeconds;
    io_state.counters["cells"] = cells;
    // Neighbouring cells share their corners' values; the seed search adds a few cells of its own.
    io_state.counters["evaluations_per_cell"] = evaluations / cells;
    io_state.counters["grid_cells"] = double(grid.voxels.GetNbVoxels());
    io_state.counters["triangles/s"] = double(triangles) / zoneSeconds;
    io_state.counters["canal_points"] = double(canal.size());
}
BENCHMARK(BM_SafetyZone)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime();

// The vertex filter against appending the same points to the mesh without merging. Each point comes six times,
// as lattice-edge vertices do from the cells around them.
void BM_VertexFilter(benchmark::State& io_state)
{
    std::vector<vek::Point<float, 3>> points;
    for (int i = 0; i < 40000; ++i) {
        const vek::Point<float, 3> point(float(i % 97) * 0.5f, float((i / 97) % 89) * 0.5f, float(i) * 0.001f);
        for (int copy = 0; copy < 6; ++copy) {
            points.push_back(point);
        }
    }
    double filterSeconds = 0.0;
    double plainSeconds = 0.0;
    std::size_t sink = 0;
    for (auto _ : io_state) {
        filterSeconds += SecondsOf([&] {
            vek::FaceVertexMesh mesh;
            vek::HashBasedVertexFilter<vek::FaceVertexMesh> filter(mesh);
            for (const auto& point : points) {
                sink += filter.Insert(point);
            }
        });
        plainSeconds += SecondsOf([&] {
            vek::FaceVertexMesh mesh;
            for (const auto& point : points) {
                sink += mesh.AddPoint(point);
            }
        });
    }
    benchmark::DoNotOptimize(sink);
    const double runs = double(io_state.iterations());
    io_state.counters["filter_points/s"] = double(points.size()) * runs / filterSeconds;
    io_state.counters["plain_points/s"] = double(points.size()) * runs / plainSeconds;
    io_state.counters["ratio"] = plainSeconds / filterSeconds;
}
BENCHMARK(BM_VertexFilter)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace

/*
 * Times the library's contouring and a plain uniform one on the same shape, and works out how
 * often the library's cells fell back to marching cubes. The shape is wrapped in a counting field.
 * Before the timed loop an octree is built once in unit-cube coordinates, its processed leaves are
 * collected, and their records are computed again under a second counting field that watches one
 * cell at a time. The loop then adds up seconds, evaluations and triangles, which the octree's
 * cell count turns into per-cell figures.
 */
#include "vek/isosurfacing/ImplicitSurface.h"
#include "vek/isosurfacing/Isosurfacing.h"
#include "vek/isosurfacing/OELDataHelpers.h"
#include "vek/isosurfacing/OctreeCreation.h"
#include "vek/isosurfacing/QEFData.h"

#include "VekMesh3D/FaceVertexMesh.h"
#include "vek/functions3d/FunctionBox.h"
#include "vek/functions3d/FunctionSphere.h"
#include "vek/math3d/CalculateTransformToUnitCube.h"
#include "vek/math3d/CubeEdgeIterable.h"
#include "vek/math3d/CubeFaceIterable.h"
#include "vek/math3d/Matrix.h"

#include "BenchSupport.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>
#include <vector>

// Sharp-feature dual contouring of a box and a sphere against the plainest uniform dual contouring of the same
// field on the same cube and level, in the same run.
namespace {

using IsosurfacingBench::SecondsOf;

using P3 = vek::Point<double, 3>;
using namespace vek::Isosurfacing;

// Forwards to a field and counts evaluations. With a cell set, it also counts evaluations at the inner lattice
// points of the cell's quarter grid (two or more coordinates at 1/4, 2/4 or 3/4 of the cell): the marching-cubes
// fallback samples several of them, while the error minimiser lands on one at most (a cell centre, say).
class ObservedField : public vek::IFunction3D
{
public:
    explicit ObservedField(std::shared_ptr<const vek::IFunction3D> ip_inner) : mp_inner(std::move(ip_inner)) {}

    mutable long long evaluations = 0;
    mutable int quarterLatticeSamples = 0;
    // While this is false only evaluations grows. CountFallbacks sets it together with cellOrigin
    // and cellEdge, which must be in the same coordinates as the points passed to the field.
    bool watching = false;
    P3 cellOrigin;
    double cellEdge = 1.0;

private:
    void Observe(const P3& i_point) const
    {
        ++evaluations;
        if (!watching) {
            return;
        }
        int inner = 0;
        for (unsigned axis = 0; axis < 3; ++axis) {
            // Position along the axis in quarters of the cell: with origin 0.25 and edge 0.25, the
            // coordinate 0.3125 gives 1. Exact comparison works because CountFallbacks sets
            // power-of-two edges and origins that are whole multiples of them. The cell's own
            // borders give 0 and 4 and do not count.
            const double quarter = (i_point[axis] - cellOrigin[axis]) / cellEdge * 4.0;
            inner += (quarter == 1.0 || quarter == 2.0 || quarter == 3.0) ? 1 : 0;
        }
        // A cell centre has three inner coordinates and a face centre two, so either adds one
        // sample; the midpoint of a cell edge has one and adds nothing.
        quarterLatticeSamples += inner >= 2 ? 1 : 0;
    }
    double Evaluate_(const P3& i_point, const vek::Range<double>& i_range) const override
    {
        Observe(i_point);
        return mp_inner->Evaluate(i_point, i_range);
    }
    vek::ValueAndGradient EvaluateWithGradient_(const P3& i_point, const vek::Range<double>& i_range) const override
    {
        Observe(i_point);
        return mp_inner->EvaluateWithGradient(i_point, i_range);
    }
    void Accept_(vek::IVisitorFunction3D& io_visitor) const override { mp_inner->Accept(io_visitor); }

    std::shared_ptr<const vek::IFunction3D> mp_inner;
};

// Totals over the processed cells. A face shared by two of them is counted from each side, so
// faceFallbacks can reach six times cells.
struct FallbackCount
{
    long long cells = 0;
    long long faceFallbacks = 0;
    long long cubeFallbacks = 0;
};

// Walks the tree depth first and appends the leaves that carry cube data; leaves without it are
// passed over, as they have no record to compute again.
void CollectProcessed(const QEFConstOELStepper& i_stepper, std::vector<QEFConstOELStepper>& io_cells)
{
    if (i_stepper.IsLeaf()) {
        if (i_stepper.GetCubeData().has_value()) {
            io_cells.push_back(i_stepper);
        }
        return;
    }
    for (std::uint32_t child = 0; child < 8; ++child) {
        // The step down is made on a copy, because i_stepper must still stand at the parent for
        // the next child.
        QEFConstOELStepper next(i_stepper);
        next.GoToChild(vek::CubeElementIds::Vertex(child));
        CollectProcessed(next, io_cells);
    }
}

// Computes every face and cube record of the processed cells again and sees which took the fallback.
FallbackCount CountFallbacks(const QEFOctreeElementLayer& i_layer, const std::shared_ptr<ObservedField>& ip_field,
                             double i_tolerance)
{
    std::vector<QEFConstOELStepper> cells;
    CollectProcessed(i_layer.GetRootConstStepper(), cells);
    const vek::ImplicitSurface surface(ip_field);
    FallbackCount count;
    for (const QEFConstOELStepper& cell : cells) {
        const vek::octree::IndexStack address = GetCellIndexStack(cell);
        std::array<QEFVertexData, 8> vertices;
        for (std::uint32_t v = 0; v < 8; ++v) {
            vertices[v] = *cell.GetVertexData(vek::CubeElementIds::Vertex(v));
        }
        std::array<QEFEdgeData, 12> edges;
        std::size_t position = 0;
        for (const vek::CubeElementIds::Edge edge : vek::CubeEdgeIterable<vek::CubeElementIds::Cube>()) {
            edges[position++] = *cell.GetEdgeData(edge);
        }
        // The unit cube is halved at each level: at level 5 the edge is 1/32 = 0.03125, and an
        // address with x = 3 puts the cell's origin at 0.09375.
        const double edge = 1.0 / double(std::uint32_t(1) << address.GetLevel());
        ip_field->watching = true;
        ip_field->cellEdge = edge;
        ip_field->cellOrigin = P3(address.GetX() * edge, address.GetY() * edge, address.GetZ() * edge);
        for (const vek::CubeElementIds::Face face : vek::CubeFaceIterable<vek::CubeElementIds::Cube>()) {
            // Cleared before each record so that the samples of one face do not add to the next.
            // The record itself is discarded; only the evaluations made while it is constructed
            // matter.
            ip_field->quarterLatticeSamples = 0;
            QEFFaceData(surface, address, face, edges, vertices, ClampToElement, i_tolerance);
            count.faceFallbacks += ip_field->quarterLatticeSamples >= 2 ? 1 : 0;
        }
        ip_field->quarterLatticeSamples = 0;
        QEFCubeData(surface, address, edges, vertices, ClampToElement, i_tolerance);
        count.cubeFallbacks += ip_field->quarterLatticeSamples >= 2 ? 1 : 0;
        ip_field->watching = false;
        ++count.cells;
    }
    return count;
}

void BM_SharpFeatureDualContouring(benchmark::State& io_state)
{
    const bool box = io_state.range(0) == 0;
    const int depth = int(io_state.range(1));
    const double tolerance = 1e-7;
    const vek::Vector<double, 3> centre(0.13, -0.21, 0.07);
    std::shared_ptr<const vek::IFunction3D> shape;
    if (box) {
        const vek::Matrix<double> placement(P3(centre[0], centre[1], centre[2]), vek::Vector<double, 3>(1, 0, 0),
                                            vek::Vector<double, 3>(0, 1, 0), vek::Vector<double, 3>(0, 0, 1));
        shape = std::make_shared<vek::FunctionBox>(
            vek::CenteredAxisAlignedBox<3>(vek::Vector<double, 3>(1.0, 0.7, 0.45)), placement);
    } else {
        shape = std::make_shared<vek::FunctionSphere>(vek::CenteredSphere<double>(1.0), centre);
    }
    auto observed = std::make_shared<ObservedField>(shape);
    const vek::Rect<double, 3> region(P3(centre[0] - 1.3, centre[1] - 1.3, centre[2] - 1.3),
                                      vek::Vector<double, 3>(2.6, 2.6, 2.6));
    // For depth 5 the cell edge is 2.60026 / 32 = 0.08126 and the feature size 0.08207. One level
    // less would leave cells of 0.1625, still larger than the feature size.
    const double cubeEdge = 2.6 * 1.0001;
    // Just above the cell edge of the depth, so the depth comes out exactly.
    const double featureSize = cubeEdge / double(1 << depth) * 1.01;
    const P3 seed(centre[0] + 1.0, centre[1], centre[2]);

    const vek::Matrix<double> toUnitCube = vek::CalculateTransformToUnitCube(region);
    const vek::Matrix<double> toWorld = toUnitCube.GetInverse();
    vek::ImplicitSurface inUnitCube(observed);
    inUnitCube.Transform(toUnitCube);
    const QEFOctreeElementLayer layer = CreateQEFOctree(inUnitCube, toUnitCube * seed, std::size_t(depth), tolerance);
    // A second counter, placed around the transformed field, so that the watched cell and the
    // points it is compared with are both in unit-cube coordinates.
    auto watcher = std::make_shared<ObservedField>(inUnitCube.GetFunction());
    const FallbackCount fallbacks = CountFallbacks(layer, watcher, tolerance);

    double sharpSeconds = 0.0;
    double plainSeconds = 0.0;
    long long evaluations = 0;
    std::size_t triangles = 0;
    std::size_t plainTriangles = 0;
    for (auto _ : io_state) {
        // The octree and the fallback count above were also built on observed, as is the field of
        // the plain contouring below. The counter is therefore cleared here and read before the
        // plain run starts.
        observed->evaluations = 0;
        sharpSeconds += SecondsOf([&] {
            triangles +=
                SharpFeatureDualContouring(vek::ImplicitSurface(observed), region, seed, featureSize, tolerance)
                    .GetNumTriangles();
        });
        evaluations += observed->evaluations;
        plainSeconds += SecondsOf([&] {
            plainTriangles += IsosurfacingBench::PlainUniformDualContouring(*inUnitCube.GetFunction(), toWorld,
                                                                            std::size_t(1) << depth);
        });
    }
    const double runs = double(io_state.iterations());
    const double cells = double(fallbacks.cells);
    io_state.counters["processed_cells/s"] = cells * runs / sharpSeconds;
    io_state.counters["evaluations_per_cell"] = double(evaluations) / runs / cells;
    // Each cell had its six faces computed, shared or not, so the share is taken over six per
    // cell.
    io_state.counters["face_fallback_share"] = double(fallbacks.faceFallbacks) / (6.0 * cells);
    io_state.counters["cube_fallback_share"] = double(fallbacks.cubeFallbacks) / cells;
    io_state.counters["triangles/s"] = double(triangles) / sharpSeconds;
    io_state.counters["plain_triangles/s"] = double(plainTriangles) / plainSeconds;
    io_state.counters["sharp_over_plain_time"] = sharpSeconds / plainSeconds;
}
// The first argument is 0 for the box and 1 for the sphere. Depths 5 and 6 give the plain
// contouring 32 and 64 cells along each edge of the cube.
BENCHMARK(BM_SharpFeatureDualContouring)
    ->ArgNames({"sphere", "depth"})
    ->Args({0, 5})
    ->Args({0, 6})
    ->Args({1, 5})
    ->Args({1, 6})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

} // namespace

/*
 * Times the library's dual contouring of a sphere and its QEF matrices against plain versions of
 * the same work. The plain contouring function is defined here between two unnamed namespaces
 * because BenchSupport.h declares it for use elsewhere. Both benchmarks add up seconds through
 * SecondsOf, so their counters rest on the thread's processor time and not on the wall clock. The
 * sphere benchmark first builds an octree outside the timing, only to count the nodes and visitor
 * calls that it later reports as rates.
 */
#include "vek/isosurfacing/ImplicitSurface.h"
#include "vek/isosurfacing/Isosurfacing.h"
#include "vek/isosurfacing/internal/QEFMatrix.h"

#include "VekMesh3D/FaceVertexMesh.h"
#include "vek/functions3d/FunctionSphere.h"
#include "vek/functions3d/SampleFunctionToOctree.h"
#include "vek/functions3d/SubdivisionCriterionTrilinearInterpolationError.h"
#include "vek/math3d/CalculateTransformToUnitCube.h"
#include "vek/math3d/Matrix.h"
#include "vek/octree/Traversal.h"

#include "BenchSupport.h"

#include <Eigen/Dense>
#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>
#include <random>
#include <vector>

// Each benchmark times the library and, in the same run on the same data, the plainest code that does the same
// work, and reports both figures and their ratio.
namespace {

using IsosurfacingBench::SecondsOf;

using P3 = vek::Point<double, 3>;
using vek::Functions3D::SampledConstStepper;

// All four overrides raise the same counter, so after a traversal it holds the visits to cells,
// faces, edges and vertices together.
class CountingVisitor : public vek::octree::ITreeElementVisitor<SampledConstStepper>
{
public:
    long long calls = 0;
    void VisitNode_(const SampledConstStepper&) override { ++calls; }
    void VisitFace_(const std::array<SampledConstStepper, 8>&, const std::array<vek::CubeElementIds::Vertex, 2>&,
                    vek::CubeSpaceIds::Orientation) override
    {
        ++calls;
    }
    void VisitEdge_(const std::array<SampledConstStepper, 8>&, const std::array<vek::CubeElementIds::Vertex, 4>&,
                    vek::CubeSpaceIds::Orientation) override
    {
        ++calls;
    }
    void VisitVertex_(const std::array<SampledConstStepper, 8>&) override { ++calls; }
};

// Counts inner nodes as well as leaves: a root that is split once gives 1 + 8 = 9.
long long CountNodes(const vek::Functions3D::SampledNode& i_node)
{
    long long count = 1;
    if (!i_node.IsLeaf()) {
        for (const auto& child : i_node.GetChildren()) {
            count += CountNodes(child);
        }
    }
    return count;
}

} // namespace

// Samples the whole lattice first, then goes through the edges one axis at a time and makes cell
// points only when a quad needs them. The cell count must be at least 1, as the spacing is its
// reciprocal.
std::size_t IsosurfacingBench::PlainUniformDualContouring(const vek::IFunction3D& i_field,
                                                          const vek::Matrix<double>& i_to_world, std::size_t i_cells)
{
    const std::size_t n = i_cells;
    const std::size_t m = n + 1;
    const double h = 1.0 / double(n);
    std::vector<double> values(m * m * m);
    for (std::size_t k = 0; k < m; ++k) {
        for (std::size_t j = 0; j < m; ++j) {
            for (std::size_t i = 0; i < m; ++i) {
                // The first coordinate varies fastest. With 32 cells, m is 33 and the lattice
                // point (1, 2, 3) is at (3 * 33 + 2) * 33 + 1 = 3334.
                values[(k * m + j) * m + i] = i_field.Evaluate(P3(double(i) * h, double(j) * h, double(k) * h));
            }
        }
    }
    vek::FaceVertexMesh mesh;
    // The largest 32-bit value marks a cell that has no mesh point yet.
    std::vector<std::uint32_t> cellPoint(n * n * n, std::uint32_t(-1));
    // Adds a cell's point on first request and returns the same index afterwards, so neighbouring
    // quads share vertices. With 32 cells, the centre of cell 0 is at 0.5 / 32 = 0.015625 before
    // the mapping to the output.
    const auto point = [&](std::size_t i, std::size_t j, std::size_t k) {
        std::uint32_t& index = cellPoint[(k * n + j) * n + i];
        if (index == std::uint32_t(-1)) {
            const P3 world = i_to_world * P3((double(i) + 0.5) * h, (double(j) + 0.5) * h, (double(k) + 0.5) * h);
            index = mesh.AddPoint(vek::Point<float, 3>(float(world[0]), float(world[1]), float(world[2])));
        }
        return index;
    };
    for (std::size_t axis = 0; axis < 3; ++axis) {
        // Taking the other two axes in cyclic order keeps (axis, u, v) right-handed, for example
        // (1, 2, 0), so one winding rule works for all three directions.
        const std::size_t u = (axis + 1) % 3;
        const std::size_t v = (axis + 2) % 3;
        std::size_t c[3];
        for (c[axis] = 0; c[axis] < n; ++c[axis]) {
            // An edge on the boundary of the cube does not have four cells around it, so u and v
            // run from 1 to n - 1. Along the axis itself every edge counts.
            for (c[u] = 1; c[u] < n; ++c[u]) {
                for (c[v] = 1; c[v] < n; ++c[v]) {
                    std::size_t d[3] = {c[0], c[1], c[2]};
                    const double a = values[(d[2] * m + d[1]) * m + d[0]];
                    ++d[axis];
                    const double b = values[(d[2] * m + d[1]) * m + d[0]];
                    // Zero counts as positive: values of 0 and -0.1 make a crossing, 0 and 0.1 do
                    // not.
                    if ((a < 0.0) == (b < 0.0)) {
                        continue;
                    }
                    std::size_t q[4][3];
                    // The corners go round the edge in the (u, v) steps (-1, -1), (0, -1), (0, 0),
                    // (-1, 0), which is anticlockwise as seen from the positive end of the axis.
                    // The triangles below depend on this order.
                    for (int corner = 0; corner < 4; ++corner) {
                        q[corner][axis] = c[axis];
                        q[corner][u] = c[u] - 1 + std::size_t(corner == 1 || corner == 2);
                        q[corner][v] = c[v] - 1 + std::size_t(corner >= 2);
                    }
                    std::uint32_t p[4];
                    for (int corner = 0; corner < 4; ++corner) {
                        p[corner] = point(q[corner][0], q[corner][1], q[corner][2]);
                    }
                    // If the field rises from negative along the axis, the anticlockwise order
                    // faces along it; otherwise the order is reversed. The triangles thus always
                    // face the side that is not negative.
                    if (a < 0.0) {
                        mesh.AddTriangle(p[0], p[1], p[2]);
                        mesh.AddTriangle(p[0], p[2], p[3]);
                    } else {
                        mesh.AddTriangle(p[0], p[2], p[1]);
                        mesh.AddTriangle(p[0], p[3], p[2]);
                    }
                }
            }
        }
    }
    return mesh.GetNumTriangles();
}

namespace {

// Dual contouring of a sphere on a uniform octree of the level given, against the plain uniform loop over the
// same cube. The library samples 27 points per split and traverses cell, face, edge and vertex elements.
void BM_DualContouringSphere(benchmark::State& io_state)
{
    const std::size_t level = std::size_t(io_state.range(0));
    auto sphere =
        std::make_shared<vek::FunctionSphere>(vek::CenteredSphere<double>(1.0), vek::Vector<double, 3>(0.1, 0.2, 0.3));
    const vek::ImplicitSurface surface(sphere);
    // The cube is centred on the offset given to the sphere: -1.4 + 1.5 = 0.1, and likewise 0.2
    // and 0.3.
    const vek::Rect<double, 3> region(P3(-1.4, -1.3, -1.2), vek::Vector<double, 3>(3.0, 3.0, 3.0));

    // The library call below takes the original surface and the region, while the plain code needs
    // the field in the unit cube and the inverse matrix to bring its points back. Only the copy is
    // therefore transformed.
    vek::ImplicitSurface inUnitCube(surface);
    const vek::Matrix<double> toUnitCube = vek::CalculateTransformToUnitCube(region);
    inUnitCube.Transform(toUnitCube);
    const vek::Matrix<double> toWorld = toUnitCube.GetInverse();
    // Uses the same levels and tolerance as the timed call, so that the counts taken from this
    // tree can stand for its work.
    const vek::octree::SubdivisionCriterionTrilinearInterpolationError<vek::Functions3D::SampledStepper> criterion(
        inUnitCube.GetFunction(), level, level, 1e-3);
    const vek::Functions3D::SampledTree tree =
        vek::Functions3D::SampleFunctionToOctree(inUnitCube.GetFunction(), criterion);
    CountingVisitor counter;
    vek::octree::internal::TraverseNode_(SampledConstStepper(tree.GetRoot()), counter);
    const double nodes = double(CountNodes(tree.GetRoot()));

    double librarySeconds = 0.0;
    double plainSeconds = 0.0;
    std::size_t triangles = 0;
    std::size_t plainTriangles = 0;
    for (auto _ : io_state) {
        librarySeconds += SecondsOf([&] {
            triangles += vek::Isosurfacing::DualContouring(surface, region, level, level, 1e-3).GetNumTriangles();
        });
        plainSeconds += SecondsOf([&] {
            // Level 5 gives 32 cells along each side and level 6 gives 64.
            plainTriangles += IsosurfacingBench::PlainUniformDualContouring(*inUnitCube.GetFunction(), toWorld,
                                                                            std::size_t(1) << level);
        });
    }
    const double runs = double(io_state.iterations());
    // Nodes and visitor calls were counted once and have to be multiplied by the iterations. The
    // triangle counts below were summed in the loop and already include them.
    io_state.counters["nodes/s"] = nodes * runs / librarySeconds;
    io_state.counters["hook_calls/s"] = double(counter.calls) * runs / librarySeconds;
    io_state.counters["triangles/s"] = double(triangles) / librarySeconds;
    io_state.counters["plain_triangles/s"] = double(plainTriangles) / plainSeconds;
    io_state.counters["library_over_plain_time"] = librarySeconds / plainSeconds;
}
BENCHMARK(BM_DualContouringSphere)->Arg(5)->Arg(6)->Unit(benchmark::kMillisecond)->UseRealTime();

// QEF updates and solves against accumulating the normal equations directly and solving them with Eigen.
void BM_QEFMatrix(benchmark::State& io_state)
{
    std::mt19937 random(7);
    std::uniform_real_distribution<double> unit(-1.0, 1.0);
    constexpr int samplesPerMatrix = 12;
    std::vector<P3> points;
    std::vector<vek::Vector<double, 3>> normals;
    for (int i = 0; i < 1200; ++i) {
        points.emplace_back(unit(random), unit(random), unit(random));
        vek::Vector<double, 3> n(unit(random), unit(random), unit(random));
        // Scaled to unit length, so every sample weighs the same in the sums.
        normals.push_back(n / std::sqrt(n[0] * n[0] + n[1] * n[1] + n[2] * n[2]));
    }
    double updateSeconds = 0.0;
    double solveSeconds = 0.0;
    double plainUpdateSeconds = 0.0;
    double plainSolveSeconds = 0.0;
    double sink = 0.0;
    // 1200 samples at 12 each make 100 matrices: samples 0 to 11 go to the first, 12 to 23 to the
    // second.
    const std::size_t matrices = points.size() / samplesPerMatrix;
    for (auto _ : io_state) {
        // Made anew in each iteration, outside the timed work, so that the updates start from
        // fresh matrices.
        std::vector<vek::QEFMatrix> qefs(matrices);
        updateSeconds += SecondsOf([&] {
            for (std::size_t i = 0; i < points.size(); ++i) {
                qefs[i / samplesPerMatrix].Update(points[i], normals[i]);
            }
        });
        solveSeconds += SecondsOf([&] {
            for (vek::QEFMatrix& qef : qefs) {
                // Summing one coordinate of each result gives the solves a visible use, so the
                // compiler cannot leave them out.
                sink += qef.Solve(0.02).point[0];
            }
        });
        std::vector<Eigen::Matrix4d> normalEquations(matrices, Eigen::Matrix4d::Zero());
        plainUpdateSeconds += SecondsOf([&] {
            for (std::size_t i = 0; i < points.size(); ++i) {
                const vek::Vector<double, 3>& n = normals[i];
                // A row holds the normal n and the plane offset n · p. Its outer product adds to
                // the normal matrix in the upper left 3 × 3 block and to the right-hand side in
                // the last column. For n = (1, 0, 0) and p = (0.5, 0, 0), entry (0, 0) grows by 1
                // and entry (0, 3) by 0.5.
                const Eigen::Vector4d row(n[0], n[1], n[2],
                                          n[0] * points[i][0] + n[1] * points[i][1] + n[2] * points[i][2]);
                normalEquations[i / samplesPerMatrix].noalias() += row * row.transpose();
            }
        });
        plainSolveSeconds += SecondsOf([&] {
            for (const Eigen::Matrix4d& equations : normalEquations) {
                // Solves the 3 × 3 block against the last column for the point, and like the
                // library loop adds only its first coordinate.
                sink += equations.topLeftCorner<3, 3>().ldlt().solve(equations.topRightCorner<3, 1>())(0);
            }
        });
    }
    benchmark::DoNotOptimize(sink);
    const double runs = double(io_state.iterations());
    // One iteration makes 1200 updates but only 100 solves, so the two rates use different counts.
    io_state.counters["updates/s"] = double(points.size()) * runs / updateSeconds;
    io_state.counters["solves/s"] = double(matrices) * runs / solveSeconds;
    io_state.counters["update_over_plain_time"] = updateSeconds / plainUpdateSeconds;
    io_state.counters["solve_over_plain_time"] = solveSeconds / plainSolveSeconds;
}
BENCHMARK(BM_QEFMatrix)->Unit(benchmark::kMicrosecond)->UseRealTime();

} // namespace

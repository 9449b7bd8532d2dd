/*
 * Measures distance queries against a triangle mesh and a polyline, and the sampling of a function
 * into an octree. Each benchmark prepares its data ahead of its loop, runs both sides through
 * SecondsOf inside it, and adds up seconds and items separately. Report then turns the sums into
 * rates, so the two sides need not do the same amount of work per round. The near and far mesh
 * runs share one body and one set of static mesh data, and differ only in how far the query points
 * lie from the centre.
 */
#include "vek/functions3d/ClosestPointOnTriangleQuery.h"
#include "vek/functions3d/FunctionFaceVertexMesh.h"
#include "vek/functions3d/FunctionPolylineCurveLength.h"
#include "vek/functions3d/FunctionSphere.h"
#include "vek/functions3d/SampleFunctionToOctree.h"

#include "VekMesh3D/FaceVertexMesh.h"
#include "testsupport/TestMeshes.h"
#include "vek/math3d/Segment.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <limits>
#include <random>
#include <vector>

// Each benchmark times the library and, in the same run on the same data, the plainest code that does the same
// work, and reports both rates and their ratio (library over plain: above 1 the library is faster).
namespace {

using P3 = vek::Point<double, 3>;
using V3 = vek::Vector<double, 3>;
using Clock = std::chrono::steady_clock;

const double kPi = 3.14159265358979323846;

// Only the elapsed time comes back, so the work has to pass its own results to DoNotOptimize, or
// the compiler may drop it. Locals of the work are destroyed before the second clock reading and
// count towards the time.
template <typename F> double SecondsOf(F&& i_work)
{
    const auto start = Clock::now();
    i_work();
    return std::chrono::duration<double>(Clock::now() - start).count();
}

// Items are divided by seconds on each side before comparing. With 2560 items against 10, both in
// 0.01 s, the rates are 256000 and 1000 and the ratio is 256. Both times must be above zero.
void Report(benchmark::State& io_state, double i_library_seconds, double i_library_items, double i_plain_seconds,
            double i_plain_items)
{
    const double library = i_library_items / i_library_seconds;
    const double plain = i_plain_items / i_plain_seconds;
    io_state.counters["library/s"] = library;
    io_state.counters["plain/s"] = plain;
    io_state.counters["ratio"] = library / plain;
}

// A closed sphere of radius 10 in exactly 100,000 triangles: 250 rings of 200 segments and two poles.
std::shared_ptr<vek::FaceVertexMesh> HundredThousandTriangles()
{
    TestSupport::Outline profile;
    profile.push_back({0.0, -10.0});
    // Dividing by 251 keeps rings 1 to 250 strictly between the poles, which are added separately.
    // The 250 rings bound 249 bands of 200 quads, or 99,600 triangles, and a fan of 200 at each
    // pole brings the sum to 100,000.
    for (int ring = 1; ring <= 250; ++ring) {
        const double angle = -kPi / 2 + kPi * ring / 251.0;
        profile.push_back({10.0 * std::cos(angle), 10.0 * std::sin(angle)});
    }
    profile.push_back({0.0, 10.0});
    return TestSupport::revolve(profile, false, 200);
}

std::vector<P3> PointsAtDistance(double i_from, double i_to, std::size_t i_count)
{
    // The fixed seed gives the same points on each call with the same arguments, so runs stay
    // comparable.
    std::mt19937 random(17);
    std::normal_distribution<double> direction(0.0, 1.0);
    std::uniform_real_distribution<double> radius(i_from, i_to);
    std::vector<P3> points;
    for (std::size_t index = 0; index < i_count; ++index) {
        // Three independent normal values, scaled to length 1, give directions spread evenly over
        // the sphere. The radius is drawn evenly by distance, not by volume, so the points are
        // denser towards the inner bound.
        V3 unit(direction(random), direction(random), direction(random));
        unit /= vek::GetLength(unit);
        points.push_back(P3(0, 0, 0) + unit * radius(random));
    }
    return points;
}

// Every triangle measured: what the octree search saves.
double BruteForceSquaredDistance(const std::vector<vek::ClosestPointOnTriangleQuery<double>>& i_triangles,
                                 const P3& i_point)
{
    // An empty list returns infinity. The result stays squared, which spares a root per triangle
    // and does not change which one is nearest.
    double best = std::numeric_limits<double>::infinity();
    for (const auto& triangle : i_triangles) {
        best = std::min(best, triangle.Query(i_point).SquaredDistance);
    }
    return best;
}

void MeshDistance(benchmark::State& io_state, double i_from, double i_to)
{
    // These statics are built on the first call and reused by the later ones, so the costly set-up
    // happens once. The order matters: the field and the triangle list are both made from the
    // mesh.
    static const auto mesh = HundredThousandTriangles();
    static const vek::FunctionFaceVertexMesh field = vek::CreateFunctionFaceVertexMesh(mesh);
    static const std::vector<vek::ClosestPointOnTriangleQuery<double>> triangles = [] {
        std::vector<vek::ClosestPointOnTriangleQuery<double>> all;
        for (std::size_t index = 0; index < mesh->GetNumTriangles(); ++index) {
            const auto geometry = mesh->GetTriangleGeometry(index);
            all.emplace_back(P3(geometry.Corner), V3(geometry.FirstEdge), V3(geometry.SecondEdge));
        }
        return all;
    }();
    const std::vector<P3> points = PointsAtDistance(i_from, i_to, 256);
    double librarySeconds = 0.0;
    double plainSeconds = 0.0;
    // The sides need separate counts because a round covers 256 points in the library but a single
    // one in the scan.
    double libraryItems = 0.0;
    double plainItems = 0.0;
    std::size_t next = 0;
    for (auto _ : io_state) {
        librarySeconds += SecondsOf([&] {
            for (const P3& point : points) {
                benchmark::DoNotOptimize(field.Evaluate(point));
            }
        });
        libraryItems += static_cast<double>(points.size());
        // The scan costs a thousandfold more: one point per round.
        plainSeconds +=
            SecondsOf([&] { benchmark::DoNotOptimize(BruteForceSquaredDistance(triangles, points[next])); });
        plainItems += 1.0;
        // The scan steps through the same points as the library and returns to the first after 256
        // rounds.
        next = (next + 1) % points.size();
    }
    Report(io_state, librarySeconds, libraryItems, plainSeconds, plainItems);
}

void MeshDistanceNear(benchmark::State& io_state)
{
    // A thin shell around the surface of radius 10, with points just inside and just outside.
    MeshDistance(io_state, 9.9, 10.1);
}

void MeshDistanceFar(benchmark::State& io_state)
{
    // These points lie 10 to 40 units outside the sphere.
    MeshDistance(io_state, 20.0, 50.0);
}

void PolylineDistance(benchmark::State& io_state)
{
    // A helix of radius 20 with 1001 vertices: the angle reaches 10 radians, about 1.6 turns,
    // while z climbs from 0 to 50. It gives 1000 segments.
    std::vector<P3> vertices;
    for (int index = 0; index <= 1000; ++index) {
        const double angle = 0.01 * index;
        vertices.push_back(P3(20.0 * std::cos(angle), 20.0 * std::sin(angle), 0.05 * index));
    }
    const vek::FunctionPolylineCurveLength field(vek::PolylineCurveLength<double>(vertices, vek::CurveClosed::Open));
    std::vector<vek::Segment<double, 3>> segments;
    for (std::size_t index = 0; index + 1 < vertices.size(); ++index) {
        segments.emplace_back(vertices[index], vertices[index + 1]);
    }
    const std::vector<P3> points = PointsAtDistance(5.0, 40.0, 64);
    double librarySeconds = 0.0;
    double plainSeconds = 0.0;
    double items = 0.0;
    for (auto _ : io_state) {
        librarySeconds += SecondsOf([&] {
            for (const P3& point : points) {
                benchmark::DoNotOptimize(field.Evaluate(point));
            }
        });
        plainSeconds += SecondsOf([&] {
            for (const P3& point : points) {
                double best = std::numeric_limits<double>::infinity();
                double position = 0.0;
                // The scan compares squared distances and takes one root per point at the end.
                // Both sides handle all 64 points in a round, so one item count serves for both.
                for (const auto& segment : segments) {
                    best = std::min(best, vek::DistanceSquared(point, segment, position));
                }
                benchmark::DoNotOptimize(std::sqrt(best));
            }
        });
        items += static_cast<double>(points.size());
    }
    Report(io_state, librarySeconds, items, plainSeconds, items);
}

// Splits by depth alone, whatever the sampled values are. Cells at m_level itself are left whole,
// so a limit of 6 splits levels 0 to 5.
class SplitBelowLevel : public vek::Functions3D::SampledCriterion
{
public:
    explicit SplitBelowLevel(std::uint64_t i_level) : m_level(i_level) {}
    bool ShouldSubdivide(const vek::Functions3D::SampledStepper& i_stepper) const override
    {
        return i_stepper.GetIndexStack().GetLevel() < m_level;
    }

private:
    std::uint64_t m_level;
};

// The octree of a sphere split everywhere down to level 6, against the same 27 evaluations per split cell
// written as a plain loop over the sphere's formula.
void SampleSphereToOctree(benchmark::State& io_state)
{
    const auto sphere = std::make_shared<vek::FunctionSphere>(vek::CenteredSphere<double>(0.4), V3(0.5, 0.5, 0.5));
    const SplitBelowLevel criterion(6);
    // The number of split cells, 1 + 8 + 64 + ... + 8^5 = 37449, as the closed form of the
    // geometric series. It has to match the criterion's level and the level loop below.
    const double splits = (std::pow(8.0, 6) - 1.0) / 7.0;
    double librarySeconds = 0.0;
    double plainSeconds = 0.0;
    double items = 0.0;
    for (auto _ : io_state) {
        librarySeconds += SecondsOf([&] {
            // The tree is local to the timed work, so tearing it down is measured along with
            // building it.
            const auto tree = vek::Functions3D::SampleFunctionToOctree(sphere, criterion);
            benchmark::DoNotOptimize(tree.GetRoot().GetData());
        });
        plainSeconds += SecondsOf([&] {
            double sum = 0.0;
            for (int level = 0; level < 6; ++level) {
                const int cells = 1 << level;
                // Cells span the unit cube, and half is half a cell's edge, the spacing of the 3 x
                // 3 x 3 lattice. At level 1 half is 0.25, so x = 1 with lattice step 2 gives 4 *
                // 0.25 - 0.5 = 0.5, the cube's far face seen from the sphere's centre.
                const double half = 0.5 / cells;
                for (int x = 0; x < cells; ++x) {
                    for (int y = 0; y < cells; ++y) {
                        for (int z = 0; z < cells; ++z) {
                            // The base-3 digits of lattice are the steps in x, y and z: 14 gives
                            // 2, 1 and 1. Points on faces shared by neighbouring cells are
                            // evaluated again for each cell.
                            for (int lattice = 0; lattice < 27; ++lattice) {
                                const double px = (2 * x + lattice % 3) * half - 0.5;
                                const double py = (2 * y + lattice / 3 % 3) * half - 0.5;
                                const double pz = (2 * z + lattice / 9) * half - 0.5;
                                sum += std::sqrt(px * px + py * py + pz * pz) - 0.4;
                            }
                        }
                    }
                }
            }
            benchmark::DoNotOptimize(sum);
        });
        // That is 27 * 37449 = 1,011,123 evaluations per round.
        items += 27.0 * splits;
    }
    Report(io_state, librarySeconds, items, plainSeconds, items);
}

} // namespace

BENCHMARK(MeshDistanceNear)->Unit(benchmark::kMillisecond);
BENCHMARK(MeshDistanceFar)->Unit(benchmark::kMillisecond);
BENCHMARK(PolylineDistance)->Unit(benchmark::kMillisecond);
BENCHMARK(SampleSphereToOctree)->Unit(benchmark::kMillisecond);

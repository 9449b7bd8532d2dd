/*
 * Times three stages of slice::GeometrySlicer, each beside a plain loop or library call that
 * handles the same data: preparing a mesh, cutting a prepared one, and triangulating a cap. Every
 * benchmark measures both sides within one iteration, sums their seconds separately and hands the
 * two totals to Report, which publishes averages and a ratio. Meshes reach the slicer as a
 * geometry source wrapped in a scene graph node. The node accepts the slicer, and Drain then pulls
 * the results out. Whether a pass includes the preparation depends on whether the slicer was reset
 * since its last visit to that node.
 */
#include "meshcutting/GeometrySlicer.h"

#include "VekMesh3D/FaceVertexMesh.h"
#include "VekMesh3D/TIndexedLayer.h"
#include "testsupport/TestMeshes.h"
#include "vek/gfx/scenegraph/Geometry.h"
#include "vek/gfxgeometry/CreateRenderData.h"
#include "vek/gfxgeometry/TriangleSourceFVMesh.h"

#include <benchmark/benchmark.h>
#include <geos_c.h>

#include <chrono>
#include <cmath>
#include <memory>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;
using Point3 = vek::Point<float, 3>;
using Vector3 = vek::Vector<float, 3>;
using Raw = vek::renderdata::Vec3<float>;

double Seconds(Clock::time_point i_start)
{
    return std::chrono::duration<double>(Clock::now() - i_start).count();
}

std::shared_ptr<vek::IGeometrySource> Source(std::shared_ptr<vek::FaceVertexMesh> ip_mesh)
{
    // Every point gets the same +z normal, even on the cylinder, because the timed code makes no
    // use of normal directions. The layer needs one entry per point.
    auto normals = std::make_shared<vek::TIndexedLayer<Vector3>>(ip_mesh->GetNumPoints());
    for (std::size_t point = 0; point < ip_mesh->GetNumPoints(); ++point) {
        normals->SetValueAt(point, Vector3(0.0f, 0.0f, 1.0f));
    }
    return vek::TriangleSourceFVMesh::Create(ip_mesh, vek::CreateRenderData(normals));
}

// A closed cylinder of radius 1 and height 2 of about i_triangles triangles.
std::shared_ptr<vek::FaceVertexMesh> Cylinder(std::size_t i_triangles)
{
    const int segments = 1000;
    // A band between two rings has 1000 quads, or 2000 triangles, so 500000 triangles give 250
    // rings spaced 0.008 apart. i_triangles must be at least 2000, since the ring count is a
    // divisor below. The profile starts and ends on the axis, which closes both ends.
    const int rings = static_cast<int>(i_triangles / (2 * segments));
    TestSupport::Outline profile{{0.0, 0.0}};
    for (int ring = 0; ring <= rings; ++ring) {
        profile.push_back({1.0, 2.0 * ring / rings});
    }
    profile.push_back({0.0, 2.0});
    return TestSupport::revolve(profile, false, segments);
}

// The plain reading: the source into raw arrays, then every vertex through the world transform.
void ReadAndTransform(const vek::IGeometrySource& i_source, const vek::Matrix<float>& i_world,
                      std::vector<Point3>& o_points, std::vector<unsigned int>& o_indices)
{
    using vek::renderdata::OutputIterator;
    using vek::renderdata::OutputRange;
    const std::size_t vertices = i_source.GetUniqueVertexCount();
    const std::size_t primitives = i_source.GetPrimitiveCount();
    std::vector<unsigned int>& indices = o_indices;
    indices.resize(3 * primitives);
    std::vector<Raw> positions(vertices);
    std::vector<Raw> normals(vertices);
    // The sink takes byte addresses with strides: 4 for an index and 12 for a vector of three
    // floats. The ranges therefore end at 12 * primitives (three indices of 4 bytes each) and 12 *
    // vertices, and the element types must be tightly packed.
    char* i = reinterpret_cast<char*>(indices.data());
    char* p = reinterpret_cast<char*>(positions.data());
    char* n = reinterpret_cast<char*>(normals.data());
    const vek::GeometrySink sink(
        primitives,
        OutputRange<unsigned int>(OutputIterator<unsigned int>(i, 4),
                                  OutputIterator<unsigned int>(i + 12 * primitives, 4)),
        vertices, OutputRange<Raw>(OutputIterator<Raw>(p, 12), OutputIterator<Raw>(p + 12 * vertices, 12)),
        OutputRange<Raw>(OutputIterator<Raw>(n, 12), OutputIterator<Raw>(n + 12 * vertices, 12)),
        OutputRange<vek::renderdata::Vec2<float>>(), OutputRange<vek::renderdata::Vec4<unsigned char>>());
    std::unique_ptr<vek::IInternalGeometryLoadingProgress> progress;
    i_source.GetGeometry(progress, sink);
    // The output vectors belong to the caller and keep their capacity between calls, while
    // positions and normals are allocated anew each time.
    o_points.resize(vertices);
    for (std::size_t index = 0; index < vertices; ++index) {
        o_points[index] = i_world * Point3(positions[index].x, positions[index].y, positions[index].z);
    }
}

void Drain(slice::GeometrySlicer& io_slicer)
{
    // Both loops run until their getter returns false, so results or caps produced on demand are
    // still counted in the caller's time.
    std::shared_ptr<slice::SliceResult> result;
    while (io_slicer.GetNextSliceResult(result)) {
        std::shared_ptr<vek::IGeometrySource> cap;
        while (result->GetNextMesh(cap)) {
        }
        benchmark::DoNotOptimize(result->GetContourCount());
    }
}

void Report(benchmark::State& io_state, double i_ours, double i_plain)
{
    const double runs = static_cast<double>(io_state.iterations());
    io_state.counters["ours_ms"] = 1e3 * i_ours / runs;
    io_state.counters["plain_ms"] = 1e3 * i_plain / runs;
    // The iteration count cancels out, so the totals can be divided directly. A value below 1
    // means the slicer took less time than the plain side.
    io_state.counters["ratio"] = i_ours / i_plain;
}

// Preparing: the slicing data of a fresh node (a plane that misses the mesh leaves only the preparation),
// against reading the geometry and transforming its points.
void Prepare(benchmark::State& io_state)
{
    // An argument of 100000 gives a sheet of 100 by 500, which is 100000 triangles at two per
    // cell.
    const auto source = Source(TestSupport::gridSheet(static_cast<int>(io_state.range(0) / 1000), 500, 0.1));
    auto node = vek::scenegraph::Geometry::Create(source, nullptr);
    slice::GeometrySlicer slicer;
    slicer.SetPlane(vek::Plane<float>(Vector3(0.0f, 0.0f, 1.0f), Point3(0.0f, 0.0f, 10.0f)));
    std::vector<Point3> points;
    std::vector<unsigned int> indices;
    double ours = 0.0;
    double plain = 0.0;
    for (auto _ : io_state) {
        auto start = Clock::now();
        node->Accept(slicer);
        Drain(slicer);
        ours += Seconds(start);
        // Resetting between the two timed spans makes the next pass prepare the node again and
        // charges the reset to neither side.
        slicer.Reset();
        start = Clock::now();
        ReadAndTransform(*source, node->GetTransform(), points, indices);
        benchmark::DoNotOptimize(points.data());
        plain += Seconds(start);
    }
    Report(io_state, ours, plain);
}
BENCHMARK(Prepare)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond)->UseRealTime();

// One cut of a prepared 500k-triangle mesh, against a tight loop testing every triangle's corners against
// the plane.
void Cut(benchmark::State& io_state)
{
    // Static, so the large mesh is built once and serves both plane directions. The node and the
    // slicer are new on each entry.
    static const auto source = Source(Cylinder(500000));
    auto node = vek::scenegraph::Geometry::Create(source, nullptr);
    const Vector3 normal =
        io_state.range(0) == 0 ? Vector3(0.0f, 0.0f, 1.0f) : vek::GetNormalized(Vector3(0.3f, 0.2f, 0.9f));
    // Ring 125 lies at height 1.0 and ring 126 at 1.008, so at 1.0003 the horizontal plane passes
    // between rings and meets no vertex.
    const Point3 through(0.0f, 0.0f, 1.0003f);
    slice::GeometrySlicer slicer;
    slicer.SetPlane(vek::Plane<float>(normal, through));
    // This untimed pass does the preparation, leaving only the cut itself to the loop below.
    node->Accept(slicer);
    Drain(slicer);
    std::vector<Point3> points;
    std::vector<unsigned int> corners;
    ReadAndTransform(*source, node->GetTransform(), points, corners);
    // The plane is the set of points whose dot product with the normal equals this offset. For the
    // horizontal plane that is 1.0003.
    const float offset = Dot(normal, Vector3(through[0], through[1], through[2]));
    double ours = 0.0;
    double plain = 0.0;
    for (auto _ : io_state) {
        auto start = Clock::now();
        node->Accept(slicer);
        Drain(slicer);
        ours += Seconds(start);
        start = Clock::now();
        std::size_t crossed = 0;
        for (std::size_t index = 0; index < corners.size(); index += 3) {
            int negative = 0;
            for (int corner = 0; corner < 3; ++corner) {
                const Point3& p = points[corners[index + corner]];
                negative += normal[0] * p[0] + normal[1] * p[1] + normal[2] * p[2] < offset;
            }
            // One or two corners below the plane mean that the triangle straddles it; zero or
            // three mean it lies on one side. A corner exactly on the plane counts as not below.
            crossed += negative == 1 || negative == 2;
        }
        benchmark::DoNotOptimize(crossed);
        plain += Seconds(start);
    }
    Report(io_state, ours, plain);
}
// Argument 0 cuts with a horizontal plane, argument 1 with an oblique one.
BENCHMARK(Cut)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime();

// Cap triangulation of a circle of n points, against the library called directly on the same ring.
void Caps(benchmark::State& io_state)
{
    const int count = static_cast<int>(io_state.range(0));
    std::vector<Point3> points;
    for (int index = 0; index < count; ++index) {
        // acos(-1) is pi. The index stops before count, so the first point is not repeated and the
        // Closed flag joins the ends.
        const double angle = 2.0 * std::acos(-1.0) * index / count;
        points.emplace_back(static_cast<float>(10.0 * std::cos(angle)), static_cast<float>(10.0 * std::sin(angle)),
                            0.0f);
    }
    const auto contour = std::make_shared<vek::PolylineCurveLength<float>>(points, vek::CurveClosed::Closed);
    const auto transform = std::make_shared<vek::Matrix<float>>();
    double ours = 0.0;
    double plain = 0.0;
    for (auto _ : io_state) {
        auto start = Clock::now();
        benchmark::DoNotOptimize(slice::GeometrySlicer::Triangulate(contour, transform));
        ours += Seconds(start);
        start = Clock::now();
        GEOSContextHandle_t handle = GEOS_init_r();
        // GEOS wants a ring whose last coordinate equals its first: 1000 points need 1001
        // coordinates, and index 1000 wraps to point 0.
        GEOSCoordSequence* sequence = GEOSCoordSeq_create_r(handle, count + 1, 2);
        for (int index = 0; index <= count; ++index) {
            const Point3& point = points[index % count];
            GEOSCoordSeq_setXY_r(handle, sequence, index, point[0], point[1]);
        }
        // The ring takes ownership of the sequence and the polygon that of the ring, so only the
        // polygon and the triangles are destroyed below.
        GEOSGeometry* polygon =
            GEOSGeom_createPolygon_r(handle, GEOSGeom_createLinearRing_r(handle, sequence), nullptr, 0);
        GEOSGeometry* triangles = GEOSConstrainedDelaunayTriangulation_r(handle, polygon);
        benchmark::DoNotOptimize(GEOSGetNumGeometries_r(handle, triangles));
        GEOSGeom_destroy_r(handle, triangles);
        GEOSGeom_destroy_r(handle, polygon);
        GEOS_finish_r(handle);
        plain += Seconds(start);
    }
    Report(io_state, ours, plain);
}
BENCHMARK(Caps)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace

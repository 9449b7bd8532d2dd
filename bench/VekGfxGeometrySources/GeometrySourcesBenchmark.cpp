/*
 * Times how a triangle source writes vertices and indices into memory and how it estimates a
 * partial load, each against plain code for similar work. The three benchmarks share one mesh that
 * is built on first use. Buffers supplies the memory and the sinks that the source writes to, and
 * Report turns the summed seconds into nanoseconds per triangle. In each iteration the source runs
 * between the first two clock readings and the plain code between the last two.
 */
#include "vek/gfxgeometry/CreateRenderData.h"
#include "vek/gfxgeometry/TriangleRegionGrowProgress.h"
#include "vek/gfxgeometry/TriangleSourceFVMesh.h"

#include "VekMesh3D/FaceVertexMesh.h"
#include "VekMesh3D/MeshNormals.h"
#include "VekMesh3D/TIndexedLayer.h"
#include "testsupport/TestMeshes.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <memory>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;
using vek::renderdata::OutputIterator;
using vek::renderdata::OutputRange;
using vek::renderdata::Vec2;
using vek::renderdata::Vec3;
using vek::renderdata::Vec4;

// A grid sheet of 1000 × 500 cells: a million triangles over about half a million points.
std::shared_ptr<vek::FaceVertexMesh> const& MillionTriangles()
{
    // Built by the first caller and kept until the program ends, so the returned reference stays
    // valid. The benchmarks fetch it before their loops, which keeps the building out of the
    // timing.
    static auto const mesh = TestSupport::gridSheet(1000, 500, 0.1);
    return mesh;
}

// Interleaved positions and normals (stride 24) and, when indexed, 32-bit indices, as the engine maps them.
struct Buffers
{
    // The sizes come from the parameters, not from maxVertices and maxPrimitives: those fields are
    // declared after the vectors and would not be set yet. Room for 65536 triangles with 3
    // vertices each takes 4718592 bytes of vertices and 196608 indices.
    Buffers(std::size_t i_vertices, std::size_t i_primitives)
        : vertices(24 * i_vertices), indices(3 * i_primitives), maxVertices(i_vertices), maxPrimitives(i_primitives)
    {
    }

    // The ranges point into the two vectors, so the Buffers object must outlive the sink and the
    // vectors must not be resized. Each call starts again at the front, so a new sink overwrites
    // what an earlier one wrote.
    vek::GeometrySink Sink(bool i_indexed)
    {
        char* const base = vertices.data();
        // The offset chooses the attribute inside a vertex, 0 for the position and 12 for the
        // normal. The normal of vertex 2 starts at byte 12 + 2 * 24 = 60.
        auto const range = [&](std::size_t i_offset) {
            return OutputRange<Vec3<float>>(OutputIterator<Vec3<float>>(base + i_offset, 24),
                                            OutputIterator<Vec3<float>>(base + i_offset + 24 * maxVertices, 24));
        };
        char* const indexBase = reinterpret_cast<char*>(indices.data());
        OutputRange<unsigned int> indexRange;
        // Without indices the range stays default constructed. With them it steps 4 bytes per
        // index and spans 12 bytes per triangle.
        if (i_indexed)
            indexRange = OutputRange<unsigned int>(OutputIterator<unsigned int>(indexBase, 4),
                                                   OutputIterator<unsigned int>(indexBase + 12 * maxPrimitives, 4));
        // The last two ranges are left default constructed, since a 24-byte vertex has no room
        // beyond position and normal.
        return vek::GeometrySink(maxPrimitives, indexRange, maxVertices, range(0), range(12),
                                 OutputRange<Vec2<float>>(), OutputRange<Vec4<unsigned char>>());
    }

    std::vector<char> vertices;
    std::vector<unsigned int> indices;
    std::size_t maxVertices;
    std::size_t maxPrimitives;
};

// The units are those handled in one iteration, not in the whole run. For 0.5 s over 5 iterations
// of a million triangles the result is 100 ns per triangle. A ratio above 1 means the source was
// slower than the plain code.
void Report(benchmark::State& io_state, double i_engine, double i_plain, double i_units, char const* ip_unit)
{
    double const runs = static_cast<double>(io_state.iterations());
    io_state.counters[std::string("engine_ns_per_") + ip_unit] = 1e9 * i_engine / runs / i_units;
    io_state.counters[std::string("plain_ns_per_") + ip_unit] = 1e9 * i_plain / runs / i_units;
    io_state.counters["ratio"] = i_plain > 0 ? i_engine / i_plain : 0.0;
}

// The whole indexed write of a per-vertex source against memcpy of the same bytes.
void WholeIndexedWrite(benchmark::State& io_state)
{
    auto const& mesh = MillionTriangles();
    auto const source =
        vek::TriangleSourceFVMesh::Create(mesh, vek::CreateRenderData(vek::CalculateAngleWeightedNormals(*mesh)));
    // Large enough for the whole mesh, so a single call can write everything.
    Buffers buffers(mesh->GetNumPoints(), mesh->GetNumTriangles());
    // The copies have the size of the destination, so memcpy moves about 12 MB of vertices and 12
    // MB of indices.
    std::vector<char> const vertexCopy(buffers.vertices.size(), 1);
    std::vector<unsigned int> const indexCopy(buffers.indices.size(), 1u);
    double engine = 0;
    double plain = 0;
    for (auto _ : io_state) {
        // Starts out null in every iteration, so no progress is carried over from the previous
        // write.
        std::unique_ptr<vek::IInternalGeometryLoadingProgress> progress;
        auto const start = Clock::now();
        benchmark::DoNotOptimize(source->GetGeometry(progress, buffers.Sink(true)));
        auto const middle = Clock::now();
        std::memcpy(buffers.vertices.data(), vertexCopy.data(), vertexCopy.size());
        std::memcpy(buffers.indices.data(), indexCopy.data(), indexCopy.size() * sizeof(unsigned int));
        // Makes the compiler assume that the copied bytes are read, so that it cannot drop the
        // copies.
        benchmark::ClobberMemory();
        auto const end = Clock::now();
        engine += std::chrono::duration<double>(middle - start).count();
        plain += std::chrono::duration<double>(end - middle).count();
    }
    Report(io_state, engine, plain, static_cast<double>(mesh->GetNumTriangles()), "triangle");
}
BENCHMARK(WholeIndexedWrite)->Unit(benchmark::kMillisecond)->Iterations(5);

// Segment writes of a per-corner source, 65536 triangles per call, against a tight loop that writes the same
// three vertices and indices per triangle from the raw arrays.
void SegmentWritePerTriangle(benchmark::State& io_state)
{
    auto const& mesh = MillionTriangles();
    auto normals = vek::CalculateFlatNormals(*mesh);
    // The normals are copied out here because the next step moves them into the source. The plain
    // loop needs them afterwards.
    std::vector<std::array<vek::Vector<float, 3>, 3>> rawNormals;
    for (std::size_t triangle = 0; triangle < mesh->GetNumTriangles(); ++triangle)
        rawNormals.push_back(normals->GetValueAt(triangle));
    auto const source = vek::TriangleSourceFVMesh::Create(mesh, vek::CreateRenderData(std::move(normals)));
    std::size_t const perCall = 65536;
    // Three vertices per triangle, as per-corner normals can differ at a shared point.
    Buffers buffers(3 * perCall, perCall);
    // A fixed seed makes whatever draws from std::rand repeat from run to run.
    std::srand(1);
    double engine = 0;
    double plain = 0;
    for (auto _ : io_state) {
        // Kept across all segment calls of one iteration: the loop counts on each call going on
        // where the last one stopped.
        std::unique_ptr<vek::IInternalGeometryLoadingProgress> progress;
        auto const start = Clock::now();
        std::size_t written = 0;
        while (written < mesh->GetNumTriangles()) {
            std::size_t const count = source->GetGeometrySegment(progress, buffers.Sink(true)).GetPrimitivesLoaded();
            // A call that loads nothing would leave the count unchanged, and the loop would never
            // end.
            if (count == 0)
                break;
            written += count;
        }
        auto const middle = Clock::now();
        std::vector<vek::Point<float, 3>> const& points = mesh->GetPoints();
        // Uses the same portions as the source and also writes each one over the last. A million
        // triangles make 16 portions, the last with 16960.
        for (std::size_t first = 0; first < mesh->GetNumTriangles(); first += perCall) {
            float* out = reinterpret_cast<float*>(buffers.vertices.data());
            // Indices count from the start of the portion, not of the mesh: corner 1 of its third
            // triangle gets 3 * 2 + 1 = 7.
            unsigned int* index = buffers.indices.data();
            std::size_t const end = std::min(first + perCall, mesh->GetNumTriangles());
            for (std::size_t triangle = first; triangle < end; ++triangle) {
                vek::FaceVertexMesh::Triangle const& corners = mesh->GetTriangle(triangle);
                for (std::size_t corner = 0; corner < 3; ++corner) {
                    vek::Point<float, 3> const& point = points[corners.GetVertexIndex(corner)];
                    vek::Vector<float, 3> const& normal = rawNormals[triangle][corner];
                    out[0] = point[0], out[1] = point[1], out[2] = point[2];
                    out[3] = normal[0], out[4] = normal[1], out[5] = normal[2];
                    // Six floats are 24 bytes, the same vertex layout that Buffers gives to the
                    // source.
                    out += 6;
                    *index = static_cast<unsigned int>(3 * (triangle - first) + corner);
                    ++index;
                }
            }
            // Done after each portion, as otherwise the compiler could drop writes that the next
            // portion overwrites.
            benchmark::ClobberMemory();
        }
        auto const end = Clock::now();
        engine += std::chrono::duration<double>(middle - start).count();
        plain += std::chrono::duration<double>(end - middle).count();
        benchmark::DoNotOptimize(written);
    }
    Report(io_state, engine, plain, static_cast<double>(mesh->GetNumTriangles()), "triangle");
}
BENCHMARK(SegmentWritePerTriangle)->Unit(benchmark::kMillisecond)->Iterations(3);

// One estimate that simulates region growth for 65536 vertices, against the same breadth-first walk over
// plain vectors with the vertex-to-triangle lists built beforehand, as the source's are after its first use.
void EstimateSimulation(benchmark::State& io_state)
{
    auto const& mesh = MillionTriangles();
    auto const source =
        vek::TriangleSourceFVMesh::Create(mesh, vek::CreateRenderData(vek::CalculateAngleWeightedNormals(*mesh)));
    auto const lists = vek::CalculateVTNLayer(*mesh);
    std::size_t const maxVertices = 65536;
    std::size_t const maxPrimitives = mesh->GetNumTriangles();
    {
        // This progress is thrown away at the end of the block, so the warm-up leaves the timed
        // calls nothing but what the source itself keeps.
        std::unique_ptr<vek::IInternalGeometryLoadingProgress> warm;
        source->GetEstimatedProgress(warm, true, maxVertices, maxPrimitives / 2);
    }
    double engine = 0;
    double plain = 0;
    std::size_t triangles = 0;
    for (auto _ : io_state) {
        std::unique_ptr<vek::IInternalGeometryLoadingProgress> progress;
        // Reseeding in each iteration gives every estimate the same random numbers to start from.
        std::srand(3);
        auto const start = Clock::now();
        vek::GeometryLoadingProgress const estimate =
            source->GetEstimatedProgress(progress, true, maxVertices, maxPrimitives / 2);
        auto const middle = Clock::now();
        // One flag per triangle that has ever been queued, and one per vertex that has been
        // counted.
        std::vector<char> taken(mesh->GetNumTriangles(), 0);
        std::vector<char> seen(mesh->GetNumPoints(), 0);
        std::deque<std::uint32_t> queue;
        std::size_t vertices = 0;
        std::size_t counted = 0;
        std::size_t seed = static_cast<std::size_t>(std::rand()) % mesh->GetNumTriangles();
        while (counted < maxPrimitives / 2) {
            // An empty queue means the region has no neighbours left, so a new one starts at the
            // next free triangle, wrapping round at the end. The search ends because at this point
            // only the counted triangles are taken, and those are fewer than half of the mesh.
            if (queue.empty()) {
                while (taken[seed])
                    seed = (seed + 1) % mesh->GetNumTriangles();
                taken[seed] = 1;
                queue.push_back(static_cast<std::uint32_t>(seed));
            }
            // The reference is to the mesh's triangle and not to the queue entry, so it survives
            // the pop.
            vek::FaceVertexMesh::Triangle const& corners = mesh->GetTriangle(queue.front());
            queue.pop_front();
            for (std::size_t corner = 0; corner < 3; ++corner) {
                std::uint32_t const vertex = corners.GetVertexIndex(corner);
                if (seen[vertex])
                    continue;
                if (vertices == maxVertices)
                    break;
                seen[vertex] = 1;
                ++vertices;
                for (std::uint32_t const neighbour : lists->GetValues()[vertex])
                    if (!taken[neighbour]) {
                        // Marked when queued and not when popped, so a triangle reached from
                        // several vertices enters the queue once.
                        taken[neighbour] = 1;
                        queue.push_back(neighbour);
                    }
            }
            ++counted;
        }
        auto const end = Clock::now();
        engine += std::chrono::duration<double>(middle - start).count();
        plain += std::chrono::duration<double>(end - middle).count();
        // Taken from the source's estimate, and used below as the unit count for both figures.
        triangles = estimate.GetPrimitivesLoaded();
        benchmark::DoNotOptimize(counted);
    }
    Report(io_state, engine, plain, static_cast<double>(triangles), "triangle");
}
BENCHMARK(EstimateSimulation)->Unit(benchmark::kMillisecond)->Iterations(5);

} // namespace

/*
 * Drives a geometry source to its end and gathers the triangles it wrote, either straight into
 * guarded memory or through a GeometryBuffer whose uploads are read back from the FakeGL. Both
 * loops work in rounds: load a part, check the reported counts against the room there was, turn
 * the bytes into triangles with Collect, then advance by that round's counts. The first broken
 * rule is described in the result's breach and ends the load, with the triangles gathered until
 * then kept.
 */
#include "testsupport/gl/GeometryLoadDriver.h"

#include "testsupport/gl/FakeGL.h"

#include <vek/gfx/GeometryBuffer.h>

#include <algorithm>
#include <cstdint>
#include <cstring>

namespace TestGL {

namespace {

using vek::GeometryLoadingProgress;
using vek::renderdata::OutputIterator;
using vek::renderdata::OutputRange;
using vek::renderdata::Vec2;
using vek::renderdata::Vec3;
using vek::renderdata::Vec4;

// A stray write of this same value goes unnoticed, since only a changed byte shows.
constexpr unsigned char kGuard = 0xA5;
constexpr std::size_t kMargin = 64;

// Guarded memory: kMargin guard bytes, the payload, kMargin guard bytes; all of it starts as guard.
struct GuardedBytes
{
    explicit GuardedBytes(std::size_t i_payload) : bytes(i_payload + 2 * kMargin, kGuard) {}
    char* Payload() { return reinterpret_cast<char*>(bytes.data()) + kMargin; }
    // Whether the bytes outside [i_begin, i_end) of every i_stride-byte element below i_written are still guard.
    bool Untouched(std::size_t i_stride, std::size_t i_written, std::size_t i_begin, std::size_t i_end) const
    {
        // With a stride of 40, two elements written and the range [0, 24), payload offset 50 is
        // byte 10 of element 1 and may have changed, while offset 70 is byte 30 and must still be
        // guard.
        for (std::size_t at = 0; at < bytes.size(); ++at) {
            bool const inPayload = at >= kMargin && at < bytes.size() - kMargin;
            // Wraps around for the leading margin, which does no harm because inPayload is tested
            // before the offset is used.
            std::size_t const offset = at - kMargin;
            bool const written =
                inPayload && offset / i_stride < i_written && offset % i_stride >= i_begin && offset % i_stride < i_end;
            if (!written && bytes[at] != kGuard)
                return false;
        }
        return true;
    }
    std::vector<unsigned char> bytes;
};

float FloatAt(char const* ip_bytes)
{
    // Copying the bytes avoids any demand on the alignment of the address.
    float value = 0.0f;
    std::memcpy(&value, ip_bytes, sizeof(value));
    return value;
}

// Triangles from vertex bytes (position at i_positionAt, normal at i_normalAt within each vertex) and, when
// indexed, indices.
void Collect(char const* ip_positions, char const* ip_normals, std::size_t i_stride, std::size_t i_vertices,
             std::vector<unsigned int> const* ip_indices, std::size_t i_primitives, LoadResult& io_result)
{
    auto const vertexOf = [&](std::size_t i_corner) -> std::size_t {
        return ip_indices ? (*ip_indices)[i_corner] : i_corner;
    };
    for (std::size_t primitive = 0; primitive < i_primitives; ++primitive) {
        LoadedTriangle triangle{};
        for (std::size_t corner = 0; corner < 3; ++corner) {
            std::size_t const vertex = vertexOf(3 * primitive + corner);
            // Also catches unindexed data that is too short: two triangles need vertices 0 to 5,
            // so five vertices fail at corner 5.
            if (vertex >= i_vertices) {
                io_result.breach = "index " + std::to_string(vertex) + " past the vertices written";
                return;
            }
            for (std::size_t axis = 0; axis < 3; ++axis) {
                // Each corner takes six floats, position first: corner 1 has its position at 6 to
                // 8 and its normal at 9 to 11.
                triangle[6 * corner + axis] = FloatAt(ip_positions + vertex * i_stride + 4 * axis);
                triangle[6 * corner + 3 + axis] = FloatAt(ip_normals + vertex * i_stride + 4 * axis);
            }
        }
        io_result.triangles.push_back(triangle);
    }
}

// The buffer last bound to the target, or 0.
GLuint LastBound(FakeGL const& i_gl, GLenum i_target)
{
    // Must match the text FakeGL records. The closing separator keeps a target from matching a
    // longer number that starts with the same digits.
    std::string const prefix = "glBindBuffer(" + std::to_string(i_target) + ", ";
    std::vector<std::string> const binds = i_gl.GetCallsOf("glBindBuffer");
    // Searched from the newest call back; an unbind counts as well and gives 0. Binds that were
    // ignored or cleared from the record cannot be found.
    for (auto bind = binds.rbegin(); bind != binds.rend(); ++bind)
        if (bind->compare(0, prefix.size(), prefix) == 0)
            return static_cast<GLuint>(std::stoul(bind->substr(prefix.size())));
    return 0;
}

} // namespace

LoadResult LoadTriangles(vek::IGeometrySource const& i_source, LoadLimits const& i_limits)
{
    LoadResult result;
    std::unique_ptr<vek::IInternalGeometryLoadingProgress> progress;
    bool const shared = i_source.HasSharedVertices();
    std::size_t const primitives = i_source.GetPrimitiveCount();
    std::size_t loaded = 0;
    while (loaded < primitives) {
        std::size_t const maxPrimitives = std::min(primitives - loaded, i_limits.primitivesPerCall);
        // Three vertices per triangle is the most a round can need. With 10 triangles left, 4 per
        // call and 9 vertices per call, the budget is 12, then cut to 9.
        std::uint64_t budget = 3 * std::uint64_t(maxPrimitives);
        // Shared vertices never need more than the unique ones, nor more than a 32-bit index can
        // address.
        if (shared)
            budget = std::min<std::uint64_t>({budget, i_source.GetUniqueVertexCount(), std::uint64_t(1) << 32});
        budget = std::min<std::uint64_t>(budget, i_limits.verticesPerCall);
        GeometryLoadingProgress const estimate =
            i_source.GetEstimatedProgress(progress, shared, static_cast<std::size_t>(budget), maxPrimitives);
        // The estimate is capped, so the sink stays within the limits even if the source asks for
        // more.
        std::size_t const sinkPrimitives = std::min(estimate.GetPrimitivesLoaded(), maxPrimitives);
        std::size_t const sinkVertices = std::min<std::size_t>(estimate.GetVerticesLoaded(), budget);

        // Interleaved vertices hold the position at 0 and the normal at 12; bytes 24 to 39 are a
        // gap that has to stay guard.
        std::size_t const stride = i_limits.interleaved ? 40 : 12;
        GuardedBytes positions(sinkVertices * stride);
        GuardedBytes normals(i_limits.interleaved ? 0 : sinkVertices * stride);
        GuardedBytes indices(shared ? 3 * sinkPrimitives * sizeof(unsigned int) : 0);
        char* const positionAt = positions.Payload();
        char* const normalAt = i_limits.interleaved ? positions.Payload() + 12 : normals.Payload();
        auto const range = [&](char* ip_begin) {
            // For interleaved normals the end lies 12 bytes past the payload, which is still
            // inside the trailing margin.
            return OutputRange<Vec3<float>>(OutputIterator<Vec3<float>>(ip_begin, stride),
                                            OutputIterator<Vec3<float>>(ip_begin + sinkVertices * stride, stride));
        };
        OutputRange<unsigned int> indexRange;
        if (shared && sinkPrimitives > 0)
            indexRange = OutputRange<unsigned int>(
                OutputIterator<unsigned int>(indices.Payload(), sizeof(unsigned int)),
                OutputIterator<unsigned int>(indices.Payload() + 3 * sinkPrimitives * sizeof(unsigned int),
                                             sizeof(unsigned int)));
        // An empty range asks for nothing: a sink without vertex room requests no attribute.
        vek::GeometrySink const sink(sinkPrimitives, indexRange, sinkVertices, range(positionAt), range(normalAt),
                                     OutputRange<Vec2<float>>(), OutputRange<Vec4<unsigned char>>());
        GeometryLoadingProgress const written = i_source.GetGeometry(progress, sink);
        ++result.calls;

        std::size_t const vertices = written.GetVerticesLoaded();
        std::size_t const triangles = written.GetPrimitivesLoaded();
        // Has to come before the guard check and the index copy, as both rely on the counts
        // fitting the sink.
        if (vertices > sinkVertices || triangles > sinkPrimitives) {
            result.breach = "call " + std::to_string(result.calls) + " wrote (" + std::to_string(vertices) + ", " +
                            std::to_string(triangles) + ") into a sink of (" + std::to_string(sinkVertices) + ", " +
                            std::to_string(sinkPrimitives) + ")";
            return result;
        }
        bool const untouched = i_limits.interleaved
                                   ? positions.Untouched(40, vertices, 0, 24)
                                   : positions.Untouched(12, vertices, 0, 12) && normals.Untouched(12, vertices, 0, 12);
        // Without shared vertices no index byte may change, so the empty index block is checked as
        // margins alone.
        if (!untouched || !indices.Untouched(4, shared ? 3 * triangles : 0, 0, 4)) {
            result.breach = "call " + std::to_string(result.calls) + " wrote outside its elements";
            return result;
        }
        std::vector<unsigned int> indexValues(shared ? 3 * triangles : 0);
        if (!indexValues.empty())
            std::memcpy(indexValues.data(), indices.Payload(), indexValues.size() * sizeof(unsigned int));
        // Indices count from the first vertex of this call, as every round starts with fresh
        // memory.
        Collect(positionAt, normalAt, stride, vertices, shared ? &indexValues : nullptr, triangles, result);
        // A round without triangles would repeat forever. It ends the load with no breach set, so
        // a caller sees the shortfall only in the number of triangles.
        if (!result.breach.empty() || triangles == 0)
            return result;
        loaded += triangles;
    }
    return result;
}

// The FakeGL must be the one behind the device, since the uploaded bytes are looked up there by
// the buffers last bound.
LoadResult LoadTrianglesThroughGeometryBuffer(vek::IGeometrySource const& i_source,
                                              std::shared_ptr<vek::Device> const& ip_device, FakeGL& io_gl)
{
    LoadResult result;
    auto const buffer = vek::GeometryBuffer::Create(ip_device, vek::GeometryType::Triangles);
    std::unique_ptr<vek::IInternalGeometryLoadingProgress> progress;
    GeometryLoadingProgress loaded;
    bool const shared = i_source.HasSharedVertices();
    while (loaded.GetPrimitivesLoaded() < i_source.GetPrimitiveCount()) {
        // The running total tells the buffer where this pass starts, while the returned progress
        // covers the pass alone and is added at the end of the round.
        GeometryLoadingProgress const pass = buffer->LoadPart(
            progress, i_source, vek::VertexAttribute::Position3D | vek::VertexAttribute::Normal, loaded);
        ++result.calls;
        // A pass ends by binding its vertex and index buffers to its vertex array.
        std::vector<char> const vertexBytes = io_gl.GetBufferContents(LastBound(io_gl, GL_ARRAY_BUFFER));
        std::vector<unsigned int> indices;
        if (shared) {
            std::vector<char> const indexBytes = io_gl.GetBufferContents(LastBound(io_gl, GL_ELEMENT_ARRAY_BUFFER));
            indices.resize(indexBytes.size() / sizeof(unsigned int));
            if (!indices.empty())
                std::memcpy(indices.data(), indexBytes.data(), indices.size() * sizeof(unsigned int));
        }
        // A vertex is 24 bytes here, 12 of position followed by 12 of normal, matching the two
        // attributes requested.
        std::size_t const vertices = vertexBytes.size() / 24;
        // Keeps Collect from reading past the copied bytes: three indexed triangles, for example,
        // need at least 9 indices.
        if (pass.GetVerticesLoaded() > vertices || (shared && 3 * pass.GetPrimitivesLoaded() > indices.size())) {
            result.breach = "pass " + std::to_string(result.calls) + " reported more than its buffers hold";
            return result;
        }
        Collect(vertexBytes.data(), vertexBytes.data() + 12, 24, pass.GetVerticesLoaded(), shared ? &indices : nullptr,
                pass.GetPrimitivesLoaded(), result);
        if (!result.breach.empty() || pass.GetPrimitivesLoaded() == 0)
            return result;
        loaded += pass;
    }
    return result;
}

} // namespace TestGL

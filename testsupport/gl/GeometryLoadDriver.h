#pragma once

#include <vek/gfx/GeometrySource.h>

#include <array>
#include <cstddef>
#include <limits>
#include <memory>
#include <string>
#include <vector>

namespace vek {
class Device;
}

namespace TestGL {

class FakeGL;

// One triangle as loaded: position and normal of each corner, corner by corner (18 floats).
using LoadedTriangle = std::array<float, 18>;

struct LoadLimits
{
    // The most primitives and vertices the driver offers one call, below what is left to load.
    std::size_t primitivesPerCall = std::numeric_limits<std::size_t>::max();
    std::size_t verticesPerCall = std::numeric_limits<std::size_t>::max();
    // Positions and normals in one buffer at stride 40 (16 guard bytes after each vertex), or in two arrays.
    bool interleaved = true;
};

struct LoadResult
{
    std::vector<LoadedTriangle> triangles;
    std::size_t calls = 0;
    // Every call stayed within its sink: its counts within the limits, its indices within its vertices, and the
    // guard bytes around and between the elements untouched. The first breach, when not.
    std::string breach;
};

// Replays the engine's load loop over a triangle source, asking for positions and normals: an estimate, a sink
// sized exactly by it in guarded memory, GetGeometry, again until every primitive is loaded or a call loads none.
LoadResult LoadTriangles(vek::IGeometrySource const& i_source, LoadLimits const& i_limits = LoadLimits());

// The same through the engine's GeometryBuffer over a FakeGL's mapped buffer memory, one LoadPart per pass.
// Needs the device's context current.
LoadResult LoadTrianglesThroughGeometryBuffer(vek::IGeometrySource const& i_source,
                                              std::shared_ptr<vek::Device> const& ip_device, FakeGL& io_gl);

} // namespace TestGL

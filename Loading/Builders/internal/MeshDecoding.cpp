/*
 * Turns a stored mesh record into a mesh with corner normals, in a fixed order: vertices,
 * triangles, normals, then the optional edge check. Triangles follow the vertices because they
 * refer to points already in the mesh. Each finished step reports its units, and a refused report
 * ends the decoding with false. Exceptions while reading are logged and become false, while those
 * of the later steps pass to the caller.
 */
#include "Loading/Builders/internal/MeshDecoding.h"

#include "Loading/Builders/internal/FragmentReading.h"
#include "Loading/Context.h"

#include "Logger/Log.h"
#include "ProjectSchema/Mesh.h"
#include "ProjectSchema/MeshStreams.h"
#include "Utilities/MeshBadEdgesDetector.h"
#include "VekMesh3D/FaceVertexMesh.h"
#include "VekMesh3D/MeshNormals.h"

#include <exception>
#include <limits>

namespace Loading {
namespace Builders {
namespace internal {

namespace {

const char* const kMeshDecodingClassName = "SurfaceBuilder";
// Thirty degrees: edges sharper than this keep their crease in the corner normals.
constexpr float kCreaseAngle = 0.5235988f;

// Clamps instead of cutting off high bits: with a 32-bit size_t, a stored 4294967296 becomes
// 4294967295, not 0.
std::size_t toCount(std::uint64_t stored)
{
    return stored > std::numeric_limits<std::size_t>::max() ? std::numeric_limits<std::size_t>::max()
                                                            : static_cast<std::size_t>(stored);
}

// Reaching the end of the data is no failure by itself, as eofbit alone sets neither state.
bool failed(const std::istream& stream)
{
    return stream.fail() || stream.bad();
}

} // namespace

bool buildMesh(const Context& context, const vantorel::Mesh& description, std::shared_ptr<vek::FaceVertexMesh>& mesh,
               std::shared_ptr<vek::ILayer3Vector3f>& normals, bool& hasBadEdges, bool checkBadEdges,
               const ReportWork& report, const std::function<QString()>& surfaceName)
{
    // Replaces the caller's mesh before reading starts, so after a false it may be empty or partly
    // filled.
    mesh = std::make_shared<vek::FaceVertexMesh>();
    try {
        {
            vek::ZlibStreamWrapper::InputStream vertices =
                openCompressedFragment(context, description.VerticesId.GetValue());
            vantorel::io::ReadVerticesFromStream(vertices, mesh, toCount(description.VerticesCount));
            if (failed(vertices)) {
                LOGGER_WARN(kMeshDecodingClassName, "failed to read mesh vertices from stream.");
                return false;
            }
        }
        if (!report(description.VerticesCount))
            return false;
        {
            vek::ZlibStreamWrapper::InputStream triangles =
                openCompressedFragment(context, description.TrianglesId.GetValue());
            // A triangle naming a point the mesh lacks fails the stream: no later step reads outside the points.
            vantorel::io::ReadTrianglesFromStream(triangles, mesh, toCount(description.TrianglesCount));
            if (failed(triangles)) {
                LOGGER_WARN(kMeshDecodingClassName, "failed to read mesh triangles from stream.");
                return false;
            }
        }
        if (!report(description.TrianglesCount))
            return false;
    } catch (const std::exception& error) {
        LOGGER_WARN(kMeshDecodingClassName, "failed to read mesh: " << error.what());
        return false;
    }

    normals = std::shared_ptr<vek::ILayer3Vector3f>(vek::CalculateHeuristicSharpEdges(*mesh, kCreaseAngle));
    // The triangle count is reported once per pass over the mesh: 1000 vertices and 2000 triangles
    // give 1000 + 2000 + 2000 = 5000 units, and 7000 with the edge check.
    if (!report(description.TrianglesCount))
        return false;

    if (!checkBadEdges)
        return true;
    // A flag already set saves the search, but the units below are still reported, so the sum does
    // not depend on it.
    if (!hasBadEdges) {
        hasBadEdges = Utilities::MeshBadEdgesDetector().hasBadEdges(*mesh);
        if (hasBadEdges)
            LOGGER_INFO(kMeshDecodingClassName, "mesh of surface '" << surfaceName() << "' has bad edges.");
    }
    return report(description.TrianglesCount);
}

} // namespace internal
} // namespace Builders
} // namespace Loading

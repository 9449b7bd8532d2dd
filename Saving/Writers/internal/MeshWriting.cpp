/*
 * Stores a mesh as two named fragments, vertices before triangles, both through writeHalf. A half
 * enters the new index either with the fragment id that the head revision has for its name, or
 * with the id of a fragment compressed and baked here. Stream failures are logged and returned as
 * false, while exceptions are stopped in writeMesh, which also records them in the context.
 */
#include "Saving/Writers/internal/MeshWriting.h"

#include "Saving/Context.h"

#include "Core/IProgress.h"
#include "Logger/Log.h"
#include "ProjectSchema/Mesh.h"
#include "ProjectSchema/MeshStreams.h"
#include "VekMesh3D/FaceVertexMesh.h"
#include "VekUtility/ZlibStreamWrapper.h"

#include <exception>
#include <functional>
#include <ostream>
#include <string>

namespace Saving {
namespace Writers {
namespace internal {

namespace {

const char* const kMeshWritingClassName = "SurfaceWriter";

using StreamWriter = std::function<std::ostream&(std::ostream&, const std::shared_ptr<const vek::FaceVertexMesh>&)>;

struct Half
{
    // Refers to a string of the caller, which must outlive this struct; writeMesh keeps both names
    // in locals for that.
    const std::string& name;
    std::uint32_t count;
    const char* mimeType;
    StreamWriter write;
    const char* failure;
};

// One half of the mesh; false when it failed (after a warning) or the save was cancelled.
bool writeHalf(Context& context, const Half& half, const std::shared_ptr<const vek::FaceVertexMesh>& geometry)
{
    const vek::FragmentIndex& head = context.baseIndex();
    if (head.HasFragmentIdByName(half.name)) {
        context.fragmentIndex->SetNamedFragmentId(half.name, head.GetFragmentIdByName(half.name));
        // Advances at once what a written half advances in two steps of count: 100 vertices give
        // 200 units either way. The widening to qint64 comes before the product, so a large count
        // does not wrap.
        context.progress->advance(2 * qint64(half.count));
        return !isCanceled(context);
    }

    vek::FragmentBuilder builder = context.fragmentStore->AddFragment(half.mimeType);
    {
        // The inner block destroys this stream before Bake() is reached, so that the fragment
        // includes the end of the zlib data.
        vek::ZlibStreamWrapper::OutputStream compressing = vek::ZlibStreamWrapper::Compress(builder.GetOutputStream());
        half.write(compressing, geometry);
        if (compressing.bad() || compressing.fail()) {
            LOGGER_WARN(kMeshWritingClassName, half.failure);
            return false;
        }
    }
    // The compressed data ends when its stream closes; a write failing then shows only here.
    if (!builder.GetOutputStream()) {
        LOGGER_WARN(kMeshWritingClassName, half.failure);
        return false;
    }
    context.progress->advance(half.count);
    // A save cancelled here leaves before baking and naming, so the index gets no entry for this
    // half.
    if (isCanceled(context))
        return false;
    const vek::Fragment fragment = builder.Bake();
    context.fragmentIndex->SetNamedFragmentId(half.name, fragment.GetId());
    context.progress->advance(half.count);
    return !isCanceled(context);
}

} // namespace

bool isCanceled(const Context& context)
{
    return context.progress->isCanceled();
}

void warnMissingMesh(const std::string& id)
{
    LOGGER_WARN(kMeshWritingClassName, "missing mesh of surface, id: " << id);
}

std::uint32_t meshWorkSize(const vantorel::Mesh& mesh)
{
    const auto vertices = static_cast<std::uint32_t>(mesh.VerticesCount);
    const auto triangles = static_cast<std::uint32_t>(mesh.TrianglesCount);
    // Example: 3,000 vertices and 1,000 triangles give 8,000. With 1,500,000,000 of each, the
    // doubled sum of 6,000,000,000 wraps to 1,705,032,704.
    return static_cast<std::uint32_t>(2u * static_cast<std::uint32_t>(vertices + triangles));
}

bool writeMesh(Context& context, const vantorel::Mesh& mesh, const std::shared_ptr<const vek::FaceVertexMesh>& geometry)
{
    // Checked before the halves are looked up, so a null geometry fails even when the head
    // revision holds both names.
    if (!geometry) {
        LOGGER_WARN(kMeshWritingClassName, "missing mesh geometry, vertices id: " << mesh.VerticesId.GetValue());
        return false;
    }
    try {
        const std::string verticesName = mesh.VerticesId.GetValue();
        const Half vertices{verticesName, static_cast<std::uint32_t>(mesh.VerticesCount), "application/vertices",
                            &vantorel::io::WriteVerticesToStream, "failed to write mesh vertices to stream."};
        if (!writeHalf(context, vertices, geometry))
            return false;
        const std::string trianglesName = mesh.TrianglesId.GetValue();
        const Half triangles{trianglesName, static_cast<std::uint32_t>(mesh.TrianglesCount), "application/triangles",
                             &vantorel::io::WriteTrianglesToStream, "failed to write mesh triangles to stream."};
        return writeHalf(context, triangles, geometry);
    } catch (const std::exception& error) {
        LOGGER_WARN(kMeshWritingClassName, "failed to write mesh: " << error.what());
        // std::current_exception() gives the exception only while it is being handled, so it is
        // captured inside this handler.
        context.recordFailure(std::current_exception());
        context.progress->setErrorMessage(QString::fromStdString(error.what()));
        return false;
    }
}

} // namespace internal
} // namespace Writers
} // namespace Saving

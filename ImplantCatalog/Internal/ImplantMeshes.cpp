/*
 * Turns a mesh file into a mesh with its rendering normals, and makes shifted copies of meshes.
 * Reading goes through a replaceable reader shared by the whole process, with WqmLoader as the
 * fallback. The result then passes a check for exactly one mesh before normals are calculated, and
 * refusals and standard exceptions come back as outcomes in the returned structure.
 */
#include "ImplantCatalog/Internal/ImplantMeshes.h"

#include "Logger/Log.h"
#include "VekMesh3D/FaceVertexMesh.h"
#include "VekMesh3D/MeshNormals.h"
#include "WqmLoader/WqmLoader.h"

#include <QFile>

#include <exception>
#include <fstream>

namespace ImplantCatalog {
namespace Internal {

namespace {

const char* const mesh_reader_class_name = "ChangeImplantController";

MeshReader& meshReader()
{
    static MeshReader reader;
    return reader;
}

} // namespace

// Affects later calls of readImplantMeshFile; an empty reader brings back WqmLoader::Load.
void setMeshReader(MeshReader reader)
{
    meshReader() = std::move(reader);
}

QString wqmLoadErrorName(vantorel::WqmLoadError error)
{
    switch (error) {
    case vantorel::WqmLoadError::Success:
        return QStringLiteral("O.K.");
    case vantorel::WqmLoadError::BadFormat:
        return QStringLiteral("Bad format");
    case vantorel::WqmLoadError::BadPassword:
        return QStringLiteral("Bad password");
    }
    // Reached only by a value outside the listed codes, which gets a null string.
    return QString();
}

// Layer i belongs to mesh i. Every pointer is dereferenced, so none may be null.
NormalLayerList calculateRenderNormals(const MeshList& meshes)
{
    NormalLayerList layers;
    layers.reserve(meshes.size());
    for (const auto& mesh : meshes)
        layers.emplace_back(vek::CalculateHeuristicSharpEdges(*mesh, render_normals_crease_angle));
    return layers;
}

// Moves a copy along the third coordinate and leaves the source untouched: (1, 2, 3) with shift
// 0.5 becomes (1, 2, 3.5). Points keep their order, so the copied triangles still refer to the
// right ones.
std::shared_ptr<vek::FaceVertexMesh> shiftAlongAxis(const vek::FaceVertexMesh& mesh, double shift)
{
    // Both lists are built in reserved storage and handed over whole, instead of growing the mesh triangle by
    // triangle.
    std::vector<vek::Point<float, 3>> points;
    points.reserve(mesh.GetNumPoints());
    for (const vek::Point<float, 3>& point : mesh.GetPoints())
        points.emplace_back(point[0], point[1], static_cast<float>(point[2] + shift));
    std::vector<vek::FaceVertexMesh::Triangle> triangles;
    triangles.reserve(mesh.GetNumTriangles());
    for (std::size_t index = 0; index < mesh.GetNumTriangles(); ++index)
        triangles.push_back(mesh.GetTriangle(index));
    auto placed = std::make_shared<vek::FaceVertexMesh>();
    placed->Append(std::move(points), std::move(triangles));
    return placed;
}

ImplantMeshFile readImplantMeshFile(const QString& path, const std::string& password)
{
    ImplantMeshFile file;
    try {
        LOGGER_DEBUG(mesh_reader_class_name, "parsing mesh file \"" << path << "\"...");
        // A file that cannot be opened leaves the stream failed, which the reader reports as a bad format.
        std::ifstream stream(QFile::encodeName(path).toStdString(), std::ios::in | std::ios::binary);
        std::vector<vek::FaceVertexMesh> meshes;
        const MeshReader& reader = meshReader();
        file.result = reader ? reader(meshes, stream, password) : vantorel::WqmLoader::Load(meshes, stream, password);
        // Stored before the check, so a refused file still reports its count: a successful read of
        // two meshes gives Refused with result Success and meshCount 2.
        file.meshCount = meshes.size();
        if (file.result != vantorel::WqmLoadError::Success || meshes.size() != 1) {
            LOGGER_WARN(mesh_reader_class_name, "mesh loading failed: code WqmLoadError("
                                                    << wqmLoadErrorName(file.result) << "), number of meshes "
                                                    << meshes.size());
            file.outcome = ImplantMeshFile::Outcome::Refused;
            return file;
        }
        LOGGER_DEBUG(mesh_reader_class_name, "mesh loading succeed with " << meshes.size() << " meshes");
        // Each mesh is moved into shared ownership, so the local list must not be used for
        // geometry afterwards.
        for (vek::FaceVertexMesh& mesh : meshes)
            file.meshes.push_back(std::make_shared<vek::FaceVertexMesh>(std::move(mesh)));
        LOGGER_DEBUG(mesh_reader_class_name, "calculating rendering normals...");
        file.renderNormals = calculateRenderNormals(file.meshes);
        LOGGER_DEBUG(mesh_reader_class_name, "rendering normals calculated");
        file.outcome = ImplantMeshFile::Outcome::Loaded;
    } catch (const std::exception& exception) {
        LOGGER_ERROR(mesh_reader_class_name, "mesh loading failed - exception thrown: " << exception.what());
        // Starts afresh because the exception may come after meshes were already stored, for
        // instance from the normals calculation; a failed result thus carries no partial data,
        // only the outcome and message.
        file = ImplantMeshFile();
        file.outcome = ImplantMeshFile::Outcome::Failed;
        file.errorMessage = exception.what();
    }
    return file;
}

} // namespace Internal
} // namespace ImplantCatalog

#pragma once

#include "ImplantCatalogExport.h"
#include "VekMesh3D/ILayer3Vector3f.h"
#include "WqmLoader/WqmLoadError.h"

#include <QString>

#include <functional>
#include <iosfwd>
#include <memory>
#include <string>
#include <vector>

namespace vek {
class FaceVertexMesh;
} // namespace vek

namespace ImplantCatalog {
namespace Internal {

using MeshList = std::vector<std::shared_ptr<vek::FaceVertexMesh>>;
using NormalLayerList = std::vector<std::shared_ptr<vek::ILayer3Vector3f>>;

// The 30° crease angle of the sharp-edge render normals, for implant meshes and restorative-space cylinders alike.
constexpr float render_normals_crease_angle = 0.5235988f;

// The name of a mesh reader result in log lines: "O.K.", "Bad format", "Bad password", empty for another value.
IMPLANTCATALOG_EXPORT QString wqmLoadErrorName(vantorel::WqmLoadError error);

// One render-normal layer per mesh (sharp-edge normals, one entry per triangle), in mesh order.
IMPLANTCATALOG_EXPORT NormalLayerList calculateRenderNormals(const MeshList& meshes);

// A copy of the points and triangles of the mesh with every z shifted by the amount (computed in double, stored in
// float); nothing else of the mesh is copied.
IMPLANTCATALOG_EXPORT std::shared_ptr<vek::FaceVertexMesh> shiftAlongAxis(const vek::FaceVertexMesh& mesh,
                                                                          double shift);

// What reading an implant mesh file gave. Success only for a reader result of O.K. with exactly one mesh.
struct ImplantMeshFile
{
    enum class Outcome
    {
        Loaded,
        Refused,
        Failed,
    };

    Outcome outcome = Outcome::Failed;
    vantorel::WqmLoadError result = vantorel::WqmLoadError::BadFormat;
    MeshList meshes;
    NormalLayerList renderNormals;
    // For Refused the number of meshes the reader gave, for Failed the exception's message.
    std::size_t meshCount = 0;
    std::string errorMessage;
};

// The mesh reader's signature; the library's reader unless a test replaced it.
using MeshReader = std::function<vantorel::WqmLoadError(std::vector<vek::FaceVertexMesh>&, std::istream&, std::string)>;
// A test seam: replaces the reader for every later read; an empty function restores the library's reader. Call
// it only while no read runs.
IMPLANTCATALOG_EXPORT void setMeshReader(MeshReader reader);

// Reads the file (a path that cannot be opened reads as a bad format) with the password and computes the render
// normals; logs as the change-implant controller does. Never throws a standard exception: it becomes Failed.
// Threads: any; it uses only its arguments.
IMPLANTCATALOG_EXPORT ImplantMeshFile readImplantMeshFile(const QString& path, const std::string& password);

} // namespace Internal
} // namespace ImplantCatalog

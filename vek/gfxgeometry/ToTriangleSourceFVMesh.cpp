/*
 * Builds a face-vertex mesh from an STL loader, computes normals for it and joins both in a
 * triangle source. The way the normals are computed decides the container: averaged ones are
 * stored per vertex, flat and sharp-edged ones per triangle corner. Both functions compute the
 * normals while they still own the mesh and only then move it into shared ownership.
 */
#include "vek/gfxgeometry/ToTriangleSourceFVMesh.h"

#include "VekMesh3D/FaceVertexMesh.h"
#include "VekMesh3D/MeshNormals.h"
#include "vek/gfxgeometry/CreateRenderData.h"

#include <stdexcept>

namespace vek {

std::shared_ptr<TriangleSourceFVMesh> ToTriangleSourceFVMesh(STLLoader const& i_loader, EVertexAdderMode i_mode,
                                                             ENormalsMethod i_normals)
{
    FaceVertexMesh mesh = ToFaceVertexMesh(i_loader, i_mode);
    switch (i_normals) {
    case AngleWeighted:
    case Average: {
        // Stays a statement of its own ahead of the return: the order in which arguments are
        // evaluated isn't fixed, so inside that call the mesh could be moved from before its
        // normals are computed.
        VIRenderLayerContainer layers = CreateRenderData(
            i_normals == AngleWeighted ? CalculateAngleWeightedNormals(mesh) : CalculateAverageNormals(mesh));
        return TriangleSourceFVMesh::Create(std::make_shared<FaceVertexMesh>(std::move(mesh)), std::move(layers));
    }
    case Flat: {
        TIRenderLayerContainer layers = CreateRenderData(CalculateFlatNormals(mesh));
        return TriangleSourceFVMesh::Create(std::make_shared<FaceVertexMesh>(std::move(mesh)), std::move(layers));
    }
    }
    // Reached only for a value that matches none of the cases, since each of them returns.
    throw std::invalid_argument("Unknown or unsupported normals mode.");
}

std::shared_ptr<TriangleSourceFVMesh> ToTriangleSourceFVMesh(STLLoader const& i_loader, float i_creaseAngle,
                                                             ESharpEdgesMethod i_method)
{
    FaceVertexMesh mesh = ToFaceVertexMesh(i_loader, MergeEqualPositions);
    std::unique_ptr<ILayer3Vector3f> normals;
    switch (i_method) {
    case HeuristicAngleWeighted:
        normals = CalculateHeuristicAWSharpEdges(mesh, i_creaseAngle);
        break;
    case Heuristic:
        normals = CalculateHeuristicSharpEdges(mesh, i_creaseAngle);
        break;
    // By now the mesh has been built. std::invalid_argument, thrown by the other overload, derives
    // from std::logic_error, so a handler for the latter covers both.
    default:
        throw std::logic_error("Unknown sharp edge preservation method");
    }
    // Hands the layer from its unique owner to a shared one, which selects the shared_ptr
    // overload.
    TIRenderLayerContainer layers = CreateRenderData(std::shared_ptr<ILayer3Vector3f>(std::move(normals)));
    return TriangleSourceFVMesh::Create(std::make_shared<FaceVertexMesh>(std::move(mesh)), std::move(layers));
}

} // namespace vek

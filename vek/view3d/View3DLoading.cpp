/*
 * Mesh loads are split in two: the worker reads the file and builds the triangle source, then a
 * second, small task on the owner's queue calls the callback. Both loaders check their arguments
 * on the calling thread before they queue anything on mp_loader, and the callback runs on the same
 * thread as the rest of the view's work.
 */
#include "vek/view3d/View3D.h"

#include "vek/gfx/BackgroundTaskProcessor.h"
#include "vek/gfxgeometry/CreateRenderData.h"
#include "vek/gfxgeometry/ToTriangleSourceFVMesh.h"
#include "vek/gfxgeometry/TriangleSourceFVMesh.h"
#include "vek/view3d/internal/ControllerMath.h"

#include <VekMesh3D/FaceVertexMesh.h>
#include <VekMesh3D/FileToFaceVertexMesh.h>
#include <VekMesh3D/MeshLayerContainer.h>
#include <VekMesh3D/MeshNormals.h>
#include <VekMesh3D/STLLoader.h>

#include <fstream>
#include <stdexcept>

namespace vek {
namespace view3d {

namespace {

void RequireCallback(View3D::LoadedCallback const& i_callback)
{
    if (!i_callback)
        throw std::invalid_argument("i_finished_callback must be a callable function");
}

} // namespace

// A failed load ends its task quietly: nobody holds its future, and the callback is never called. Caught here,
// as the worker's queue would log it.
void View3D::LoadStl(std::string const& i_path, float i_split_threshold_angle, LoadedCallback i_finished_callback)
{
    if (i_split_threshold_angle < 0.0f)
        throw std::out_of_range("i_split_threshold_angle must be positive");
    // Checked before queueing, so the caller sees the exception; inside the task the catch would
    // swallow it.
    RequireCallback(i_finished_callback);
    // A plain pointer does not keep the view alive: the view must exist until a running task has
    // queued its result.
    ThreadAffineObject* const owner = this;
    mp_loader->Queue([owner, i_path, i_split_threshold_angle, callback = std::move(i_finished_callback)] {
        try {
            std::ifstream file(i_path, std::ios::binary);
            if (!file)
                throw std::logic_error("File to be loaded was not present.");
            STLLoader const loader(file);
            std::shared_ptr<IGeometrySource> source;
            // 0 and angles from pi up take the other branch, which merges vertices by equal
            // position instead of splitting by angle: 0.5 splits, 0 and 4 do not.
            if (i_split_threshold_angle > 0.0f && i_split_threshold_angle < Internal::c_pi)
                source = ToTriangleSourceFVMesh(loader, i_split_threshold_angle, HeuristicAngleWeighted);
            else
                source = ToTriangleSourceFVMesh(loader, MergeEqualPositions, AngleWeighted);
            // The captured copies keep the source alive until the callback has run.
            owner->Queue([callback, source] { callback(source); });
        } catch (std::exception const&) {
        }
    });
}

void View3D::LoadModel(std::string const& i_path, LoadedCallback i_finished_callback)
{
    RequireCallback(i_finished_callback);
    ThreadAffineObject* const owner = this;
    mp_loader->Queue([owner, i_path, callback = std::move(i_finished_callback)] {
        try {
            MeshLayerContainer layers;
            std::shared_ptr<FaceVertexMesh> const mesh = FileToFaceVertexMesh(i_path, layers, MergeEqualPositions);
            if (!mesh)
                throw std::logic_error("Failed to load file.");
            std::shared_ptr<VINormals> const normals(CalculateAngleWeightedNormals(*mesh));
            // Texture coordinates are optional: with no two-component layer the render data is
            // made from the normals alone.
            VIRenderLayerContainer const data =
                layers.HasTwoComponentLayers() ? CreateRenderData(normals, layers.GetTwoComponentLayer("TexCoords1"))
                                               : CreateRenderData(normals);
            std::shared_ptr<IGeometrySource> const source = TriangleSourceFVMesh::Create(mesh, data);
            owner->Queue([callback, source] { callback(source); });
        } catch (std::exception const&) {
        }
    });
}

} // namespace view3d
} // namespace vek

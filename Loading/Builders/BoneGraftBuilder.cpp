/*
 * Sizes and decodes the two meshes of a bone graft, bottom first, and hands both to the dom object
 * in a single call at the end. A failed decode or a cancel on the way returns before that call, so
 * a half-built graft is not set.
 */
#include "Loading/Builders/BoneGraftBuilder.h"

#include "ProjectSchema/BoneGraft.h"

namespace Loading {
namespace Builders {

std::shared_ptr<BoneGraftBuilder> BoneGraftBuilder::create(const vek::xstring& id, std::shared_ptr<Context> context)
{
    return createInitialized<BoneGraftBuilder>(id, std::move(context));
}

BoneGraftBuilder::~BoneGraftBuilder() = default;

int BoneGraftBuilder::calculateWorkSize() const
{
    const std::shared_ptr<vantorel::BoneGraft> data = getDataObject();
    if (!data)
        return 0;
    return internal::toWorkSize(internal::saturatingAdd(meshWork(data->BottomMesh), meshWork(data->TopMesh)));
}

bool BoneGraftBuilder::buildMeshes()
{
    const std::shared_ptr<vantorel::BoneGraft> data = getDataObject();
    Model::Dom::Surface::Meshes meshes;
    Model::Dom::Surface::NormalLayers normals;
    bool hasBadEdges = false;
    for (const vantorel::Mesh* description : {&data->BottomMesh, &data->TopMesh}) {
        // Skipped on the first pass, when meshes is still empty, so the cancel is asked once:
        // between bottom and top.
        if (!meshes.empty() && isCanceled())
            return false;
        std::shared_ptr<vek::FaceVertexMesh> mesh;
        std::shared_ptr<vek::ILayer3Vector3f> layer;
        if (!buildMesh(*description, mesh, layer, hasBadEdges))
            return false;
        // Both lists grow in step: index 0 is the bottom and index 1 the top in each.
        meshes.push_back(std::move(mesh));
        normals.push_back(std::move(layer));
    }
    return getDomObject()->setMeshes(meshes, hasBadEdges, normals, false);
}

} // namespace Builders
} // namespace Loading

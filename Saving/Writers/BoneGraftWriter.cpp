/*
 * Stores a bone graft's two meshes by position: the first goes with the bottom mesh's record, the
 * second with the top's. The work size is summed from the same two records, so the estimate covers
 * the meshes that are written.
 */
#include "Saving/Writers/BoneGraftWriter.h"

#include <cstdint>
#include <utility>

namespace Saving {
namespace Writers {

std::shared_ptr<BoneGraftWriter> BoneGraftWriter::create(std::shared_ptr<Model::Dom::BoneGraft> object,
                                                         std::shared_ptr<Context> context)
{
    auto writer = std::make_shared<BoneGraftWriter>(std::move(object), std::move(context));
    return writer->initialize() ? writer : nullptr;
}

BoneGraftWriter::BoneGraftWriter(std::shared_ptr<Model::Dom::BoneGraft> object, std::shared_ptr<Context> context)
    : SurfaceWriter<Model::Dom::BoneGraft>(std::move(object), std::move(context))
{
}

BoneGraftWriter::~BoneGraftWriter() = default;

int BoneGraftWriter::calculateWorkSize() const
{
    const vantorel::BoneGraft& data = getObject()->getData();
    return static_cast<int>(
        static_cast<std::uint32_t>(internal::meshWorkSize(data.BottomMesh) + internal::meshWorkSize(data.TopMesh)));
}

bool BoneGraftWriter::writeMeshes()
{
    const auto meshes = getObject()->getMeshes();
    // Both meshes are checked before either is written, so a graft with only one does not get half
    // its surface stored. Meshes beyond the second are ignored.
    if (meshes.size() < 2 || !meshes[0] || !meshes[1]) {
        internal::warnMissingMesh(getObject()->getId().GetValue());
        return false;
    }
    const vantorel::BoneGraft& data = getObject()->getData();
    if (!writeMesh(data.BottomMesh, meshes[0]))
        return false;
    // Cancelling between the meshes returns false like a failure, and the second mesh is not
    // started.
    if (internal::isCanceled(*getContext()))
        return false;
    return writeMesh(data.TopMesh, meshes[1]);
}

} // namespace Writers
} // namespace Saving

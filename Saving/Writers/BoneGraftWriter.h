#pragma once

#include "Saving/Writers/SurfaceWriter.h"
#include "SavingExport.h"

#include "Model/Dom/BoneGraft.h"

#include <memory>

namespace Saving {
namespace Writers {

// Writes a bone graft: its document, then the first mesh of the surface under BottomMesh and the second under
// TopMesh. A graft without both meshes fails with a warning.
class SAVING_EXPORT BoneGraftWriter : public SurfaceWriter<Model::Dom::BoneGraft>
{
public:
    static std::shared_ptr<BoneGraftWriter> create(std::shared_ptr<Model::Dom::BoneGraft> object,
                                                   std::shared_ptr<Context> context);

    BoneGraftWriter(std::shared_ptr<Model::Dom::BoneGraft> object, std::shared_ptr<Context> context);
    ~BoneGraftWriter() override;

    // Both meshes' 2 × (vertices + triangles), in 32-bit arithmetic.
    int calculateWorkSize() const override;
    bool writeMeshes() override;
};

} // namespace Writers
} // namespace Saving

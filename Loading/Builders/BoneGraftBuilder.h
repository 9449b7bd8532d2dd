#pragma once

#include "Loading/Builders/SurfaceBuilder.h"
#include "LoadingExport.h"

#include "Model/Dom/BoneGraft.h"

namespace Loading {
namespace Builders {

// A bone graft has a bottom and a top mesh: both are decoded, sharing one bad-edge flag, so the graft has bad
// edges when either mesh has them and the top is not examined once the bottom was found bad.
class LOADING_EXPORT BoneGraftBuilder : public SurfaceBuilder<Model::Dom::BoneGraft>
{
public:
    static std::shared_ptr<BoneGraftBuilder> create(const vek::xstring& id, std::shared_ptr<Context> context);

    using SurfaceBuilder<Model::Dom::BoneGraft>::SurfaceBuilder;
    ~BoneGraftBuilder() override;

    int calculateWorkSize() const override;
    bool buildMeshes() override;
};

} // namespace Builders
} // namespace Loading

#pragma once

#include "Loading/Builders/SurfaceBuilder.h"
#include "LoadingExport.h"

#include "Model/Dom/FixationScrew.h"

#include <memory>

namespace Model {
namespace Dom {
class RestorativeSpace;
}
} // namespace Model

namespace Loading {
namespace Builders {

// A fixation screw: built after its restorative space, to which it is then attached as its screw.
class LOADING_EXPORT FixationBuilder : public SurfaceBuilder<Model::Dom::FixationScrew>
{
public:
    static std::shared_ptr<FixationBuilder> create(const vek::xstring& id, std::shared_ptr<Context> context);

    using SurfaceBuilder<Model::Dom::FixationScrew>::SurfaceBuilder;
    ~FixationBuilder() override;

    bool build() override;
    bool initialize() override;

private:
    // Written by the dependency callback before this builder is built; empty when the id named another kind.
    std::shared_ptr<Model::Dom::RestorativeSpace> m_restorativeSpace;
};

} // namespace Builders
} // namespace Loading

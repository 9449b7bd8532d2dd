#pragma once

#include "Loading/Builders/SurfaceBuilder.h"
#include "LoadingExport.h"

#include "Model/Dom/Tube.h"

#include <memory>

namespace Model {
namespace Dom {
class Screw;
}
} // namespace Model

namespace Loading {
namespace Builders {

// A guide tube: built after the implant or fixation screw it sits over, which becomes its screw.
class LOADING_EXPORT TubeBuilder : public SurfaceBuilder<Model::Dom::Tube>
{
public:
    static std::shared_ptr<TubeBuilder> create(const std::string& id, std::shared_ptr<Context> context);

    using SurfaceBuilder<Model::Dom::Tube>::SurfaceBuilder;
    ~TubeBuilder() override;

    bool build() override;
    bool initialize() override;

private:
    // Written by the dependency callback before this builder is built; empty when the id named no screw.
    std::shared_ptr<Model::Dom::Screw> m_screw;
};

} // namespace Builders
} // namespace Loading

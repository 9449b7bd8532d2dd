#pragma once

#include "Loading/Builders/SurfaceBuilder.h"
#include "LoadingExport.h"

#include "Model/Dom/Implant.h"

#include <memory>

namespace Model {
namespace Dom {
class Abutment;
class RestorativeSpace;
} // namespace Dom
} // namespace Model

namespace Loading {
namespace Builders {

// A planned implant: built after its restorative space and, when it has one, its abutment; then it becomes the
// abutment's implant and the restorative space's screw.
class LOADING_EXPORT ImplantBuilder : public SurfaceBuilder<Model::Dom::Implant>
{
public:
    static std::shared_ptr<ImplantBuilder> create(const std::string& id, std::shared_ptr<Context> context);

    using SurfaceBuilder<Model::Dom::Implant>::SurfaceBuilder;
    ~ImplantBuilder() override;

    bool build() override;
    bool initialize() override;

private:
    // Written by the dependency callbacks before this builder is built; empty when an id named another kind.
    std::shared_ptr<Model::Dom::RestorativeSpace> m_restorativeSpace;
    std::shared_ptr<Model::Dom::Abutment> m_abutment;
};

} // namespace Builders
} // namespace Loading

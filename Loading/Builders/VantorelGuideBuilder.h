#pragma once

#include "Loading/Builders/SurfaceBuilder.h"
#include "LoadingExport.h"

#include "Model/Dom/VantorelGuide.h"

#include <memory>
#include <string>
#include <vector>

namespace Model {
namespace Dom {
class Tube;
}
} // namespace Model

namespace Loading {
namespace Builders {

// The surgical guide: built after all of its tubes, which then refer to it.
class LOADING_EXPORT VantorelGuideBuilder : public SurfaceBuilder<Model::Dom::VantorelGuide>
{
public:
    static std::shared_ptr<VantorelGuideBuilder> create(const std::string& id, std::shared_ptr<Context> context);

    using SurfaceBuilder<Model::Dom::VantorelGuide>::SurfaceBuilder;
    ~VantorelGuideBuilder() override;

    bool build() override;
    bool initialize() override;

private:
    // Appended by the dependency callbacks, in the order the tubes finish, before this builder is built.
    std::vector<std::shared_ptr<Model::Dom::Tube>> m_tubes;
    // Tube ids that named another kind of object.
    std::vector<std::string> m_notTubes;
};

} // namespace Builders
} // namespace Loading

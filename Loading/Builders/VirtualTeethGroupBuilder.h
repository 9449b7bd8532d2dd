#pragma once

#include "Loading/Builders/ObjectBuilder.h"
#include "LoadingExport.h"

#include "Model/Dom/VirtualTeethGroup.h"

#include <memory>
#include <string>
#include <vector>

namespace Model {
namespace Dom {
class VirtualTooth;
}
} // namespace Model

namespace Loading {
namespace Builders {

// A group of virtual teeth: built after all of its teeth, which then refer to it. It has no mesh of its own.
class LOADING_EXPORT VirtualTeethGroupBuilder : public ObjectBuilder<Model::Dom::VirtualTeethGroup>
{
public:
    static std::shared_ptr<VirtualTeethGroupBuilder> create(const std::string& id, std::shared_ptr<Context> context);

    using ObjectBuilder<Model::Dom::VirtualTeethGroup>::ObjectBuilder;
    ~VirtualTeethGroupBuilder() override;

    bool build() override;
    bool initialize() override;

private:
    // Appended by the dependency callbacks, in the order the teeth finish, before this builder is built.
    std::vector<std::shared_ptr<Model::Dom::VirtualTooth>> m_teeth;
    // Tooth ids that named another kind of object.
    std::vector<std::string> m_notTeeth;
};

} // namespace Builders
} // namespace Loading

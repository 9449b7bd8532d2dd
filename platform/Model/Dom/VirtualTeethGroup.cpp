/*
 * Builds the group on the plain object provider instead of the surface one, since it derives from
 * Object and has no transform or mesh to serve.
 */
#include "Model/Dom/VirtualTeethGroup.h"

#include "Model/Dom/ObjectDataProvider.h"
#include "Model/internal/PreparedData.h"

namespace Model {
namespace Dom {

VirtualTeethGroup::VirtualTeethGroup(std::shared_ptr<vantorel::VirtualTeethGroup> data)
    : Object(std::make_shared<ObjectDataProvider<vantorel::VirtualTeethGroup>>(Internal::prepare(data))), m_data(data)
{
}

VirtualTeethGroup::~VirtualTeethGroup() = default;

const std::string& VirtualTeethGroup::getTypeName() const
{
    return vantorel::VirtualTeethGroup::GetInternalName();
}

} // namespace Dom
} // namespace Model

/*
 * Ties a stored virtual tooth to the surface behaviour and keeps a mutex-guarded link to its
 * group. The link is weak, so a tooth does not keep its group alive.
 */
#include "Model/Dom/VirtualTooth.h"

#include "Model/Dom/SurfaceDataProvider.h"
#include "Model/Dom/VirtualTeethGroup.h"
#include "Model/internal/PreparedData.h"

namespace Model {
namespace Dom {

VirtualTooth::VirtualTooth(std::shared_ptr<vantorel::VirtualTooth> data)
    : Surface(createSurfaceDataProvider(Internal::prepare(data))), m_data(data)
{
}

VirtualTooth::~VirtualTooth() = default;

const std::string& VirtualTooth::getTypeName() const
{
    return vantorel::VirtualTooth::GetInternalName();
}

std::shared_ptr<VirtualTeethGroup> VirtualTooth::getGroup() const
{
    std::lock_guard<std::mutex> lock(dataMutex());
    return m_group.lock();
}

void VirtualTooth::setGroup(const std::shared_ptr<VirtualTeethGroup>& group)
{
    std::lock_guard<std::mutex> lock(dataMutex());
    // One-sided: the group is not told and the stored tooth is not changed; null clears the link.
    m_group = group;
}

} // namespace Dom
} // namespace Model

/*
 * Builds a fixation screw over its stored record and writes the restorative space id into it.
 */
#include "Model/Dom/FixationScrew.h"

#include "Model/Dom/SurfaceDataProvider.h"
#include "Model/internal/PreparedData.h"

namespace Model {
namespace Dom {

FixationScrew::FixationScrew(std::shared_ptr<vantorel::Fixation> data)
    : Screw(createSurfaceDataProvider(Internal::prepare(data))), m_data(data)
{
}

FixationScrew::~FixationScrew() = default;

const std::string& FixationScrew::getTypeName() const
{
    return vantorel::Fixation::GetInternalName();
}

void FixationScrew::setRestorativeSpaceId(const vantorel::Uuid& id)
{
    // Guards the write to the stored record; this method itself marks no revision and emits no
    // signal.
    std::lock_guard<std::mutex> lock(dataMutex());
    m_data->RestorativeSpaceId = id;
}

} // namespace Dom
} // namespace Model

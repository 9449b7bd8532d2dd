/*
 * Connects a stored wax-up tooth to the common surface behaviour through a data provider and
 * supplies its stored type name.
 */
#include "Model/Dom/WaxUpTooth.h"

#include "Model/Dom/SurfaceDataProvider.h"
#include "Model/internal/PreparedData.h"

namespace Model {
namespace Dom {

WaxUpTooth::WaxUpTooth(std::shared_ptr<vantorel::WaxUpTooth> data)
    : Surface(createSurfaceDataProvider(Internal::prepare(data))), m_data(data)
{
}

WaxUpTooth::~WaxUpTooth() = default;

const std::string& WaxUpTooth::getTypeName() const
{
    return vantorel::WaxUpTooth::GetInternalName();
}

} // namespace Dom
} // namespace Model

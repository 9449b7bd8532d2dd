/*
 * Connects a stored tooth record to the surface base class through a data provider and reports the
 * record's schema name as type name.
 */
#include "Model/Dom/RealTooth.h"

#include "Model/Dom/SurfaceDataProvider.h"
#include "Model/internal/PreparedData.h"

namespace Model {
namespace Dom {

RealTooth::RealTooth(std::shared_ptr<vantorel::RealTooth> data)
    : Surface(createSurfaceDataProvider(Internal::prepare(data))), m_data(data)
{
}

RealTooth::~RealTooth() = default;

const std::string& RealTooth::getTypeName() const
{
    return vantorel::RealTooth::GetInternalName();
}

} // namespace Dom
} // namespace Model

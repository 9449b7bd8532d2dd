/*
 * Makes a surface out of a stored soft tissue record by way of a data provider; the geometry
 * handling stays in the base class.
 */
#include "Model/Dom/SoftTissue.h"

#include "Model/Dom/SurfaceDataProvider.h"
#include "Model/internal/PreparedData.h"

namespace Model {
namespace Dom {

SoftTissue::SoftTissue(std::shared_ptr<vantorel::SoftTissue> data)
    : Surface(createSurfaceDataProvider(Internal::prepare(data))), m_data(data)
{
}

SoftTissue::~SoftTissue() = default;

const std::string& SoftTissue::getTypeName() const
{
    return vantorel::SoftTissue::GetInternalName();
}

} // namespace Dom
} // namespace Model

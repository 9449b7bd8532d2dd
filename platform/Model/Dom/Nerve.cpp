/*
 * Builds a nerve surface over a stored nerve: the record is prepared, served to the base class and
 * kept for getData.
 */
#include "Model/Dom/Nerve.h"

#include "Model/Dom/SurfaceDataProvider.h"
#include "Model/internal/PreparedData.h"

namespace Model {
namespace Dom {

Nerve::Nerve(std::shared_ptr<vantorel::Nerve> data)
    : Surface(createSurfaceDataProvider(Internal::prepare(data))), m_data(data)
{
}

Nerve::~Nerve() = default;

const std::string& Nerve::getTypeName() const
{
    return vantorel::Nerve::GetInternalName();
}

} // namespace Dom
} // namespace Model

/*
 * Passes a stored sinus record to the surface base class through a data provider and answers with
 * the schema's type name.
 */
#include "Model/Dom/Sinus.h"

#include "Model/Dom/SurfaceDataProvider.h"
#include "Model/internal/PreparedData.h"

namespace Model {
namespace Dom {

Sinus::Sinus(std::shared_ptr<vantorel::Sinus> data)
    : Surface(createSurfaceDataProvider(Internal::prepare(data))), m_data(data)
{
}

Sinus::~Sinus() = default;

const std::string& Sinus::getTypeName() const
{
    return vantorel::Sinus::GetInternalName();
}

} // namespace Dom
} // namespace Model

/*
 * Connects a stored untyped surface to the common surface behaviour through a data provider,
 * adding only the type name under which references to it are stored.
 */
#include "Model/Dom/UntypedObject.h"

#include "Model/Dom/SurfaceDataProvider.h"
#include "Model/internal/PreparedData.h"

namespace Model {
namespace Dom {

UntypedObject::UntypedObject(std::shared_ptr<vantorel::UntypedSurface> data)
    : Surface(createSurfaceDataProvider(Internal::prepare(data))), m_data(data)
{
}

UntypedObject::~UntypedObject() = default;

const std::string& UntypedObject::getTypeName() const
{
    return vantorel::UntypedSurface::GetInternalName();
}

} // namespace Dom
} // namespace Model

/*
 * Builds a bone surface over a stored bone: the record is prepared, served to the base class
 * through a data provider and kept for getData.
 */
#include "Model/Dom/Bone.h"

#include "Model/Dom/SurfaceDataProvider.h"
#include "Model/internal/PreparedData.h"

namespace Model {
namespace Dom {

Bone::Bone(std::shared_ptr<vantorel::Bone> data)
    : Surface(createSurfaceDataProvider(Internal::prepare(data))), m_data(data)
{
}

Bone::~Bone() = default;

const std::string& Bone::getTypeName() const
{
    return vantorel::Bone::GetInternalName();
}

} // namespace Dom
} // namespace Model

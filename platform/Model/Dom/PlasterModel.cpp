/*
 * Builds the plaster model's surface on a provider made from the stored record; meshes, transform
 * and locking are left to the base class.
 */
#include "Model/Dom/PlasterModel.h"

#include "Model/Dom/SurfaceDataProvider.h"
#include "Model/internal/PreparedData.h"

namespace Model {
namespace Dom {

PlasterModel::PlasterModel(std::shared_ptr<vantorel::PlasterModel> data)
    : Surface(createSurfaceDataProvider(Internal::prepare(data))), m_data(data)
{
}

PlasterModel::~PlasterModel() = default;

const std::string& PlasterModel::getTypeName() const
{
    return vantorel::PlasterModel::GetInternalName();
}

} // namespace Dom
} // namespace Model

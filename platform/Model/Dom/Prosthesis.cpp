/*
 * Gives a stored prosthesis the behaviour of a surface by handing the base class a provider made
 * from the record.
 */
#include "Model/Dom/Prosthesis.h"

#include "Model/Dom/SurfaceDataProvider.h"
#include "Model/internal/PreparedData.h"

namespace Model {
namespace Dom {

Prosthesis::Prosthesis(std::shared_ptr<vantorel::Prosthesis> data)
    : Surface(createSurfaceDataProvider(Internal::prepare(data))), m_data(data)
{
}

Prosthesis::~Prosthesis() = default;

const std::string& Prosthesis::getTypeName() const
{
    return vantorel::Prosthesis::GetInternalName();
}

} // namespace Dom
} // namespace Model

#include "Model/Dom/Scan.h"

#include "Model/ItemDataProvider.h"
#include "Model/internal/PreparedData.h"

namespace Model {
namespace Dom {

Scan::Scan(std::shared_ptr<vantorel::Scan> data)
    : Item(std::make_shared<ItemDataProvider<vantorel::Scan>>(Internal::prepare(data))), m_data(data)
{
}

Scan::~Scan() = default;

const std::string& Scan::getTypeName() const
{
    return vantorel::Scan::GetInternalName();
}

} // namespace Dom
} // namespace Model

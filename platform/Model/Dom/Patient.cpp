/*
 * Wraps the stored patient record in the data provider that the item base class works through, and
 * takes the type name from the schema class.
 */
#include "Model/Dom/Patient.h"

#include "Model/ItemDataProvider.h"
#include "Model/internal/PreparedData.h"

namespace Model {
namespace Dom {

Patient::Patient(std::shared_ptr<vantorel::Patient> data)
    : Item(std::make_shared<ItemDataProvider<vantorel::Patient>>(Internal::prepare(data))), m_data(data)
{
}

Patient::~Patient() = default;

const std::string& Patient::getTypeName() const
{
    return vantorel::Patient::GetInternalName();
}

} // namespace Dom
} // namespace Model

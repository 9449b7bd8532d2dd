/*
 * Builds the root of a catalogue tree and swaps its product line, announcing the swap after the
 * new one is stored.
 */
#include "ImplantCatalog/Manufacturer.h"

namespace ImplantCatalog {

Manufacturer::Manufacturer(const QString& id, const QString& name, const vantorel::Version& version)
    : m_id(id), m_name(name), m_version(version)
{
}

Manufacturer::~Manufacturer() = default;

void Manufacturer::setProductLine(std::shared_ptr<ProductLine> productLine)
{
    m_productLine = std::move(productLine);
    emit productLineChanged();
}

} // namespace ImplantCatalog

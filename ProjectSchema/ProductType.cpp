/*
 * Stores a product edition as its name and turns the name back into the value, both through one
 * table built on first use.
 */
#include "ProjectSchema/ProductType.h"

#include "ProjectSchema/NamedEnum.h"

namespace vantorel {
namespace io {

namespace {

NamedEnum<ProductType> const& ProductTypeNames()
{
    // Initialised once even when several threads arrive first together, since C++ guards
    // function-local statics; afterwards it is only read.
    static NamedEnum<ProductType> const names = [] {
        NamedEnum<ProductType> table;
        table.Assign(ProductType::EditionAlpha, "edition_alpha");
        table.Assign(ProductType::EditionBravo, "edition_bravo");
        table.Assign(ProductType::EditionCharlie, "edition_charlie");
        table.Assign(ProductType::EditionDelta, "edition_delta");
        table.Assign(ProductType::EditionEcho, "edition_echo");
        table.Assign(ProductType::EditionFoxtrot, "edition_foxtrot");
        table.Assign(ProductType::EditionGolf, "edition_golf");
        table.Assign(ProductType::EditionHotel, "edition_hotel");
        // An entry like the others: a name that is not in the table throws on reading and does not
        // turn into this value.
        table.Assign(ProductType::UnsupportedProduct, "unsupported_product");
        return table;
    }();
    return names;
}

} // namespace

void Process(Serializer& io_archive, ProductType const& i_value)
{
    ProductTypeNames().Write(io_archive, i_value);
}

void Process(Deserializer& io_archive, ProductType& o_value)
{
    ProductTypeNames().Read(io_archive, o_value);
}

} // namespace io
} // namespace vantorel

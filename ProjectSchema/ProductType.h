#pragma once

#include "ProjectSchema/ArchiveFwd.h"
#include "ProjectSchemaExport.h"

namespace vantorel {

// Product edition of the application that wrote a project; EditionHotel is this application. Stored by name; the names
// and numbers are part of the file format.
enum class ProductType
{
    EditionAlpha = 0,
    EditionBravo = 1,
    EditionCharlie = 2,
    EditionDelta = 3,
    EditionEcho = 4,
    EditionFoxtrot = 5,
    EditionGolf = 6,
    EditionHotel = 7,
    UnsupportedProduct = 8,
    // No name: a field holding it cannot be written until it is set.
    NotSet = 9,
};

namespace io {
PROJECTSCHEMA_EXPORT void Process(Serializer& io_archive, ProductType const& i_value);
PROJECTSCHEMA_EXPORT void Process(Deserializer& io_archive, ProductType& o_value);
} // namespace io

} // namespace vantorel

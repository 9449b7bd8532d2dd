#pragma once

#include "ProjectSchema/ArchiveFwd.h"
#include "ProjectSchemaExport.h"

namespace vantorel {

// The jaw a planning is made for. Stored by name; the names and numbers are part of the file format.
enum class JawType
{
    Mandible = 0,
    Maxilla = 1,
    // No name: a field holding it cannot be written until it is set.
    NotSet = 2,
};

namespace io {
PROJECTSCHEMA_EXPORT void Process(Serializer& io_archive, JawType const& i_value);
PROJECTSCHEMA_EXPORT void Process(Deserializer& io_archive, JawType& o_value);
} // namespace io

} // namespace vantorel

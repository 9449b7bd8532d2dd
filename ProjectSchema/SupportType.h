#pragma once

#include "ProjectSchema/ArchiveFwd.h"
#include "ProjectSchemaExport.h"

namespace vantorel {

// What a guide rests on. Stored by name; the names and numbers are part of the file format.
enum class SupportType
{
    Bone = 0,
    Tooth = 1,
    Mucosa = 2,
    // No name: a field holding it cannot be written until it is set.
    NotSet = 3,
};

namespace io {
PROJECTSCHEMA_EXPORT void Process(Serializer& io_archive, SupportType const& i_value);
PROJECTSCHEMA_EXPORT void Process(Deserializer& io_archive, SupportType& o_value);
} // namespace io

} // namespace vantorel

#pragma once

#include "ProjectSchema/ArchiveFwd.h"
#include "ProjectSchemaExport.h"

namespace vantorel {

// Where a surface's mesh came from. Stored by name; the names and numbers are part of the file format.
enum class MeshSourceType
{
    Images = 0,
    Mask = 1,
    File = 2,
    Mesh = 3,
    Unknown = 4,
};

namespace io {
PROJECTSCHEMA_EXPORT void Process(Serializer& io_archive, MeshSourceType const& i_value);
PROJECTSCHEMA_EXPORT void Process(Deserializer& io_archive, MeshSourceType& o_value);
} // namespace io

} // namespace vantorel

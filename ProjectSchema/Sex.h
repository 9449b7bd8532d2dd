#pragma once

#include "ProjectSchema/ArchiveFwd.h"
#include "ProjectSchemaExport.h"

namespace vantorel {

// A patient's sex. Stored by name; the names and numbers are part of the file format.
enum class Sex
{
    Male = 0,
    Female = 1,
    Undefined = 2,
};

namespace io {
PROJECTSCHEMA_EXPORT void Process(Serializer& io_archive, Sex const& i_value);
PROJECTSCHEMA_EXPORT void Process(Deserializer& io_archive, Sex& o_value);
} // namespace io

} // namespace vantorel

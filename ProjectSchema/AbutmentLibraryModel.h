#pragma once

#include "ProjectSchema/ArchiveFwd.h"
#include "ProjectSchema/Uuid.h"
#include "ProjectSchemaExport.h"

#include <string>

namespace vantorel {

// The catalogue entry an abutment was taken from.
class PROJECTSCHEMA_EXPORT AbutmentLibraryModel
{
public:
    Uuid Id;
    Uuid ManufacturerId;
    std::string Manufacturer;
    std::string ProductLine;
    std::string ProductNumber;
};

namespace io {
PROJECTSCHEMA_EXPORT void Process(Serializer& io_archive, const AbutmentLibraryModel& i_value);
PROJECTSCHEMA_EXPORT void Process(Deserializer& io_archive, AbutmentLibraryModel& o_value);
} // namespace io

} // namespace vantorel

/*
 * Declares the catalogue record embedded by value in implants and fixation screws, with its
 * archive overloads.
 */
#pragma once

#include "ProjectSchema/ArchiveFwd.h"
#include "ProjectSchema/Uuid.h"
#include "ProjectSchema/Version.h"
#include "ProjectSchemaExport.h"
#include "VekUtility/Optional.h"

#include <string>

namespace vantorel {

// The catalogue entry an implant or fixation screw was taken from.
class PROJECTSCHEMA_EXPORT ImplantLibraryModel
{
public:
    Uuid Id;
    Uuid ManufacturerId;
    // Optional, so an entry without a known version stays distinct from one holding a default
    // Version.
    vek::optional<Version> ManufacturerVersion;
    std::string Manufacturer;
    std::string ProductLine;
    std::string ProductNumber;
    // Initialised, as are the next two, so a default-constructed entry has no indeterminate
    // values.
    double CatalogLength = 0.0;
    double CollarLength = 0.0;
    bool OnePiece = false;
};

namespace io {
PROJECTSCHEMA_EXPORT void Process(Serializer& io_archive, const ImplantLibraryModel& i_value);
PROJECTSCHEMA_EXPORT void Process(Deserializer& io_archive, ImplantLibraryModel& o_value);
} // namespace io

} // namespace vantorel

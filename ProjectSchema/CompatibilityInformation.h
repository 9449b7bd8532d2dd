#pragma once

#include "ProjectSchema/ArchiveFwd.h"
#include "ProjectSchemaExport.h"

#include <string>

namespace vantorel {

// The schema versions stored with every project, checked before anything else of it is read.
class PROJECTSCHEMA_EXPORT CompatibilityInformation
{
public:
    CompatibilityInformation() = default;
    CompatibilityInformation(int i_version, int i_minimal_reader_version, int i_minimal_compatible_version);

    // Root element of its document and name of the fragment that stores it.
    static std::string const& GetInternalName();

    // Schema version that wrote the project.
    int Version = 0;
    // Oldest schema version of a program that can read the project.
    int MinimalReaderVersion = 0;
    // Oldest schema version of a program that may write into the project.
    int MinimalCompatibleVersion = 0;
};

namespace io {
// Both run the version check after the three numbers.
PROJECTSCHEMA_EXPORT void Process(Serializer& io_archive, CompatibilityInformation const& i_value);
PROJECTSCHEMA_EXPORT void Process(Deserializer& io_archive, CompatibilityInformation& o_value);
} // namespace io

} // namespace vantorel

#pragma once

#include "ProjectSchema/ArchiveFwd.h"
#include "ProjectSchema/ProductType.h"
#include "ProjectSchemaExport.h"

#include <string>

namespace vantorel {

// The application that issued a certificate or a guide's order data.
class PROJECTSCHEMA_EXPORT Signer
{
public:
    vantorel::ProductType ProductType = vantorel::ProductType::NotSet;
    std::string ApplicationName;
    // Stored and read back unchanged; never put into messages.
    std::string CCKey;
    std::string SystemId;
};

namespace io {
PROJECTSCHEMA_EXPORT void Process(Serializer& io_archive, Signer const& i_value);
PROJECTSCHEMA_EXPORT void Process(Deserializer& io_archive, Signer& o_value);
} // namespace io

} // namespace vantorel

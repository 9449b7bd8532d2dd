#pragma once

#include "ProjectSchema/Age.h"
#include "ProjectSchema/ArchiveFwd.h"
#include "ProjectSchema/Sex.h"
#include "ProjectSchema/Uuid.h"
#include "ProjectSchemaExport.h"

#include <string>

namespace vantorel {

// The patient's identity data. Name and clinical id are personal data: never put them into messages.
class PROJECTSCHEMA_EXPORT Patient
{
public:
    static const std::string& GetInternalName();

    Uuid Id;
    vantorel::Age Age;
    vantorel::Sex Sex = vantorel::Sex::Undefined;
    std::string Name;
    std::string ClinicalId;
};

namespace io {
PROJECTSCHEMA_EXPORT void Process(Serializer& io_archive, const Patient& i_value);
PROJECTSCHEMA_EXPORT void Process(Deserializer& io_archive, Patient& o_value);
} // namespace io

} // namespace vantorel

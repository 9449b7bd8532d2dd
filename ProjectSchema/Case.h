#pragma once

#include "ProjectSchema/ArchiveFwd.h"
#include "ProjectSchema/ModificationHistory.h"
#include "ProjectSchema/Uuid.h"
#include "ProjectSchemaExport.h"
#include "VekUtility/Optional.h"

#include <string>

namespace vantorel {

// The entry point of a project: names the patient and the planning, keeps the products that wrote the
// project and its order ids. The field TkrOrderInformation shares its record's name, so outside the class
// the record is named class Case::TkrOrderInformation.
class PROJECTSCHEMA_EXPORT Case
{
public:
    class TkrOrderInformation
    {
    public:
        std::string TkrOrderId;
        std::string UlmOrderId;
    };

    static const std::string& GetInternalName();

    Uuid Id;
    Uuid PatientId;
    // Also the name of the planning's fragment.
    Uuid PlanningId;
    vantorel::ModificationHistory ModificationHistory;
    vek::optional<Uuid> DefaultGuideFamilyId;
    vek::optional<class TkrOrderInformation> TkrOrderInformation;
};

namespace io {
PROJECTSCHEMA_EXPORT void Process(Serializer& io_archive, const Case& i_value);
PROJECTSCHEMA_EXPORT void Process(Deserializer& io_archive, Case& o_value);
PROJECTSCHEMA_EXPORT void Process(Serializer& io_archive, const class Case::TkrOrderInformation& i_value);
PROJECTSCHEMA_EXPORT void Process(Deserializer& io_archive, class Case::TkrOrderInformation& o_value);
} // namespace io

} // namespace vantorel

#pragma once

#include "ProjectSchema/ArchiveFwd.h"
#include "ProjectSchema/Displayable.h"
#include "ProjectSchema/Uuid.h"
#include "ProjectSchemaExport.h"

#include <string>
#include <vector>

namespace vantorel {

// Virtual teeth arranged along one curve.
class PROJECTSCHEMA_EXPORT VirtualTeethGroup
{
public:
    static const std::string& GetInternalName();

    Uuid Id;
    vantorel::Displayable Displayable;
    Uuid CurveId;
    // In order.
    std::vector<Uuid> TeethIds;
};

namespace io {
// Writing refuses, before anything is written, a group whose ids could not be read back.
PROJECTSCHEMA_EXPORT void Process(Serializer& io_archive, const VirtualTeethGroup& i_value);
PROJECTSCHEMA_EXPORT void Process(Deserializer& io_archive, VirtualTeethGroup& o_value);
} // namespace io

} // namespace vantorel

#pragma once

#include "ProjectSchema/ArchiveFwd.h"
#include "ProjectSchema/Uuid.h"
#include "ProjectSchemaExport.h"

#include <string>

namespace vantorel {

// A typed link to another object: its id and its class's type name.
class PROJECTSCHEMA_EXPORT ObjectReference
{
public:
    ObjectReference() = default;
    ObjectReference(Uuid i_id, std::string i_type);

    Uuid Id;
    std::string Type;
};

// By type (byte-wise, unsigned), then by id; a set of references holds each object once.
PROJECTSCHEMA_EXPORT bool operator<(ObjectReference const& i_left, ObjectReference const& i_right);

namespace io {
PROJECTSCHEMA_EXPORT void Process(Serializer& io_archive, ObjectReference const& i_value);
PROJECTSCHEMA_EXPORT void Process(Deserializer& io_archive, ObjectReference& o_value);
} // namespace io

} // namespace vantorel

#pragma once

#include "ProjectSchema/ArchiveFwd.h"
#include "ProjectSchema/Uuid.h"
#include "ProjectSchemaExport.h"

#include <cstdint>

namespace vantorel {

// Reference to a triangle mesh stored as a vertex fragment and a triangle fragment beside the document.
class PROJECTSCHEMA_EXPORT Mesh
{
public:
    std::uint64_t VerticesCount = 0;
    Uuid VerticesId;
    std::uint64_t TrianglesCount = 0;
    Uuid TrianglesId;
    // Stored and read back unchanged.
    bool HasSharedVertices = false;
};

namespace io {
PROJECTSCHEMA_EXPORT void Process(Serializer& io_archive, Mesh const& i_value);
PROJECTSCHEMA_EXPORT void Process(Deserializer& io_archive, Mesh& o_value);
} // namespace io

} // namespace vantorel

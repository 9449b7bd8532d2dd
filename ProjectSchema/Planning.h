#pragma once

#include "ProjectSchema/ArchiveFwd.h"
#include "ProjectSchema/JawType.h"
#include "ProjectSchema/ObjectReference.h"
#include "ProjectSchema/Uuid.h"
#include "ProjectSchemaExport.h"
#include "vek/math3d/Matrix.h"

#include <cstdint>
#include <set>
#include <string>

namespace vantorel {

// Names the scan, its transform and the jaw, and lists every other object of the project.
class PROJECTSCHEMA_EXPORT Planning
{
public:
    static const std::string& GetInternalName();

    Uuid Id;
    std::string Name;
    Uuid ScanId;
    vek::Matrix<double> ScanTransform;
    vantorel::JawType JawType = vantorel::JawType::NotSet;
    // Each planning object once, ordered by type name, then id.
    std::set<ObjectReference> ObjectReferences;
    // Zero-based positions in the scan's slice images of the slices used; empty means all.
    std::set<std::uint64_t> ImageIndices;
};

namespace io {
PROJECTSCHEMA_EXPORT void Process(Serializer& io_archive, const Planning& i_value);
PROJECTSCHEMA_EXPORT void Process(Deserializer& io_archive, Planning& o_value);
} // namespace io

} // namespace vantorel

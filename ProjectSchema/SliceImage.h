#pragma once

#include "ProjectSchema/ArchiveFwd.h"
#include "ProjectSchema/Uuid.h"
#include "ProjectSchemaExport.h"

namespace vantorel {

// One slice of a scan: where it lies along the stacking direction and the fragment holding its JPEG image.
class PROJECTSCHEMA_EXPORT SliceImage
{
public:
    double TablePosition = 0.0;
    Uuid ImageId;
};

namespace io {
PROJECTSCHEMA_EXPORT void Process(Serializer& io_archive, const SliceImage& i_value);
PROJECTSCHEMA_EXPORT void Process(Deserializer& io_archive, SliceImage& o_value);
} // namespace io

} // namespace vantorel

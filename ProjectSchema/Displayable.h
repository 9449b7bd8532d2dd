#pragma once

#include "ProjectSchema/ArchiveFwd.h"
#include "ProjectSchema/Color.h"
#include "ProjectSchemaExport.h"

#include <string>

namespace vantorel {

// Display attributes of an object (element "Displayable").
class PROJECTSCHEMA_EXPORT Displayable
{
public:
    Displayable();

    std::string Name;
    bool Visibility = true;
    vantorel::Color Color;
    // 1.0 is opaque; not clamped.
    double Opacity = 1.0;
};

namespace io {
PROJECTSCHEMA_EXPORT void Process(Serializer& io_archive, Displayable const& i_value);
PROJECTSCHEMA_EXPORT void Process(Deserializer& io_archive, Displayable& o_value);
} // namespace io

} // namespace vantorel

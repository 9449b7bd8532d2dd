#pragma once

#include "ProjectSchema/Displayable.h"
#include "ProjectSchema/Uuid.h"
#include "ProjectSchemaExport.h"

#include <string>

namespace vantorel {

// An annotation. No project stores it and it has no document.
class PROJECTSCHEMA_EXPORT Annotation
{
public:
    static const std::string& GetInternalName();

    Uuid Id;
    vantorel::Displayable Displayable;
};

} // namespace vantorel

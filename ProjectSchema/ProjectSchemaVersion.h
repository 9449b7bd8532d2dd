#pragma once

#include "ProjectSchema/CompatibilityInformation.h"
#include "ProjectSchemaExport.h"

namespace vantorel {

// Version of the schema that this program writes.
PROJECTSCHEMA_EXPORT int GetProjectSchemaVersion();
// Oldest schema version of a program that can read what this program writes.
PROJECTSCHEMA_EXPORT int GetProjectSchemaMinimalReaderVersion();
// Oldest schema version of a program that may write into a project this program wrote, and the oldest
// document version that this program reads.
PROJECTSCHEMA_EXPORT int GetProjectSchemaMinimalCompatibleVersion();
// The three values above, in this order.
PROJECTSCHEMA_EXPORT CompatibilityInformation GetProjectSchemaCompatibilityInformation();

} // namespace vantorel

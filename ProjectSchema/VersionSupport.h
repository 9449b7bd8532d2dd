#pragma once

#include "ProjectSchema/ArchiveFwd.h"
#include "ProjectSchema/CompatibilityInformation.h"
#include "ProjectSchemaExport.h"

namespace vantorel {
namespace io {

// Reading check: throws UnsupportedVersionException when the project needs a newer program or is too old.
PROJECTSCHEMA_EXPORT void EnsureVersionIsSupported(Deserializer const& i_archive,
                                                   CompatibilityInformation const& i_information);
// Writing check: throws UnsupportedVersionException when this program may not write into the project.
PROJECTSCHEMA_EXPORT void EnsureVersionIsSupported(Serializer const& i_archive,
                                                   CompatibilityInformation const& i_information);

// Whether the document being read has the elements of the given schema version; a writer always writes
// the current schema.
PROJECTSCHEMA_EXPORT bool IsFeatureSupported(Deserializer const& i_archive, int i_feature_version);
PROJECTSCHEMA_EXPORT bool IsFeatureSupported(Serializer const& i_archive, int i_feature_version);

} // namespace io
} // namespace vantorel

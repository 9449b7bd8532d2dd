#pragma once

#include "vek/revisions/HashBasedObjectId.h"

#include "VekRevisionsExport.h"

namespace vek {

// The id of the empty revision (no parent, empty index), the parent of every project's first revision.
VEKREVISIONS_EXPORT extern const ProjectRevisionId NullRevisionId;

} // namespace vek

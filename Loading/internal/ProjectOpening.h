#pragma once

#include "LoadingExport.h"

#include <QString>

namespace Loading {

struct Context;

namespace internal {

// Opens the project file read-only with the project store key and fills the context's registry (a new one),
// fragment store, head-revision index and project log, in that order. Throws what the store and the log throw:
// a file that is no project store, a rejected key, a foreign revision format, no valid head.
LOADING_EXPORT void openProject(const QString& path, Context& context);

} // namespace internal
} // namespace Loading

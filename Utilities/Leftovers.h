#pragma once

#include "UtilitiesExport.h"

#include <QString>

namespace Utilities {

// A writer creates a temporary file and locks it in two steps, so a file nobody holds may still be one that a
// live process has just created. A file is a leftover of a dead process only when nobody holds its lock and
// nobody has written it for this long.
constexpr qint64 leftover_minimum_age_seconds = 300;

// Whether path names a regular file whose last write is at least minimumAgeSeconds old (a time in the future
// counts as young).
UTILITIES_EXPORT bool hasLeftoverAge(const QString& path, qint64 minimumAgeSeconds = leftover_minimum_age_seconds);

// Removes the regular file at path when its lock (vek::FileLock) can be taken and it has the leftover age
// (looked at first, so that a young file's writer never finds its lock taken by us); the removal happens while the lock
// is held. True when the file was removed.
UTILITIES_EXPORT bool removeLeftoverFile(const QString& path, qint64 minimumAgeSeconds = leftover_minimum_age_seconds);

} // namespace Utilities

#pragma once

#include "UtilitiesExport.h"

#include <QString>

namespace Utilities {

// For files whose writer may create and lock them in two steps, so that a file nobody holds may still be one
// that a live process has just created: such a file is a leftover of a dead process only when nobody holds its
// lock and nobody has written it for this long.
constexpr qint64 leftover_minimum_age_seconds = 300;

// Whether path names a regular file whose last write is at least minimumAgeSeconds old (a time in the future
// counts as young).
UTILITIES_EXPORT bool hasLeftoverAge(const QString& path, qint64 minimumAgeSeconds = leftover_minimum_age_seconds);

// Removes the regular file at path when its lock (vek::FileLock) can be taken, while holding it: for files that
// their writers create locked (vek::FileLock::CreateExclusive), whose lock is theirs from before the first byte.
// True when the file was removed.
UTILITIES_EXPORT bool removeUnlockedFile(const QString& path);

// As removeUnlockedFile, and only once the file has the leftover age (looked at first, so that a young file's
// writer never finds its lock taken by us).
UTILITIES_EXPORT bool removeLeftoverFile(const QString& path, qint64 minimumAgeSeconds = leftover_minimum_age_seconds);

} // namespace Utilities

#pragma once

#include "UtilitiesExport.h"

#include <QString>

#include <sys/stat.h>
#include <sys/types.h>

namespace Utilities {

// Whether two looks at the file system saw one file: the same device and inode, whatever its name.
UTILITIES_EXPORT bool isSameFile(const struct stat& first, const struct stat& second);
// Whether they saw one file as it was: also the same size and modification time, which a write in place changes
// while the inode stays.
UTILITIES_EXPORT bool isSameFileAsItWas(const struct stat& first, const struct stat& second);

// Whether the entry at path is the file that the descriptor holds (a link at path is not followed).
UTILITIES_EXPORT bool isEntryOf(const QString& path, int descriptor);

// Whether this user (by the file-system ids of the calling thread) may remove the entry at path from its folder: the
// folder may be written and, where its sticky bit is set, the user owns the entry or the folder, or is root.
UTILITIES_EXPORT bool mayRemoveEntry(const QString& path);

// The user id that the calling thread's file access is checked with (its file-system user id).
UTILITIES_EXPORT uid_t fileSystemUser();

// The name of the user with that id, where the system knows one; else the id.
UTILITIES_EXPORT QString userName(uid_t user);

} // namespace Utilities

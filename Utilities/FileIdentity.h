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

// Who can take the entry at path out of its folder (remove or rename it), as advice that this user can follow names
// them; asked with the file-system ids of the calling thread.
struct EntryRemover
{
    enum class Who
    {
        // This user: the folder may be written and, where its sticky bit is set, the user owns the entry or the folder,
        // or is root; also where nothing is at path.
        ThisUser,
        // The entry's owner (user): a folder whose sticky bit keeps this user, who may write it, from others' entries.
        EntryOwner,
        // Whoever may write the folder, which this user may not: its owner (user).
        FolderOwner,
        // This user, once the folder, which is the user's own, is made writable.
        ThisUserOnceTheFolderIsWritable,
    };
    Who who = Who::ThisUser;
    uid_t user = 0;
};
UTILITIES_EXPORT EntryRemover whoMayRemoveEntry(const QString& path);

// The user id that the calling thread's file access is checked with (its file-system user id).
UTILITIES_EXPORT uid_t fileSystemUser();

} // namespace Utilities

#pragma once

#include "UtilitiesExport.h"

#include <QString>

#include <functional>

#include <sys/types.h>

namespace Utilities {

// Renames from onto to, replacing a file there in one step; 0 on success, else the errno value.
using RenameFunction = std::function<int(const QString& from, const QString& to)>;
UTILITIES_EXPORT int renameFile(const QString& from, const QString& to);
// Asked right before a plain rename stands in for a flag the file system lacks: 0 lets it go on, else the errno value
// that the rename then ends with, nothing renamed.
using RenameCheckFunction = std::function<int()>;
// Renames from onto to with renameat2's flags (RENAME_EXCHANGE, RENAME_NOREPLACE; 0 for none); where the file system
// offers no such flag (EINVAL, ENOSYS, EOPNOTSUPP: exFAT through FUSE, some shares), a plain rename over to, logged,
// once beforePlainRename (when given) lets it. 0 on success, else the errno value.
UTILITIES_EXPORT int renameWithFlags(const QString& from, const QString& to, unsigned flags,
                                     const RenameCheckFunction& beforePlainRename = {});

// Flushes the entries of a folder to disk, so that a rename in it outlives a power loss; 0 or the errno value.
using SyncFolderFunction = std::function<int(const QString& folder)>;
UTILITIES_EXPORT int syncFolder(const QString& folder);

// Asked between the chunks of a copy: true stops it.
using CanceledFunction = std::function<bool()>;

// Copies the content of source into the open, empty file descriptor and flushes it to disk; false with the cause in
// the user's language in error, naming source or destinationName and the system's reason. What is no regular file at
// source (a pipe) is refused without waiting on it. A copy that canceled stops ends false with no error.
UTILITIES_EXPORT bool copyInto(const QString& source, int descriptor, const QString& destinationName, QString& error,
                               const CanceledFunction& canceled = {});
// The same from an open source, read from its start into the destination's start whatever their offsets: the very file
// that was opened, not what its name leads to now.
UTILITIES_EXPORT bool copyInto(int source, const QString& sourceName, int descriptor, const QString& destinationName,
                               QString& error, const CanceledFunction& canceled = {});
// Copies the bytes of the open source from offset from up to offset to (its end where to is negative) into the same
// offsets of the open descriptor, neither file's offset used nor moved, and does not flush them; false with the cause
// in the user's language in error, naming sourceName or destinationName and the system's reason, or with no error
// where canceled stopped it.
UTILITIES_EXPORT bool copyRange(int source, const QString& sourceName, int descriptor, const QString& destinationName,
                                off_t from, off_t to, QString& error, const CanceledFunction& canceled = {});

// Gives the open file the owner and group where this user may (root both), or else the group alone (a member of the
// group may); 0 when the file has them or got the group, else the errno value of the refusal.
UTILITIES_EXPORT int giveOwnerAndGroup(int descriptor, uid_t owner, gid_t group);

// Puts source in the place of target so that target always names either the old file or the complete new one:
// source takes the permission bits of the target it replaces (where the file system keeps any: its refusal passes),
// is flushed to disk and renamed over target, and then the target's folder is flushed. Across file systems, where no
// rename can reach, source is copied into a hidden file beside target, flushed, and that is renamed over target. On
// failure (false, with the cause in the user's language in error, naming target) target is as it was and source still
// exists; no file is ever removed before its replacement is in place. renameTried, when given, tells whether a rename
// onto target was attempted.
UTILITIES_EXPORT bool replaceFile(const QString& source, const QString& target, QString& error,
                                  const RenameFunction& rename = &renameFile,
                                  const SyncFolderFunction& syncTargetFolder = &syncFolder,
                                  bool* renameTried = nullptr);

} // namespace Utilities

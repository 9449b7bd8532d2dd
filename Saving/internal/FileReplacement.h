#pragma once

#include "SavingExport.h"

#include <QString>

#include <functional>

namespace Saving {
namespace internal {

// A new hidden project file name: ".%1.vantorel" with a new uuid.
SAVING_EXPORT QString createHiddenProjectFileName();

// Renames from onto to, replacing a file there in one step; 0 on success, else the errno value.
using RenameFunction = std::function<int(const QString& from, const QString& to)>;
SAVING_EXPORT int renameFile(const QString& from, const QString& to);

// Puts source in the place of target so that target always names either the old file or the complete new one:
// source is flushed to disk and renamed over target. Across file systems, where no rename can reach, source is
// copied into a hidden file beside target, flushed, and that is renamed over target. On failure (false, with
// the reason in error) target is as it was and source still exists; no file is ever removed before its
// replacement is in place.
SAVING_EXPORT bool replaceFile(const QString& source, const QString& target, QString& error,
                               const RenameFunction& rename = &renameFile);

} // namespace internal
} // namespace Saving

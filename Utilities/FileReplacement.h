#pragma once

#include "UtilitiesExport.h"

#include <QString>

#include <functional>

namespace Utilities {

// Renames from onto to, replacing a file there in one step; 0 on success, else the errno value.
using RenameFunction = std::function<int(const QString& from, const QString& to)>;
UTILITIES_EXPORT int renameFile(const QString& from, const QString& to);

// Puts source in the place of target so that target always names either the old file or the complete new one:
// source is flushed to disk and renamed over target. Across file systems, where no rename can reach, source is
// copied into a hidden file beside target (a dot, a new uuid and target's suffix), flushed, and that is renamed
// over target. On failure (false, with the reason in error) target is as it was and source still exists; no file
// is ever removed before its replacement is in place.
UTILITIES_EXPORT bool replaceFile(const QString& source, const QString& target, QString& error,
                                  const RenameFunction& rename = &renameFile);

} // namespace Utilities

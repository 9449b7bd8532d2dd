#pragma once

#include "SavingExport.h"

#include <QString>
#include <QStringList>

namespace Saving {
namespace internal {

// Removes what interrupted saves left in folder: hidden copies (".<uuid>.vantorel"), their journals (the same
// name with "-journal") and the project store's temporary fragment files ("." and 64 hexadecimal digits). Only
// files of exactly these name shapes, and only those whose lock can be taken and that nobody wrote for a few
// minutes (Utilities::removeLeftoverFile): a save still running, in this process or another, holds the lock on
// its copy and temporary files, and a file it has just created but not yet locked is young. The paths in keep are never
// touched. Logs every removal at info level.
SAVING_EXPORT void removeSaveLeftovers(const QString& folder, const QStringList& keep);

} // namespace internal
} // namespace Saving

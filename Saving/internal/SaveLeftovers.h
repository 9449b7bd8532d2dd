#pragma once

#include "SavingExport.h"

#include <QString>
#include <QStringList>

namespace Saving {
namespace internal {

// Removes what interrupted saves left in folder: the folders of saves (".<uuid>.saving", SaveFolder) with
// everything in them, and, as older saves and other writers of project stores left them beside the target, hidden
// copies (".<uuid>.vantorel"), their journals (the same name with "-journal") and the project store's temporary
// fragment files ("." and 64 hexadecimal digits). Only entries of exactly these name shapes, and every one of them
// whose lock can be taken, however young: a save holds the lock on its folder, copy and temporary files from their
// creation to their end (vek::FileLock), so a lock that can be taken is one whose save has died, in this process or
// another. A journal goes with its copy; a save's folder only when it is this user's. The paths in keep are never
// touched. Logs every removal at info level.
SAVING_EXPORT void removeSaveLeftovers(const QString& folder, const QStringList& keep);

} // namespace internal
} // namespace Saving

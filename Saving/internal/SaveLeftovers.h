#pragma once

#include "SavingExport.h"

#include <QString>
#include <QStringList>

namespace Saving {
namespace internal {

// Removes what interrupted saves and openings left in folder: their private folders (".<uuid>.saving" and
// ".<uuid>.opening", Utilities::PrivateFolder) with everything in them, and, as older saves and other writers of
// project stores left them beside the target, hidden copies (".<uuid>.vantorel"), their journals (the same name with
// "-journal") and the project store's temporary fragment files ("." and 64 hexadecimal digits). Only entries of
// exactly these name shapes, and every one of them whose lock can be taken, however young: a save or an opening holds
// the lock on its folder, copy and temporary files from their creation to their end (vek::FileLock), so a lock that
// can be taken is one whose process has died, this one or another. A journal goes with its copy; a private folder
// only when it is this user's. The paths in keep are never touched. Logs every removal at info level.
SAVING_EXPORT void removeSaveLeftovers(const QString& folder, const QStringList& keep);

} // namespace internal
} // namespace Saving

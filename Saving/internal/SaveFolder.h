#pragma once

#include "SavingExport.h"

#include "VekUtility/FileLock.h"

#include <QString>

namespace Saving {
namespace internal {

// The folder of one save beside its target, the saving user's alone (0700, made exclusively under a new name,
// locked from its creation; a setgid bit that it took from the target's folder stays, so that what is made in it
// belongs to that folder's group): the hidden copy of the project file, its journal and the store's temporary
// fragment files live there, out of reach of other users of the target's folder, and the copy is renamed from there
// over the target. They are reached through the folder's descriptor (filePath), so that whatever is put at the
// folder's name later never receives them. The folder goes with everything in it when the object does; a save that
// dies leaves it unlocked, for the next save's clean-up (removeSaveLeftovers).
//
// Threads: one object is used by one thread at a time.
class SAVING_EXPORT SaveFolder
{
public:
    // Makes the folder name in folder; not valid on failure, with the errno value in error().
    SaveFolder(const QString& folder, const QString& name);
    ~SaveFolder();
    SaveFolder(const SaveFolder&) = delete;
    SaveFolder& operator=(const SaveFolder&) = delete;

    bool isValid() const { return m_lock.IsHeld(); }
    int error() const { return m_error; }
    const QString& path() const { return m_path; }
    // The path of name inside the folder, resolved through the held descriptor ("/proc/self/fd/<n>/name") where
    // the system offers that, by the folder's name otherwise.
    QString filePath(const QString& name) const;
    // The folder's own descriptor, for calls relative to it; -1 when not valid.
    int descriptor() const { return m_lock.GetDescriptor(); }

private:
    QString m_path;
    // The folder as its descriptor reaches it; empty where /proc does not.
    QString m_heldPath;
    vek::FileLock m_lock;
    int m_error = 0;
};

// A new name of a save's folder: ".%1.saving" with a new uuid.
SAVING_EXPORT QString createSaveFolderName();

// Whether name has the shape of createSaveFolderName's names.
SAVING_EXPORT bool isSaveFolderName(const QString& name);

// Removes the entries of the folder that the lock holds (TryLockFolder or CreateExclusiveFolder), links and files
// alike, none followed, and then the folder while it is still the one held. True when the folder is gone.
SAVING_EXPORT bool removeLockedFolder(const QString& path, const vek::FileLock& lock);

} // namespace internal
} // namespace Saving

#pragma once

#include "UtilitiesExport.h"

#include "VekUtility/FileLock.h"

#include <QString>

#include <functional>

namespace Utilities {

// A folder of one save or one opening beside a planning, the user's alone (0700, made exclusively under a new name,
// locked from its creation; a setgid bit that it took from the planning's folder stays, so that what is made in it
// belongs to that folder's group): copies of the planning, their journals and the store's temporary fragment files
// live there, out of reach of other users of the planning's folder, and a copy is exchanged from there with the
// planning. They are reached through the folder's descriptor (filePath), so that whatever is put at the folder's name
// later never receives them. The folder goes with everything in it when the object does; a process that dies leaves
// it unlocked, for the next save's or opening's clean-up (removeLeftoverPrivateFolder).
//
// Threads: one object is used by one thread at a time.
class UTILITIES_EXPORT PrivateFolder
{
public:
    // What a folder is for, which its name tells.
    enum class Purpose
    {
        Saving,
        Opening,
    };

    // Makes the folder name in folder; not valid on failure, with the errno value in error().
    PrivateFolder(const QString& folder, const QString& name);
    ~PrivateFolder();
    PrivateFolder(const PrivateFolder&) = delete;
    PrivateFolder& operator=(const PrivateFolder&) = delete;

    bool isValid() const { return m_lock.IsHeld(); }
    int error() const { return m_error; }
    const QString& path() const { return m_path; }
    // The path of name inside the folder, resolved through the held descriptor ("/proc/self/fd/<n>/name") where
    // the system offers that, by the folder's name otherwise.
    QString filePath(const QString& name) const;
    // The folder's own descriptor, for calls relative to it; -1 when not valid.
    int descriptor() const { return m_lock.GetDescriptor(); }

    // Leaves the folder and what it holds for good, under a name of its own (".%1.kept", now path()) that no clean-up
    // of leftovers takes: where it holds a file that is not this program's own, which must not be lost. 0, or the
    // errno value where it cannot be renamed so (it then stays at its name, which the next clean-up of leftovers
    // takes). Either way this object no longer holds or removes it; EINVAL where it was not valid. The rename is
    // renameat2 with RENAME_NOREPLACE unless one is given (tests).
    int keep(const std::function<int(const QString& from, const QString& to)>& rename = {});

    // A new name of a folder: ".%1.saving" or ".%1.opening" with a new uuid.
    static QString createName(Purpose purpose);
    // Whether name has the shape of createName's names, of either purpose.
    static bool isName(const QString& name);

private:
    QString m_path;
    // The folder as its descriptor reaches it; empty where /proc does not.
    QString m_heldPath;
    vek::FileLock m_lock;
    int m_error = 0;
};

// Removes the entries of the folder that the lock holds (TryLockFolder or CreateExclusiveFolder), links and files
// alike, none followed, and then the folder while it is still the one held. True when the folder is gone.
UTILITIES_EXPORT bool removeLockedFolder(const QString& path, const vek::FileLock& lock);

// Removes the private folder at path that a save or an opening which died left: only a folder (no link) of this
// user's whose lock can be taken, with everything in it; another user's is theirs to clean up. True when it was
// removed, which is logged at info level.
UTILITIES_EXPORT bool removeLeftoverPrivateFolder(const QString& path);

} // namespace Utilities

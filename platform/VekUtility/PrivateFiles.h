#pragma once

#include "VekUtilityExport.h"

#include <string>

namespace vek {

// The program's own folders and files belong to its user alone: a folder it creates is 0700 and a file it writes
// 0600, whatever the umask, and an existing one that grants its group or others anything loses those bits (its
// owner's bits stay). A symbolic link is never narrowed, nor followed to narrow or write what it points at, and
// what belongs to another user is never narrowed: another local user who can plant a link or a folder on the
// program's paths must not redirect its writes.
// Threads: any thread.
class VEKUTILITY_EXPORT PrivateFiles
{
public:
    // Creates the folder and every missing folder above it, each 0700. The folders from i_ownFrom down to i_path
    // are the program's own: each must be a folder of this user and no link, and each is narrowed. i_ownFrom is
    // i_path or a folder above it; an empty or unrelated one makes i_path alone the program's own. Folders above
    // are the user's: they are followed as they are. False when i_path is no folder the program may use in the end,
    // with errno set (ELOOP for a link, EPERM for another user's folder, ENOTDIR for no folder, or the system's
    // error) and o_refused, when given, naming the folder that failed.
    static bool MakeFolder(const std::string& i_path, const std::string& i_ownFrom = std::string(),
                           std::string* o_refused = nullptr);

    // Says in a line why MakeFolder refused the folder with the error code, for a log.
    static std::string Describe(const std::string& i_folder, int i_error);

    // Narrows an existing file or folder of this user; true when nothing needed narrowing (a missing path, a link,
    // another user's entry, a device).
    static bool Narrow(const std::string& i_path);

    // Narrows the folder and everything below it, without following links; false when some entry could not be
    // narrowed (the walk goes on).
    static bool NarrowTree(const std::string& i_root);

    // A file this program is writing: its owner may read and write it, nobody else anything. What is no regular
    // file (a device such as /dev/null given as the path) is left as it is; another user's file is refused (EPERM).
    static bool Restrict(int i_descriptor);

    // Opens the file with the flags (O_CREAT, O_NOFOLLOW and O_CLOEXEC are added; add O_EXCL for a file that must
    // be new) and restricts it: a new file never exists with wider rights, and a link at the path is not followed
    // (ELOOP). The descriptor, or -1 with errno set.
    static int OpenFile(const std::string& i_path, int i_flags);
};

} // namespace vek

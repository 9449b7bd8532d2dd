#pragma once

#include "VekUtilityExport.h"

#include <string>

namespace vek {

// The program's own folders and files belong to its user alone: a folder it creates is 0700 and a file it writes
// 0600, whatever the umask, and an existing one that grants its group or others anything loses those bits (its
// owner's bits stay). A symbolic link is never narrowed, nor followed to narrow what it points at.
// Threads: any thread.
class VEKUTILITY_EXPORT PrivateFiles
{
public:
    // Creates the folder and every missing folder above it, each 0700, and narrows the existing folders from
    // i_narrowFrom down to i_path; i_narrowFrom is i_path or a folder above it, an empty or unrelated one narrows
    // i_path alone. False, with errno set, when i_path is no folder in the end; a folder that cannot be narrowed
    // (another user's) is still used.
    static bool MakeFolder(const std::string& i_path, const std::string& i_narrowFrom = std::string());

    // Narrows an existing file or folder; true when nothing needed narrowing (a missing path, a link).
    static bool Narrow(const std::string& i_path);

    // Narrows the folder and everything below it, without following links; false when some entry could not be
    // narrowed (the walk goes on).
    static bool NarrowTree(const std::string& i_root);

    // A file this program is writing: its owner may read and write it, nobody else anything. What is no regular
    // file (a device such as /dev/null given as the path) is left as it is.
    static bool Restrict(int i_descriptor);

    // Opens the file with the flags (O_CREAT is added, O_CLOEXEC too) and restricts it: a new file never exists
    // with wider rights. The descriptor, or -1 with errno set.
    static int OpenFile(const std::string& i_path, int i_flags);
};

} // namespace vek

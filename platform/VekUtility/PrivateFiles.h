#pragma once

#include "VekUtilityExport.h"

#include <string>
#include <vector>

namespace vek {

// The program's own folders and files belong to its user alone: a folder it creates is 0700 and a file it writes
// 0600, whatever the umask, and an existing one that grants its group or others anything loses those bits (its
// owner's bits stay). Another local user who can plant a link, a file or a folder on the program's paths must not
// redirect its writes nor choose what it reads: an entry there is used only when it is this user's and no link, or
// a link of this user's that leads to an entry of this user's of the kind expected (a folder, a regular file),
// judged through what was opened. Such a link is the user's own choice (as dotfile managers make them), and no
// other user can make one. What belongs to another user is never narrowed, followed, read nor written through.
// Threads: any thread.
class VEKUTILITY_EXPORT PrivateFiles
{
public:
    // MakeFolder's error for a link of this user's that leads to a folder of another user: no error of the system's.
    static constexpr int LinkToAnotherUsersFolder = -1;

    // Creates the folder and every missing folder above it, each 0700. The folders from i_ownFrom down to i_path
    // are the program's own: each must be a folder of this user's, or a link of this user's to one (followed), and
    // each is narrowed. i_ownFrom is i_path or a folder above it; an empty or unrelated one makes i_path alone the
    // program's own. Folders above are the user's: they are followed as they are. False when i_path is no folder
    // the program may use in the end, with errno set (ELOOP for a link of another user's, EPERM for another user's
    // folder, LinkToAnotherUsersFolder, ENOTDIR for no folder, or the system's error) and o_refused, when given,
    // naming the folder that failed.
    static bool MakeFolder(const std::string& i_path, const std::string& i_ownFrom = std::string(),
                           std::string* o_refused = nullptr);

    // Says in a line why MakeFolder refused the folder with the error code, for a log.
    static std::string Describe(const std::string& i_folder, int i_error);

    // Narrows an existing file or folder of this user; true when nothing needed narrowing (a missing path, a link,
    // another user's entry, a device).
    static bool Narrow(const std::string& i_path);

    // Narrows the folder and everything below it, without following links (but for the folder itself, judged as
    // MakeFolder judges it). What another user has there (a link, a file, a folder with all it holds), left by a
    // run whose folders were open to everybody, is removed, never followed, with a line for the caller's log in
    // o_removed. False when some entry could not be narrowed or removed (the walk goes on).
    static bool NarrowTree(const std::string& i_root, std::vector<std::string>* o_removed = nullptr);

    // The program's own files, read and written whole. The file's folder must be this user's (EPERM), since what
    // may not be used in it is removed: another user's file, link or other entry at the name, or a link of this
    // user's that leads to no regular file of this user's, is never read, followed nor written through, but removed,
    // with a line for the caller's log in o_removed. A folder at the name is left as it is and fails the call
    // (EISDIR).

    // Reads the file. False with errno set: ENOENT when no file of the program's is there (also after a removal).
    static bool ReadFile(const std::string& i_path, std::string& o_bytes, std::string* o_removed = nullptr);

    // Replaces the file, or makes it: the bytes go into a new file beside it, made exclusively (0600, named after it
    // with a dot and six random letters or digits), written, synced and then renamed over the name. A link of this
    // user's to a regular file of this user's has that file replaced so. False with errno set when a write, the sync
    // or the rename fails: the old file is as it was, and the new one removed.
    static bool ReplaceFile(const std::string& i_path, const std::string& i_bytes, std::string* o_removed = nullptr);

    // A file this program is writing: its owner may read and write it, nobody else anything. What is no regular
    // file (a device such as /dev/null given as the path) is left as it is; another user's file is refused (EPERM).
    static bool Restrict(int i_descriptor);

    // Opens the file with the flags (O_CREAT, O_NOFOLLOW and O_CLOEXEC are added; add O_EXCL for a file that must
    // be new) and restricts it: a new file never exists with wider rights, and a link at the path is not followed
    // (ELOOP). The descriptor, or -1 with errno set.
    static int OpenFile(const std::string& i_path, int i_flags);
};

} // namespace vek

#pragma once

#include <filesystem>
#include <map>
#include <ostream>
#include <string>
#include <vector>

#include <sys/types.h>

namespace TestSupport {

// Sets the process's umask for its life (a test of the modes of what the program creates) and restores the old one.
// Threads: the umask is the whole process's; no other thread should create files meanwhile.
class ScopedUmask
{
public:
    explicit ScopedUmask(mode_t mask);
    ~ScopedUmask();

    ScopedUmask(const ScopedUmask&) = delete;
    ScopedUmask& operator=(const ScopedUmask&) = delete;

private:
    mode_t m_previous;
};

// The permission bits of the path itself (a link is not followed), -1 when it does not exist.
int modeOf(const std::filesystem::path& path);

// Sets the permission bits of a fixture's file or folder, whatever the umask.
void setModeOf(const std::filesystem::path& path, int mode);

// The other users of the tests, none of them this process's user: colleagues sharing its folders.
enum class Colleague
{
    First,
    Second,
};

// Gives the path to a user and a group that are not this process's, as if another user had made it: a link itself,
// not what it leads to. Only root may give a file away; false elsewhere.
bool giveToAnotherUser(const std::filesystem::path& path, Colleague colleague = Colleague::First);
// The user and group ids that giveToAnotherUser gives paths to: a process of another user runs as them. A colleague's
// group id is never their user id, so that a name looked up by the wrong one shows.
uid_t anotherUserId(Colleague colleague = Colleague::First);
gid_t anotherGroupId(Colleague colleague = Colleague::First);
// The name that user goes by where the system knows one, else the id: as the program names an owner.
std::string anotherUserName(Colleague colleague = Colleague::First);

// File access of the calling thread checked as that other user's while it lives (its file-system ids), as a colleague's
// program would be checked; the process's supplementary groups still count. Root only: elsewhere isActing() is false.
// Threads: the ids are the calling thread's alone.
class ActingAsAnotherUser
{
public:
    explicit ActingAsAnotherUser(Colleague colleague = Colleague::First);
    ~ActingAsAnotherUser();
    ActingAsAnotherUser(const ActingAsAnotherUser&) = delete;
    ActingAsAnotherUser& operator=(const ActingAsAnotherUser&) = delete;

    bool isActing() const;

private:
    Colleague m_colleague;
    int m_group;
    int m_user;
};

// The cases of a table that need root (giveToAnotherUser): run by another user, they are passed over while the
// others run, and the test ends skipped with their names.
class RootOnlyCases
{
public:
    // Whether the case runs here; one that needs root and cannot have it is noted.
    bool mayRun(const std::string& name, bool needsRoot);
    // Empty when every case ran; else the skip's reason, naming the cases passed over.
    std::string passedOver() const;

private:
    std::vector<std::string> m_passedOver;
};

// What may stand at the name of one of the program's files, left by a run whose folder was open to everybody: the
// plants of a table that checks that only the user's own link to the user's own file is used.
enum class FilePlant
{
    OwnLinkToOwnFile,
    AnotherUsersLinkToOwnFile,
    OwnLinkToAnotherUsersFile,
    AnotherUsersFile,
    AnotherUsersFolder,
};
// Every plant but the user's own link to the user's own file gives something to another user: root only.
bool plantNeedsRoot(FilePlant plant);
// Plants it at the name: a link to the target (a file of the test's, given to another user for
// OwnLinkToAnotherUsersFile), or a file that holds the bytes, or a folder. False when it cannot be made so.
bool plantAt(const std::filesystem::path& name, FilePlant plant, const std::filesystem::path& target,
             const std::string& bytes);

// What shows that the program left an entry alone: its kind, owner, mode, inode and modification time, and its
// content (a file's bytes, a link's target, a folder's entry names). A link is not followed.
struct EntryState
{
    // "missing", "file", "link", "folder" or "other".
    std::string kind;
    unsigned long long inode = 0;
    unsigned long long owner = 0;
    int mode = -1;
    long long modifiedNs = 0;
    std::string content;

    bool operator==(const EntryState& other) const;
    bool operator!=(const EntryState& other) const { return !(*this == other); }
};
EntryState stateOf(const std::filesystem::path& path);
std::ostream& operator<<(std::ostream& out, const EntryState& state);
// The state of every entry of the tree by its path, the root included and links not followed.
std::map<std::string, EntryState> statesOf(const std::filesystem::path& root);

// Every entry of the tree, the root included and links not followed, as "<octal mode> <path>" in the walk's order:
// a failure message that shows what a run left.
std::vector<std::string> listModes(const std::filesystem::path& root);

// The entries of listModes whose mode grants the group or others anything (links themselves excepted).
std::vector<std::string> openToOthers(const std::filesystem::path& root);

} // namespace TestSupport

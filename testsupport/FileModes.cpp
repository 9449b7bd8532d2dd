/*
 * Builds file trees with chosen modes and owners and records what is in them, so that a test can
 * compare the state before and after a run. Modes and states are read with lstat, so a link is
 * described itself. The other users are ids at fixed distances from the process's real ids:
 * giveToAnotherUser hands paths to them, plantAt builds on it, and ActingAsAnotherUser takes on
 * the same ids for file access. Handing a path over needs root as the effective user.
 */
#include "testsupport/FileModes.h"

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <sstream>
#include <system_error>
#include <tuple>

#include <pwd.h>
#include <sys/fsuid.h>
#include <sys/stat.h>
#include <unistd.h>

namespace TestSupport {

namespace {

// Four octal digits with leading zeros: mode 0644 of a/b gives "0644 a/b", and a set-user-id 04755
// still fits.
std::string lineOf(int mode, const std::filesystem::path& path)
{
    char octal[16];
    std::snprintf(octal, sizeof(octal), "%04o", static_cast<unsigned>(mode));
    return std::string(octal) + ' ' + path.string();
}

// The root is visited on its own because the iterator yields only what lies below it. An entry
// that lstat cannot read is left out, and an iteration error ends the walk with the lines so far.
template <typename Take> std::vector<std::string> walk(const std::filesystem::path& root, Take take)
{
    std::vector<std::string> lines;
    auto visit = [&lines, &take](const std::filesystem::path& path) {
        struct stat status
        {
        };
        if (::lstat(path.c_str(), &status) == 0 && take(status))
            lines.push_back(lineOf(static_cast<int>(status.st_mode & 07777), path));
    };
    visit(root);
    std::error_code error;
    for (auto entry = std::filesystem::recursive_directory_iterator(root, error);
         !error && entry != std::filesystem::recursive_directory_iterator(); entry.increment(error))
        visit(entry->path());
    return lines;
}

} // namespace

ScopedUmask::ScopedUmask(mode_t mask) : m_previous(::umask(mask)) {}

ScopedUmask::~ScopedUmask()
{
    ::umask(m_previous);
}

int modeOf(const std::filesystem::path& path)
{
    struct stat status
    {
    };
    return ::lstat(path.c_str(), &status) == 0 ? static_cast<int>(status.st_mode & 07777) : -1;
}

void setModeOf(const std::filesystem::path& path, int mode)
{
    ::chmod(path.c_str(), static_cast<mode_t>(mode));
}

bool giveToAnotherUser(const std::filesystem::path& path, Colleague colleague)
{
    return ::geteuid() == 0 && ::lchown(path.c_str(), anotherUserId(colleague), anotherGroupId(colleague)) == 0;
}

uid_t anotherUserId(Colleague colleague)
{
    // The real id is the base, and ActingAsAnotherUser leaves it alone, so the answer stays the
    // same while one is alive. Under root the first colleague is 4242 and the second 4444, with
    // groups 4343 and 4545.
    return ::getuid() + (colleague == Colleague::First ? 4242 : 4444);
}

gid_t anotherGroupId(Colleague colleague)
{
    return ::getgid() + (colleague == Colleague::First ? 4343 : 4545);
}

std::string anotherUserName(Colleague colleague)
{
    const passwd* entry = ::getpwuid(anotherUserId(colleague));
    // getpwuid may reuse its storage, so the name is copied. Without an account, or with an empty
    // name, root's first colleague is "4242".
    return entry && entry->pw_name && *entry->pw_name ? std::string(entry->pw_name)
                                                      : std::to_string(anotherUserId(colleague));
}

bool RootOnlyCases::mayRun(const std::string& name, bool needsRoot)
{
    if (!needsRoot || ::geteuid() == 0)
        return true;
    m_passedOver.push_back(name);
    return false;
}

std::string RootOnlyCases::passedOver() const
{
    std::string reason;
    for (const std::string& name : m_passedOver)
        reason += (reason.empty() ? "needs root to give a folder to another user (chown); passed over: \"" : ", \"") +
                  name + '"';
    return reason;
}

bool EntryState::operator==(const EntryState& other) const
{
    return std::tie(kind, inode, owner, mode, modifiedNs, content) ==
           std::tie(other.kind, other.inode, other.owner, other.mode, other.modifiedNs, other.content);
}

bool plantNeedsRoot(FilePlant plant)
{
    return plant != FilePlant::OwnLinkToOwnFile;
}

bool plantAt(const std::filesystem::path& name, FilePlant plant, const std::filesystem::path& target,
             const std::string& bytes)
{
    std::error_code error;
    switch (plant) {
    case FilePlant::AnotherUsersFile:
        // The stream lives until the end of the statement, so bytes still in its buffer are
        // written through the open file after the change of owner.
        return static_cast<bool>(std::ofstream(name, std::ios::binary) << bytes) && giveToAnotherUser(name);
    case FilePlant::AnotherUsersFolder:
        // create_directories is true only when it made a folder, so one already there counts as a
        // failure.
        return std::filesystem::create_directories(name, error) && giveToAnotherUser(name);
    case FilePlant::OwnLinkToOwnFile:
    case FilePlant::AnotherUsersLinkToOwnFile:
    case FilePlant::OwnLinkToAnotherUsersFile:
        std::filesystem::create_symlink(target, name, error);
        if (error)
            return false;
        if (plant == FilePlant::AnotherUsersLinkToOwnFile)
            return giveToAnotherUser(name);
        // OwnLinkToOwnFile is finished here without root; the other plant left keeps the link and
        // gives its target away.
        return plant != FilePlant::OwnLinkToAnotherUsersFile || giveToAnotherUser(target);
    }
    return false;
}

EntryState stateOf(const std::filesystem::path& path)
{
    EntryState state;
    struct stat status
    {
    };
    if (::lstat(path.c_str(), &status) != 0) {
        state.kind = "missing";
        return state;
    }
    state.inode = status.st_ino;
    state.owner = status.st_uid;
    state.mode = static_cast<int>(status.st_mode & 07777);
    // Seconds and nanoseconds become one number: 5 s and 7 ns give 5000000007, so two writes
    // within one second can differ.
    state.modifiedNs = static_cast<long long>(status.st_mtim.tv_sec) * 1000000000LL + status.st_mtim.tv_nsec;
    std::error_code error;
    if (S_ISLNK(status.st_mode)) {
        state.kind = "link";
        state.content = std::filesystem::read_symlink(path, error).string();
    } else if (S_ISREG(status.st_mode)) {
        state.kind = "file";
        std::ifstream file(path, std::ios::binary);
        state.content.assign(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
    } else if (S_ISDIR(status.st_mode)) {
        state.kind = "folder";
        std::vector<std::string> names;
        for (std::filesystem::directory_iterator entry(path, error), end; !error && entry != end;
             entry.increment(error))
            names.push_back(entry->path().filename().string());
        // The order of a directory's entries is unspecified; sorting keeps two states of an
        // unchanged folder equal.
        std::sort(names.begin(), names.end());
        for (const std::string& name : names)
            state.content += name + '\n';
    } else {
        state.kind = "other";
    }
    return state;
}

std::ostream& operator<<(std::ostream& out, const EntryState& state)
{
    // A stream of its own keeps std::oct from sticking to out and turning the later numbers octal.
    std::ostringstream mode;
    mode << std::oct << state.mode;
    return out << state.kind << " inode " << state.inode << " owner " << state.owner << " mode " << mode.str()
               << " modified " << state.modifiedNs << " content \"" << state.content << '"';
}

std::map<std::string, EntryState> statesOf(const std::filesystem::path& root)
{
    std::map<std::string, EntryState> states;
    states.emplace(root.string(), stateOf(root));
    std::error_code error;
    // The walk would go through a link at the root.
    if (std::filesystem::is_symlink(root, error))
        return states;
    for (auto entry = std::filesystem::recursive_directory_iterator(root, error);
         !error && entry != std::filesystem::recursive_directory_iterator(); entry.increment(error))
        states.emplace(entry->path().string(), stateOf(entry->path()));
    return states;
}

std::vector<std::string> listModes(const std::filesystem::path& root)
{
    return walk(root, [](const struct stat&) { return true; });
}

std::vector<std::string> openToOthers(const std::filesystem::path& root)
{
    return walk(root, [](const struct stat& status) {
        // Linux reports links as 0777, which would list them all. 0640 is listed for its group
        // bit, 0700 is not.
        return !S_ISLNK(status.st_mode) && (status.st_mode & (S_IRWXG | S_IRWXO)) != 0;
    });
}

// Each call returns the id in force before it, whether or not it succeeds, and the destructor sets
// that one again. When root's file-system user id becomes another, the kernel also takes away this
// thread's right to bypass file permissions.
ActingAsAnotherUser::ActingAsAnotherUser(Colleague colleague)
    : m_colleague(colleague), m_group(::setfsgid(anotherGroupId(colleague))),
      m_user(::setfsuid(anotherUserId(colleague)))
{
}

ActingAsAnotherUser::~ActingAsAnotherUser()
{
    ::setfsuid(static_cast<uid_t>(m_user));
    ::setfsgid(static_cast<gid_t>(m_group));
}

bool ActingAsAnotherUser::isActing() const
{
    // Asking with an id that cannot be set tells the current one.
    return ::setfsuid(static_cast<uid_t>(-1)) == static_cast<int>(anotherUserId(m_colleague));
}

} // namespace TestSupport

#include "VekUtility/PrivateFiles.h"

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstring>
#include <ctime>
#include <dirent.h>
#include <fcntl.h>
#include <sys/random.h>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>
#include <vector>

namespace vek {

namespace {

constexpr mode_t kGroupAndOthers = S_IRWXG | S_IRWXO;

// The path's components in order, without empty ones: "/a//b/" gives "a", "b".
std::vector<std::string> ComponentsOf(const std::string& i_path)
{
    std::vector<std::string> components;
    std::size_t start = 0;
    while (start < i_path.size()) {
        const std::size_t end = std::min(i_path.find('/', start), i_path.size());
        if (end > start)
            components.emplace_back(i_path, start, end - start);
        start = end + 1;
    }
    return components;
}

std::string Joined(const std::string& i_prefix, const std::string& i_name)
{
    return i_prefix.empty() || i_prefix.back() == '/' ? i_prefix + i_name : i_prefix + '/' + i_name;
}

std::string Normalized(const std::string& i_path)
{
    if (i_path.empty())
        return i_path;
    std::string normalized = i_path.front() == '/' ? "/" : "";
    for (const std::string& component : ComponentsOf(i_path))
        normalized = Joined(normalized, component);
    return normalized;
}

// Whether i_ancestor is i_path or a folder above it, both normalized.
bool Holds(const std::string& i_ancestor, const std::string& i_path)
{
    if (i_ancestor.empty() || i_path.compare(0, i_ancestor.size(), i_ancestor) != 0)
        return false;
    return i_path.size() == i_ancestor.size() || i_ancestor.back() == '/' || i_path[i_ancestor.size()] == '/';
}

class Descriptor
{
public:
    explicit Descriptor(int i_descriptor) : m_descriptor(i_descriptor) {}
    ~Descriptor()
    {
        if (m_descriptor >= 0) {
            const int error = errno;
            ::close(m_descriptor);
            errno = error;
        }
    }
    Descriptor(const Descriptor&) = delete;
    Descriptor& operator=(const Descriptor&) = delete;
    Descriptor& operator=(Descriptor&& io_other) noexcept
    {
        std::swap(m_descriptor, io_other.m_descriptor);
        return *this;
    }
    int Get() const { return m_descriptor; }
    int Release() { return std::exchange(m_descriptor, -1); }

private:
    int m_descriptor;
};

// The mode of what the descriptor names, changed through the descriptor itself: a link swapped in at the path
// meanwhile changes nothing. A descriptor opened only as a path (the owner may not read the entry) goes through
// its name in /proc, which names the same entry.
bool ChangeMode(int i_descriptor, bool i_pathOnly, mode_t i_mode)
{
    if (!i_pathOnly)
        return ::fchmod(i_descriptor, i_mode) == 0;
    const std::string name = "/proc/self/fd/" + std::to_string(i_descriptor);
    return ::chmod(name.c_str(), i_mode) == 0;
}

// Opens an entry without following a link at it: for reading where the owner may, as a path otherwise.
int OpenItself(int i_folder, const char* i_name, int i_flags, bool& o_pathOnly)
{
    o_pathOnly = false;
    int descriptor = ::openat(i_folder, i_name, i_flags | O_RDONLY | O_NOFOLLOW | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
    if (descriptor < 0 && errno == EACCES) {
        o_pathOnly = true;
        descriptor = ::openat(i_folder, i_name, i_flags | O_PATH | O_NOFOLLOW | O_CLOEXEC);
    }
    return descriptor;
}

// The text of the link that the descriptor (opened with O_PATH | O_NOFOLLOW) names; empty with errno set.
std::string TargetOf(int i_link)
{
    std::vector<char> buffer(256);
    for (;;) {
        const ssize_t length = ::readlinkat(i_link, "", buffer.data(), buffer.size());
        if (length < 0)
            return std::string();
        if (static_cast<std::size_t>(length) < buffer.size())
            return std::string(buffer.data(), static_cast<std::size_t>(length));
        if (buffer.size() > PATH_MAX) {
            errno = ENAMETOOLONG;
            return std::string();
        }
        buffer.resize(buffer.size() * 2);
    }
}

// What a link of this user's at the name leads to, opened with the flags (for reading where the owner may, as a
// path otherwise). The link is judged and read through one descriptor, so that another link swapped in meanwhile is
// not the one followed. -1 with errno set: ELOOP for a link of another user's, EAGAIN when the name holds no link
// any more, or the error of opening what it leads to.
int OpenThroughOwnLink(int i_folder, const char* i_name, int i_flags, bool& o_pathOnly)
{
    const Descriptor link(::openat(i_folder, i_name, O_PATH | O_NOFOLLOW | O_CLOEXEC));
    struct stat status
    {
    };
    if (link.Get() < 0 || ::fstat(link.Get(), &status) != 0)
        return -1;
    if (!S_ISLNK(status.st_mode)) {
        errno = EAGAIN;
        return -1;
    }
    if (status.st_uid != ::geteuid()) {
        errno = ELOOP;
        return -1;
    }
    const std::string target = TargetOf(link.Get());
    if (target.empty())
        return -1;
    o_pathOnly = false;
    int descriptor = ::openat(i_folder, target.c_str(), i_flags | O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
    if (descriptor < 0 && errno == EACCES) {
        o_pathOnly = true;
        descriptor = ::openat(i_folder, target.c_str(), i_flags | O_PATH | O_CLOEXEC);
    }
    return descriptor;
}

bool Refuse(std::string* o_refused, const std::string& i_folder, int i_error)
{
    if (o_refused)
        *o_refused = i_folder;
    errno = i_error;
    return false;
}

int RefuseFolder(std::string* o_refused, const std::string& i_folder, int i_error)
{
    Refuse(o_refused, i_folder, i_error);
    return -1;
}

// One of the program's own folders, opened below i_parent: a folder of this user's, or a link of this user's to
// one (followed: the user's own choice, as the folders above); refused otherwise. Narrowed (to 0700 when it was
// just made, whatever the umask left of the owner's bits).
int OpenOwnFolder(int i_parent, const std::string& i_name, const std::string& i_shown, bool i_made,
                  std::string* o_refused)
{
    bool pathOnly = false;
    bool linked = false;
    Descriptor folder(OpenItself(i_parent, i_name.c_str(), O_DIRECTORY, pathOnly));
    if (folder.Get() < 0) {
        const int error = errno;
        struct stat status
        {
        };
        if (::fstatat(i_parent, i_name.c_str(), &status, AT_SYMLINK_NOFOLLOW) != 0 || !S_ISLNK(status.st_mode))
            return RefuseFolder(o_refused, i_shown, error);
        Descriptor followed(OpenThroughOwnLink(i_parent, i_name.c_str(), O_DIRECTORY, pathOnly));
        if (followed.Get() < 0)
            return RefuseFolder(o_refused, i_shown, errno);
        folder = std::move(followed);
        linked = true;
    }
    struct stat status
    {
    };
    if (::fstat(folder.Get(), &status) != 0)
        return RefuseFolder(o_refused, i_shown, errno);
    if (status.st_uid != ::geteuid())
        return RefuseFolder(o_refused, i_shown, linked ? PrivateFiles::LinkToAnotherUsersFolder : EPERM);
    const mode_t wanted = i_made ? S_IRWXU : (status.st_mode & S_IRWXU);
    // A file system without Unix modes refuses the change: the folder is still the user's.
    if ((status.st_mode & 07777) != wanted)
        ChangeMode(folder.Get(), pathOnly, wanted);
    return folder.Release();
}

// A line for the caller's log about an entry that may not be used.
std::string Removal(const std::string& i_path, const char* i_what, int i_error)
{
    const std::string entry = "'" + i_path + "', " + i_what + ",";
    return i_error == 0 ? entry + " was removed" : entry + " cannot be removed: " + std::strerror(i_error);
}

const char* KindOf(const struct stat& i_status)
{
    if (i_status.st_uid != ::geteuid()) {
        if (S_ISLNK(i_status.st_mode))
            return "a symbolic link of another user's";
        if (S_ISDIR(i_status.st_mode))
            return "a folder of another user's";
        return S_ISREG(i_status.st_mode) ? "a file of another user's" : "an entry of another user's";
    }
    return S_ISLNK(i_status.st_mode) ? "a symbolic link that leads to no file of this user's" : "no regular file";
}

bool SameEntry(const struct stat& i_first, const struct stat& i_second)
{
    return i_first.st_dev == i_second.st_dev && i_first.st_ino == i_second.st_ino;
}

// The names in the folder, without "." and "..".
std::vector<std::string> NamesIn(int i_folder)
{
    std::vector<std::string> names;
    const int copy = ::openat(i_folder, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (copy < 0)
        return names;
    DIR* const listing = ::fdopendir(copy);
    if (!listing) {
        ::close(copy);
        return names;
    }
    while (const dirent* entry = ::readdir(listing)) {
        const std::string name = entry->d_name;
        if (name != "." && name != "..")
            names.push_back(name);
    }
    ::closedir(listing);
    return names;
}

// Removes the entry of the folder that was judged so, a folder with everything it holds, never following a link
// nor leaving the file system it is on: whatever stands there now, when it is no longer that entry, stays.
bool RemoveEntry(int i_folder, const std::string& i_name, const struct stat& i_judged, int i_depth = 0)
{
    struct stat status
    {
    };
    if (::fstatat(i_folder, i_name.c_str(), &status, AT_SYMLINK_NOFOLLOW) != 0)
        return false;
    if (!SameEntry(status, i_judged)) {
        errno = EAGAIN;
        return false;
    }
    if (!S_ISDIR(status.st_mode))
        return ::unlinkat(i_folder, i_name.c_str(), 0) == 0;
    constexpr int deepest = 64;
    if (i_depth >= deepest) {
        errno = ELOOP;
        return false;
    }
    const Descriptor inside(
        ::openat(i_folder, i_name.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC | O_NONBLOCK));
    struct stat opened
    {
    };
    if (inside.Get() < 0 || ::fstat(inside.Get(), &opened) != 0)
        return false;
    if (!SameEntry(opened, i_judged)) {
        errno = EAGAIN;
        return false;
    }
    for (const std::string& name : NamesIn(inside.Get())) {
        struct stat held
        {
        };
        if (::fstatat(inside.Get(), name.c_str(), &held, AT_SYMLINK_NOFOLLOW) != 0 || held.st_dev != opened.st_dev)
            continue;
        RemoveEntry(inside.Get(), name, held, i_depth + 1);
    }
    return ::unlinkat(i_folder, i_name.c_str(), AT_REMOVEDIR) == 0;
}

// Narrows what the folder holds and removes what another user has there, without following links.
bool NarrowContents(int i_folder, const std::string& i_shown, std::vector<std::string>* o_removed, int i_depth)
{
    bool narrowed = true;
    for (const std::string& name : NamesIn(i_folder)) {
        const std::string shown = Joined(i_shown, name);
        struct stat status
        {
        };
        if (::fstatat(i_folder, name.c_str(), &status, AT_SYMLINK_NOFOLLOW) != 0)
            continue;
        if (status.st_uid != ::geteuid()) {
            // Left where the folders were open to everybody: never the program's, whatever its name says.
            const bool removed = RemoveEntry(i_folder, name, status);
            if (o_removed)
                o_removed->push_back(Removal(shown, KindOf(status), removed ? 0 : errno));
            narrowed = removed && narrowed;
            continue;
        }
        if (!S_ISDIR(status.st_mode) && !S_ISREG(status.st_mode))
            continue;
        bool pathOnly = false;
        const Descriptor entry(OpenItself(i_folder, name.c_str(), 0, pathOnly));
        struct stat opened
        {
        };
        // Gone or swapped meanwhile: judged again by the next walk.
        if (entry.Get() < 0 || ::fstat(entry.Get(), &opened) != 0 || !SameEntry(opened, status))
            continue;
        if ((opened.st_mode & kGroupAndOthers) != 0)
            narrowed = ChangeMode(entry.Get(), pathOnly, opened.st_mode & S_IRWXU) && narrowed;
        constexpr int deepest = 64;
        if (S_ISDIR(opened.st_mode) && !pathOnly && i_depth < deepest)
            narrowed = NarrowContents(entry.Get(), shown, o_removed, i_depth + 1) && narrowed;
    }
    return narrowed;
}

// The file's folder and its name there; the folder must be this user's, since what may not be used in it is
// removed. -1 with errno set.
int OpenFilesFolder(const std::string& i_path, std::string& o_name)
{
    const std::size_t slash = i_path.rfind('/');
    o_name = slash == std::string::npos ? i_path : i_path.substr(slash + 1);
    if (o_name.empty() || o_name == "." || o_name == "..") {
        errno = EISDIR;
        return -1;
    }
    const std::string folder = slash == std::string::npos ? "." : slash == 0 ? "/" : i_path.substr(0, slash);
    Descriptor opened(::open(folder.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC));
    struct stat status
    {
    };
    if (opened.Get() < 0 || ::fstat(opened.Get(), &status) != 0)
        return -1;
    if (status.st_uid != ::geteuid()) {
        errno = EPERM;
        return -1;
    }
    return opened.Release();
}

// The program's file at the name, opened with the flags: this user's regular file, or the one that a link of this
// user's leads to. What else stands there is removed, with a line in o_removed; a folder is left. -1 with errno set
// (ENOENT when nothing usable is there).
int OpenUsableFile(int i_folder, const std::string& i_name, const std::string& i_shown, int i_flags,
                   std::string* o_removed)
{
    struct stat status
    {
    };
    if (::fstatat(i_folder, i_name.c_str(), &status, AT_SYMLINK_NOFOLLOW) != 0)
        return -1;
    if (S_ISDIR(status.st_mode)) {
        errno = EISDIR;
        return -1;
    }
    bool pathOnly = false;
    // A device or a pipe is not opened at all: opening one may already do something.
    Descriptor file(S_ISLNK(status.st_mode)   ? OpenThroughOwnLink(i_folder, i_name.c_str(), i_flags, pathOnly)
                    : S_ISREG(status.st_mode) ? OpenItself(i_folder, i_name.c_str(), i_flags, pathOnly)
                                              : -1);
    struct stat opened
    {
    };
    const bool usable = file.Get() >= 0 && ::fstat(file.Get(), &opened) == 0 && S_ISREG(opened.st_mode) &&
                        opened.st_uid == ::geteuid() && !pathOnly;
    if (usable)
        return file.Release();
    if (S_ISLNK(status.st_mode) && file.Get() < 0 && errno == EAGAIN)
        return -1;
    // A regular file of this user's that the owner may not read is the user's own doing: left as it is.
    if (S_ISREG(status.st_mode) && status.st_uid == ::geteuid()) {
        errno = EACCES;
        return -1;
    }
    const bool removed = RemoveEntry(i_folder, i_name, status);
    const int error = removed ? 0 : errno;
    if (o_removed)
        *o_removed = Removal(i_shown, KindOf(status), error);
    errno = removed ? ENOENT : error;
    return -1;
}

// Six letters or digits for a new file's name.
std::string RandomSuffix()
{
    static const char letters[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
    unsigned char bytes[6] = {};
    if (::getrandom(bytes, sizeof(bytes), 0) != static_cast<ssize_t>(sizeof(bytes))) {
        const auto seed = static_cast<unsigned long long>(::getpid()) ^ static_cast<unsigned long long>(::clock());
        for (std::size_t index = 0; index < sizeof(bytes); ++index)
            bytes[index] = static_cast<unsigned char>(seed >> (index * 8));
    }
    std::string suffix;
    for (const unsigned char byte : bytes)
        suffix += letters[byte % (sizeof(letters) - 1)];
    return suffix;
}

bool WriteAll(int i_descriptor, const std::string& i_bytes)
{
    const char* data = i_bytes.data();
    std::size_t left = i_bytes.size();
    while (left > 0) {
        const ssize_t written = ::write(i_descriptor, data, left);
        if (written < 0 && errno == EINTR)
            continue;
        if (written < 0)
            return false;
        data += written;
        left -= static_cast<std::size_t>(written);
    }
    return true;
}

// Writes the bytes into a new file of the folder, then renames it over the name; a failure leaves the name as it
// was and removes the new file.
bool WriteAndRename(int i_folder, const std::string& i_name, const std::string& i_bytes)
{
    std::string temporary;
    int created = -1;
    for (int attempt = 0; attempt < 100 && created < 0; ++attempt) {
        temporary = i_name + '.' + RandomSuffix();
        created = ::openat(i_folder, temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC | O_NOCTTY,
                           S_IRUSR | S_IWUSR);
        if (created < 0 && errno != EEXIST)
            return false;
    }
    if (created < 0)
        return false;
    // Each step can fail on a full disk; only a file whose every byte reached it takes the name.
    bool written = PrivateFiles::Restrict(created) && WriteAll(created, i_bytes) && ::fsync(created) == 0;
    if (::close(created) != 0)
        written = false;
    if (written && ::renameat(i_folder, temporary.c_str(), i_folder, i_name.c_str()) == 0)
        return true;
    const int error = errno;
    ::unlinkat(i_folder, temporary.c_str(), 0);
    errno = error;
    return false;
}

// Where a link of this user's at the name leads, when that is a regular file of this user's: its folder and name.
bool FileBehindOwnLink(int i_folder, const std::string& i_name, Descriptor& o_folder, std::string& o_name)
{
    bool pathOnly = false;
    const Descriptor target(OpenThroughOwnLink(i_folder, i_name.c_str(), O_PATH, pathOnly));
    struct stat status
    {
    };
    if (target.Get() < 0 || ::fstat(target.Get(), &status) != 0 || !S_ISREG(status.st_mode) ||
        status.st_uid != ::geteuid())
        return false;
    // The file's own path, as the system resolved it: its folder is where the new file is made.
    const Descriptor self(
        ::open(("/proc/self/fd/" + std::to_string(target.Get())).c_str(), O_PATH | O_NOFOLLOW | O_CLOEXEC));
    const std::string path = self.Get() < 0 ? std::string() : TargetOf(self.Get());
    const std::size_t slash = path.rfind('/');
    if (path.empty() || path.front() != '/' || slash == std::string::npos)
        return false;
    o_name = path.substr(slash + 1);
    Descriptor folder(::open(slash == 0 ? "/" : path.substr(0, slash).c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC));
    struct stat named
    {
    };
    // The name must still be that file: one unlinked meanwhile has a path of "(deleted)".
    if (folder.Get() < 0 || ::fstatat(folder.Get(), o_name.c_str(), &named, AT_SYMLINK_NOFOLLOW) != 0 ||
        !SameEntry(named, status))
        return false;
    o_folder = std::move(folder);
    return true;
}

} // namespace

bool PrivateFiles::MakeFolder(const std::string& i_path, const std::string& i_ownFrom, std::string* o_refused)
{
    if (i_path.empty())
        return Refuse(o_refused, i_path, ENOENT);
    const std::string path = Normalized(i_path);
    const std::string ownFrom = Normalized(i_ownFrom);
    const std::string ownRoot = Holds(ownFrom, path) ? ownFrom : path;

    // Folder by folder through descriptors, so that what was checked is what the next step goes into.
    std::string prefix = path.front() == '/' ? "/" : "";
    Descriptor current(::open(prefix.empty() ? "." : "/", O_PATH | O_DIRECTORY | O_CLOEXEC));
    if (current.Get() < 0)
        return Refuse(o_refused, prefix.empty() ? "." : prefix, errno);
    for (const std::string& name : ComponentsOf(path)) {
        prefix = Joined(prefix, name);
        const bool made = ::mkdirat(current.Get(), name.c_str(), S_IRWXU) == 0;
        if (!made && errno != EEXIST)
            return Refuse(o_refused, prefix, errno);
        Descriptor next(-1);
        if (made || Holds(ownRoot, prefix)) {
            Descriptor own(OpenOwnFolder(current.Get(), name, prefix, made, o_refused));
            next = std::move(own);
        } else {
            Descriptor followed(::openat(current.Get(), name.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC));
            if (followed.Get() < 0)
                return Refuse(o_refused, prefix, errno);
            next = std::move(followed);
        }
        if (next.Get() < 0)
            return false;
        current = std::move(next);
    }
    return true;
}

std::string PrivateFiles::Describe(const std::string& i_folder, int i_error)
{
    if (i_folder.empty())
        return "no folder was named";
    const std::string folder = "'" + i_folder + "'";
    switch (i_error) {
    case ELOOP:
        return folder + " is a symbolic link of another user";
    case LinkToAnotherUsersFolder:
        return folder + " is a symbolic link to a folder of another user";
    case EPERM:
        return folder + " belongs to another user";
    case ENOTDIR:
        return folder + " is not a folder";
    default:
        return folder + " cannot be used: " + std::strerror(i_error);
    }
}

bool PrivateFiles::Narrow(const std::string& i_path)
{
    struct stat status
    {
    };
    if (::lstat(i_path.c_str(), &status) != 0)
        return errno == ENOENT;
    if (!S_ISDIR(status.st_mode) && !S_ISREG(status.st_mode))
        return true;
    if (status.st_uid != ::geteuid() || (status.st_mode & kGroupAndOthers) == 0)
        return true;
    bool pathOnly = false;
    const Descriptor entry(OpenItself(AT_FDCWD, i_path.c_str(), 0, pathOnly));
    // Gone or swapped for a link since: nothing of the program's to narrow.
    if (entry.Get() < 0)
        return errno == ENOENT || errno == ELOOP;
    if (::fstat(entry.Get(), &status) != 0)
        return false;
    if ((!S_ISDIR(status.st_mode) && !S_ISREG(status.st_mode)) || status.st_uid != ::geteuid() ||
        (status.st_mode & kGroupAndOthers) == 0)
        return true;
    return ChangeMode(entry.Get(), pathOnly, status.st_mode & S_IRWXU);
}

bool PrivateFiles::NarrowTree(const std::string& i_root, std::vector<std::string>* o_removed)
{
    const std::string root = Normalized(i_root);
    if (root.empty())
        return true;
    // The root is judged as MakeFolder judges the program's own folders, below a folder of the user's.
    const std::size_t slash = root.rfind('/');
    const std::string parentPath = slash == std::string::npos ? "." : slash == 0 ? "/" : root.substr(0, slash);
    const std::string name = slash == std::string::npos ? root : root.substr(slash + 1);
    const Descriptor parent(::open(parentPath.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC));
    if (parent.Get() < 0)
        return errno == ENOENT;
    const Descriptor folder(name.empty() ? ::open("/", O_RDONLY | O_DIRECTORY | O_CLOEXEC)
                                         : OpenOwnFolder(parent.Get(), name, root, false, nullptr));
    if (folder.Get() < 0) {
        if (errno == ENOTDIR)
            return Narrow(root);
        // Nothing there, or nothing of the program's.
        return errno == ENOENT || errno == ELOOP || errno == EPERM || errno == LinkToAnotherUsersFolder;
    }
    return NarrowContents(folder.Get(), root, o_removed, 0);
}

bool PrivateFiles::ReadFile(const std::string& i_path, std::string& o_bytes, std::string* o_removed)
{
    std::string name;
    const Descriptor folder(OpenFilesFolder(i_path, name));
    if (folder.Get() < 0)
        return false;
    const Descriptor file(OpenUsableFile(folder.Get(), name, i_path, 0, o_removed));
    if (file.Get() < 0)
        return false;
    std::string bytes;
    char buffer[65536];
    for (;;) {
        const ssize_t count = ::read(file.Get(), buffer, sizeof(buffer));
        if (count < 0 && errno == EINTR)
            continue;
        if (count < 0)
            return false;
        if (count == 0)
            break;
        bytes.append(buffer, static_cast<std::size_t>(count));
    }
    o_bytes = std::move(bytes);
    return true;
}

bool PrivateFiles::ReplaceFile(const std::string& i_path, const std::string& i_bytes, std::string* o_removed)
{
    std::string name;
    const Descriptor folder(OpenFilesFolder(i_path, name));
    if (folder.Get() < 0)
        return false;
    struct stat status
    {
    };
    if (::fstatat(folder.Get(), name.c_str(), &status, AT_SYMLINK_NOFOLLOW) != 0) {
        if (errno != ENOENT)
            return false;
        return WriteAndRename(folder.Get(), name, i_bytes);
    }
    if (S_ISDIR(status.st_mode)) {
        errno = EISDIR;
        return false;
    }
    const bool own = status.st_uid == ::geteuid();
    if (own && S_ISREG(status.st_mode))
        return WriteAndRename(folder.Get(), name, i_bytes);
    if (own && S_ISLNK(status.st_mode)) {
        Descriptor targetFolder(-1);
        std::string targetName;
        if (FileBehindOwnLink(folder.Get(), name, targetFolder, targetName))
            return WriteAndRename(targetFolder.Get(), targetName, i_bytes);
    }
    // The rename below would replace it all the same; removing it first says so in the log.
    const bool removed = RemoveEntry(folder.Get(), name, status);
    if (o_removed)
        *o_removed = Removal(i_path, KindOf(status), removed ? 0 : errno);
    return WriteAndRename(folder.Get(), name, i_bytes);
}

bool PrivateFiles::Restrict(int i_descriptor)
{
    struct stat status
    {
    };
    if (::fstat(i_descriptor, &status) != 0)
        return false;
    // A device or pipe given in a file's place is the system's, not the program's.
    if (!S_ISREG(status.st_mode))
        return true;
    if (status.st_uid != ::geteuid()) {
        errno = EPERM;
        return false;
    }
    const mode_t wanted = (status.st_mode & S_IRWXU) | S_IRUSR | S_IWUSR;
    if ((status.st_mode & 07777) == wanted)
        return true;
    return ::fchmod(i_descriptor, wanted) == 0;
}

int PrivateFiles::OpenFile(const std::string& i_path, int i_flags)
{
    const int descriptor =
        ::open(i_path.c_str(), i_flags | O_CREAT | O_NOFOLLOW | O_CLOEXEC | O_NOCTTY, S_IRUSR | S_IWUSR);
    if (descriptor < 0)
        return -1;
    if (!Restrict(descriptor)) {
        const int error = errno;
        ::close(descriptor);
        errno = error;
        return -1;
    }
    return descriptor;
}

} // namespace vek

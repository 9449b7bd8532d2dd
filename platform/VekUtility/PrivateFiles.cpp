#include "VekUtility/PrivateFiles.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <sys/stat.h>
#include <system_error>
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

// One of the program's own folders, opened below i_parent: refused when it is a link, no folder or another
// user's; narrowed (to 0700 when it was just made, whatever the umask left of the owner's bits).
int OpenOwnFolder(int i_parent, const std::string& i_name, const std::string& i_shown, bool i_made,
                  std::string* o_refused)
{
    bool pathOnly = false;
    Descriptor folder(OpenItself(i_parent, i_name.c_str(), O_DIRECTORY, pathOnly));
    if (folder.Get() < 0) {
        const int error = errno;
        struct stat status
        {
        };
        if (::fstatat(i_parent, i_name.c_str(), &status, AT_SYMLINK_NOFOLLOW) == 0 && S_ISLNK(status.st_mode))
            return RefuseFolder(o_refused, i_shown, ELOOP);
        return RefuseFolder(o_refused, i_shown, error);
    }
    struct stat status
    {
    };
    if (::fstat(folder.Get(), &status) != 0)
        return RefuseFolder(o_refused, i_shown, errno);
    if (status.st_uid != ::geteuid())
        return RefuseFolder(o_refused, i_shown, EPERM);
    const mode_t wanted = i_made ? S_IRWXU : (status.st_mode & S_IRWXU);
    // A file system without Unix modes refuses the change: the folder is still the user's.
    if ((status.st_mode & 07777) != wanted)
        ChangeMode(folder.Get(), pathOnly, wanted);
    return folder.Release();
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
        return folder + " is a symbolic link";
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

bool PrivateFiles::NarrowTree(const std::string& i_root)
{
    bool narrowed = Narrow(i_root);
    std::error_code error;
    std::filesystem::recursive_directory_iterator entry(
        i_root, std::filesystem::directory_options::skip_permission_denied, error);
    for (; !error && entry != std::filesystem::recursive_directory_iterator(); entry.increment(error))
        narrowed = Narrow(entry->path().string()) && narrowed;
    // A missing root holds nothing to narrow.
    return narrowed && (!error || error == std::errc::no_such_file_or_directory);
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

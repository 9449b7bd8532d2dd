#include "VekUtility/PrivateFiles.h"

#include <algorithm>
#include <cerrno>
#include <fcntl.h>
#include <filesystem>
#include <sys/stat.h>
#include <system_error>
#include <unistd.h>
#include <vector>

namespace vek {

namespace {

constexpr mode_t kGroupAndOthers = S_IRWXG | S_IRWXO;

// The path's components in order, without empty ones: "/a//b/" gives "/a", "/a/b".
std::vector<std::string> PrefixesOf(const std::string& i_path)
{
    std::vector<std::string> prefixes;
    std::string prefix = i_path.front() == '/' ? "/" : "";
    std::size_t start = 0;
    while (start < i_path.size()) {
        const std::size_t end = std::min(i_path.find('/', start), i_path.size());
        if (end > start) {
            if (!prefix.empty() && prefix.back() != '/')
                prefix += '/';
            prefix.append(i_path, start, end - start);
            prefixes.push_back(prefix);
        }
        start = end + 1;
    }
    return prefixes;
}

std::string Normalized(const std::string& i_path)
{
    if (i_path.empty())
        return i_path;
    const std::vector<std::string> prefixes = PrefixesOf(i_path);
    return prefixes.empty() ? std::string("/") : prefixes.back();
}

// Whether i_ancestor is i_path or a folder above it, both normalized.
bool Holds(const std::string& i_ancestor, const std::string& i_path)
{
    if (i_ancestor.empty() || i_path.compare(0, i_ancestor.size(), i_ancestor) != 0)
        return false;
    return i_path.size() == i_ancestor.size() || i_ancestor.back() == '/' || i_path[i_ancestor.size()] == '/';
}

bool IsFolderItself(const std::string& i_path)
{
    struct stat status
    {
    };
    return ::lstat(i_path.c_str(), &status) == 0 && S_ISDIR(status.st_mode);
}

bool IsFolder(const std::string& i_path)
{
    struct stat status
    {
    };
    return ::stat(i_path.c_str(), &status) == 0 && S_ISDIR(status.st_mode);
}

} // namespace

bool PrivateFiles::MakeFolder(const std::string& i_path, const std::string& i_narrowFrom)
{
    if (i_path.empty()) {
        errno = ENOENT;
        return false;
    }
    const std::string path = Normalized(i_path);
    const std::string narrowFrom = Normalized(i_narrowFrom);
    const bool narrowsAbove = Holds(narrowFrom, path);
    for (const std::string& prefix : PrefixesOf(path)) {
        if (::mkdir(prefix.c_str(), S_IRWXU) == 0) {
            // The umask may have taken the owner's own bits.
            ::chmod(prefix.c_str(), S_IRWXU);
            continue;
        }
        if (errno != EEXIST)
            return false;
        if (IsFolderItself(prefix) && (prefix == path || (narrowsAbove && Holds(narrowFrom, prefix))))
            Narrow(prefix);
    }
    if (!IsFolder(path)) {
        errno = ENOTDIR;
        return false;
    }
    return true;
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
    if ((status.st_mode & kGroupAndOthers) == 0)
        return true;
    return ::chmod(i_path.c_str(), status.st_mode & S_IRWXU) == 0;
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
    const mode_t wanted = (status.st_mode & S_IRWXU) | S_IRUSR | S_IWUSR;
    if ((status.st_mode & 07777) == wanted)
        return true;
    return ::fchmod(i_descriptor, wanted) == 0;
}

int PrivateFiles::OpenFile(const std::string& i_path, int i_flags)
{
    const int descriptor = ::open(i_path.c_str(), i_flags | O_CREAT | O_CLOEXEC, S_IRUSR | S_IWUSR);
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

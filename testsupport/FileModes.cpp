#include "testsupport/FileModes.h"

#include <cstdio>
#include <system_error>

#include <sys/stat.h>
#include <unistd.h>

namespace TestSupport {

namespace {

std::string lineOf(int mode, const std::filesystem::path& path)
{
    char octal[16];
    std::snprintf(octal, sizeof(octal), "%04o", static_cast<unsigned>(mode));
    return std::string(octal) + ' ' + path.string();
}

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

bool giveToAnotherUser(const std::filesystem::path& path)
{
    return ::geteuid() == 0 && ::lchown(path.c_str(), ::getuid() + 4242, ::getgid() + 4242) == 0;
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

std::vector<std::string> listModes(const std::filesystem::path& root)
{
    return walk(root, [](const struct stat&) { return true; });
}

std::vector<std::string> openToOthers(const std::filesystem::path& root)
{
    return walk(root, [](const struct stat& status) {
        return !S_ISLNK(status.st_mode) && (status.st_mode & (S_IRWXG | S_IRWXO)) != 0;
    });
}

} // namespace TestSupport

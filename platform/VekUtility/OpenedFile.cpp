/*
 * Keeps one descriptor to a regular file and tells whether another descriptor or a path reaches
 * that same file. Open passes what it opened to Adopt, which judges it and owns the descriptor
 * from the call on, closing it when refused. Moves leave -1 behind, so the source's destructor
 * closes nothing.
 */
#include "VekUtility/OpenedFile.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>

namespace vek {

namespace {

// Inode numbers are unique only within a device, so both are compared. A held descriptor keeps its
// inode from being reused for another file.
bool SameFile(const struct stat& i_left, const struct stat& i_right)
{
    return i_left.st_dev == i_right.st_dev && i_left.st_ino == i_right.st_ino;
}

} // namespace

OpenedFile::~OpenedFile()
{
    if (m_descriptor >= 0)
        ::close(m_descriptor);
}

OpenedFile::OpenedFile(OpenedFile&& io_other) noexcept
    : m_descriptor(std::exchange(io_other.m_descriptor, -1)), m_error(io_other.m_error)
{
}

OpenedFile& OpenedFile::operator=(OpenedFile&& io_other) noexcept
{
    if (this != &io_other) {
        if (m_descriptor >= 0)
            ::close(m_descriptor);
        m_descriptor = std::exchange(io_other.m_descriptor, -1);
        m_error = io_other.m_error;
    }
    return *this;
}

OpenedFile OpenedFile::Open(const std::string& i_path)
{
    // Not blocking: a pipe planted at the name must not hold the opening up; it is refused as no regular file.
    const int descriptor = ::open(i_path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (descriptor < 0) {
        OpenedFile file;
        file.m_error = errno;
        return file;
    }
    return Adopt(descriptor);
}

OpenedFile OpenedFile::Adopt(int i_descriptor)
{
    OpenedFile file;
    struct stat status
    {
    };
    if (i_descriptor < 0 || ::fstat(i_descriptor, &status) != 0 || !S_ISREG(status.st_mode)) {
        if (i_descriptor >= 0)
            ::close(i_descriptor);
        // The kind comes from status, not errno, which the close above may have changed.
        file.m_error = i_descriptor >= 0 && S_ISDIR(status.st_mode) ? EISDIR : EINVAL;
        return file;
    }
    // O_NONBLOCK is needed only for the opening and is cleared for later reads. It belongs to the
    // open file description, so duplicates of an adopted descriptor lose it too.
    const int flags = ::fcntl(i_descriptor, F_GETFL);
    if (flags >= 0 && (flags & O_NONBLOCK) != 0)
        ::fcntl(i_descriptor, F_SETFL, flags & ~O_NONBLOCK);
    file.m_descriptor = i_descriptor;
    return file;
}

bool OpenedFile::IsSameFile(int i_descriptor) const
{
    struct stat held
    {
    };
    struct stat other
    {
    };
    return m_descriptor >= 0 && ::fstat(m_descriptor, &held) == 0 && ::fstat(i_descriptor, &other) == 0 &&
           SameFile(held, other);
}

bool OpenedFile::IsAt(const std::string& i_path) const
{
    struct stat held
    {
    };
    struct stat named
    {
    };
    return m_descriptor >= 0 && ::fstat(m_descriptor, &held) == 0 && ::stat(i_path.c_str(), &named) == 0 &&
           SameFile(held, named);
}

} // namespace vek

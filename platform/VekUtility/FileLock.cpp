#include "VekUtility/FileLock.h"

#include "VekUtility/internal/FileLockLook.h"

#include <cerrno>
#include <fcntl.h>
#include <functional>
#include <mutex>
#include <set>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>

namespace vek {

namespace {

using FileKey = std::pair<unsigned long long, unsigned long long>;

// The files this process holds locks on, by device and inode.
std::mutex& HeldMutex()
{
    static std::mutex mutex;
    return mutex;
}

std::set<FileKey>& Held()
{
    static std::set<FileKey> held;
    return held;
}

// A clean-up holds a file it takes only while it removes it; a file lost that often means something else.
constexpr int kCreations = 16;
constexpr int kLockWaits = 1000;
constexpr useconds_t kLockWaitMicroseconds = 1000;

thread_local std::function<void()> afterLook;

} // namespace

FileLock::~FileLock()
{
    Release();
}

FileLock::FileLock(FileLock&& io_other) noexcept
    : m_descriptor(std::exchange(io_other.m_descriptor, -1)), m_error(io_other.m_error), m_device(io_other.m_device),
      m_inode(io_other.m_inode)
{
}

FileLock& FileLock::operator=(FileLock&& io_other) noexcept
{
    if (this != &io_other) {
        Release();
        m_descriptor = std::exchange(io_other.m_descriptor, -1);
        m_error = io_other.m_error;
        m_device = io_other.m_device;
        m_inode = io_other.m_inode;
    }
    return *this;
}

FileLock FileLock::CreateExclusive(const std::string& i_path, unsigned i_mode)
{
    return Create(i_path, i_mode, false);
}

FileLock FileLock::CreateExclusiveFolder(const std::string& i_path, unsigned i_mode)
{
    return Create(i_path, i_mode, true);
}

FileLock FileLock::TryLock(const std::string& i_path)
{
    return Lock(i_path, false);
}

FileLock FileLock::TryLockFolder(const std::string& i_path)
{
    return Lock(i_path, true);
}

FileLock FileLock::Create(const std::string& i_path, unsigned i_mode, bool i_folder)
{
    FileLock lock;
    // A clean-up beside us may take the new file in the moment between its creation and its lock, and remove it:
    // the file is then made anew. Our own lock is waited for a little, for such a clean-up to let go.
    for (int creation = 0; creation < kCreations; ++creation) {
        int descriptor = -1;
        if (!i_folder) {
            descriptor = ::open(i_path.c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, i_mode);
        } else if (::mkdir(i_path.c_str(), i_mode) == 0) {
            descriptor = ::open(i_path.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
            if (descriptor < 0 && errno == ENOENT) {
                lock.m_error = ESTALE; // removed by a clean-up before it could be opened
                continue;
            }
        }
        if (descriptor < 0) {
            lock.m_error = errno;
            return lock;
        }
        int error = EWOULDBLOCK;
        for (int wait = 0; wait < kLockWaits && error == EWOULDBLOCK; ++wait) {
            if (wait > 0)
                ::usleep(kLockWaitMicroseconds);
            error = ::flock(descriptor, LOCK_EX | LOCK_NB) == 0 ? 0 : errno;
        }
        struct stat status
        {
        };
        if (error == 0 && ::fstat(descriptor, &status) != 0)
            error = errno;
        if (error != 0) {
            lock.m_error = error;
            ::close(descriptor);
            return lock;
        }
        struct stat named
        {
        };
        if (status.st_nlink == 0 || ::lstat(i_path.c_str(), &named) != 0 || named.st_dev != status.st_dev ||
            named.st_ino != status.st_ino) {
            ::close(descriptor);
            lock.m_error = ESTALE;
            continue;
        }
        const std::lock_guard<std::mutex> guard(HeldMutex());
        Held().insert({status.st_dev, status.st_ino});
        lock.m_descriptor = descriptor;
        lock.m_device = status.st_dev;
        lock.m_inode = status.st_ino;
        lock.m_error = 0;
        return lock;
    }
    return lock;
}

FileLock FileLock::Lock(const std::string& i_path, bool i_folder)
{
    FileLock lock;
    struct stat status
    {
    };
    if (::lstat(i_path.c_str(), &status) != 0) {
        lock.m_error = errno;
        return lock;
    }
    if (i_folder ? !S_ISDIR(status.st_mode) : !S_ISREG(status.st_mode)) {
        lock.m_error = EINVAL;
        return lock;
    }
    if (afterLook) {
        afterLook();
    }
    const std::lock_guard<std::mutex> guard(HeldMutex());
    if (Held().count({status.st_dev, status.st_ino}) != 0) {
        lock.m_error = EWOULDBLOCK;
        return lock;
    }
    // Not blocking: a pipe put at the name since the look must not hold the caller up; it is no longer the file seen.
    const int descriptor =
        ::open(i_path.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC | (i_folder ? O_DIRECTORY : 0));
    if (descriptor < 0) {
        lock.m_error = errno;
        return lock;
    }
    struct stat opened
    {
    };
    int error = 0;
    if (::fstat(descriptor, &opened) != 0) {
        error = errno;
    } else if (opened.st_dev != status.st_dev || opened.st_ino != status.st_ino) {
        error = ESTALE; // the name was given to another file between the look and the opening
    } else if (::flock(descriptor, LOCK_EX | LOCK_NB) != 0) {
        error = errno;
    }
    if (error != 0) {
        lock.m_error = error;
        ::close(descriptor);
        return lock;
    }
    Held().insert({status.st_dev, status.st_ino});
    lock.m_descriptor = descriptor;
    lock.m_device = status.st_dev;
    lock.m_inode = status.st_ino;
    return lock;
}

void FileLock::Release()
{
    if (m_descriptor < 0) {
        return;
    }
    {
        const std::lock_guard<std::mutex> guard(HeldMutex());
        Held().erase({m_device, m_inode});
    }
    ::close(m_descriptor);
    m_descriptor = -1;
}

namespace internal {

void SetFileLockAfterLook(std::function<void()> i_afterLook)
{
    afterLook = std::move(i_afterLook);
}

} // namespace internal

} // namespace vek

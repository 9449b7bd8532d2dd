#include "Saving/internal/SaveLock.h"

#include <QFile>

#include <cerrno>
#include <thread>
#include <utility>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace Saving {
namespace internal {

namespace {

constexpr std::chrono::milliseconds kRetryInterval{20};

struct flock lockRequest(short type)
{
    struct flock request
    {
    };
    request.l_type = type;
    request.l_whence = SEEK_SET;
    request.l_start = SaveLock::kLockedByte;
    request.l_len = 1;
    return request;
}

bool isSameFile(int descriptor, const QByteArray& path)
{
    struct stat held
    {
    };
    struct stat named
    {
    };
    return ::fstat(descriptor, &held) == 0 && ::stat(path.constData(), &named) == 0 && held.st_dev == named.st_dev &&
           held.st_ino == named.st_ino;
}

// The type of the lock that stands in the way of ours, or F_UNLCK when none does any more.
short conflictingLock(int descriptor)
{
    struct flock request = lockRequest(F_WRLCK);
    if (::fcntl(descriptor, F_OFD_GETLK, &request) != 0)
        return F_UNLCK;
    return request.l_type;
}

} // namespace

SaveLock::~SaveLock()
{
    release();
}

SaveLock::SaveLock(SaveLock&& io_other) noexcept
    : m_descriptor(std::exchange(io_other.m_descriptor, -1)), m_state(io_other.m_state), m_error(io_other.m_error)
{
}

SaveLock& SaveLock::operator=(SaveLock&& io_other) noexcept
{
    if (this != &io_other) {
        release();
        m_descriptor = std::exchange(io_other.m_descriptor, -1);
        m_state = io_other.m_state;
        m_error = io_other.m_error;
    }
    return *this;
}

void SaveLock::release()
{
    // Closing the only descriptor of the open file description releases its lock.
    if (m_descriptor >= 0)
        ::close(m_descriptor);
    m_descriptor = -1;
}

SaveLock SaveLock::acquire(const QString& path, std::chrono::milliseconds patience,
                           const std::function<bool()>& canceled)
{
    const QByteArray native = QFile::encodeName(path);
    const auto deadline = std::chrono::steady_clock::now() + patience;
    SaveLock lock;
    for (;;) {
        // As the database opens it: through the user's own link to the planning, too.
        const int descriptor = ::open(native.constData(), O_RDWR | O_NONBLOCK | O_CLOEXEC);
        if (descriptor < 0) {
            lock.m_error = errno;
            lock.m_state = lock.m_error == ENOENT ? State::NoFile : State::Unavailable;
            return lock;
        }
        struct stat status
        {
        };
        if (::fstat(descriptor, &status) != 0 || !S_ISREG(status.st_mode)) {
            ::close(descriptor);
            lock.m_error = EINVAL;
            lock.m_state = State::Unavailable;
            return lock;
        }
        struct flock request = lockRequest(F_WRLCK);
        if (::fcntl(descriptor, F_OFD_SETLK, &request) == 0) {
            if (isSameFile(descriptor, native)) {
                lock.m_descriptor = descriptor;
                lock.m_state = State::Held;
                return lock;
            }
            // Replaced by the save that held the lock: the new file is the one to lock.
            ::close(descriptor);
            continue;
        }
        const int code = errno;
        if (code != EAGAIN && code != EACCES) {
            ::close(descriptor);
            lock.m_error = code;
            lock.m_state = State::Unavailable;
            return lock;
        }
        const short holder = conflictingLock(descriptor);
        ::close(descriptor);
        if (holder == F_RDLCK) {
            lock.m_error = code;
            lock.m_state = State::Unavailable;
            return lock;
        }
        if ((canceled && canceled()) || std::chrono::steady_clock::now() >= deadline) {
            lock.m_state = State::Busy;
            return lock;
        }
        std::this_thread::sleep_for(kRetryInterval);
    }
}

} // namespace internal
} // namespace Saving

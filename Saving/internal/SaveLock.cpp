/*
 * Serialises saves through an flock on the planning file, tried without blocking until it is
 * taken, refused for good, cancelled or out of patience. Because a save puts a new file at the
 * path, each try opens the path afresh and then checks that the locked file is still the one named
 * there. The descriptor carries the lock: moving the object hands it over, and closing it lets the
 * lock go.
 */
#include "Saving/internal/SaveLock.h"

#include <QFile>

#include <cerrno>
#include <thread>
#include <utility>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace Saving {
namespace internal {

namespace {

constexpr std::chrono::milliseconds kRetryInterval{20};

// Also false when the path names nothing any more; acquire then tries again, and its open()
// reports the missing file.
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

} // namespace

// Gives 0 or the errno value. LOCK_NB turns a lock held elsewhere into EWOULDBLOCK, on which
// acquire bases its waiting.
int SaveLock::lockFile(int descriptor)
{
    return ::flock(descriptor, LOCK_EX | LOCK_NB) == 0 ? 0 : errno;
}

SaveLock::~SaveLock()
{
    release();
}

// The source is left with descriptor -1, so its destructor closes nothing.
SaveLock::SaveLock(SaveLock&& io_other) noexcept
    : m_descriptor(std::exchange(io_other.m_descriptor, -1)), m_state(io_other.m_state), m_error(io_other.m_error)
{
}

SaveLock& SaveLock::operator=(SaveLock&& io_other) noexcept
{
    // Without this check, a self-assignment would close the descriptor and drop the lock.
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
                           const std::function<bool()>& canceled, const std::function<void()>& waiting,
                           const LockFunction& lock)
{
    const QByteArray native = QFile::encodeName(path);
    const auto deadline = std::chrono::steady_clock::now() + patience;
    SaveLock result;
    bool told = false;
    for (;;) {
        // As the database opens it: through the user's own link to the planning, too. Reading is all a flock needs.
        const int descriptor = ::open(native.constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
        if (descriptor < 0) {
            result.m_error = errno;
            result.m_state = result.m_error == ENOENT ? State::NoFile : State::Unavailable;
            return result;
        }
        struct stat status
        {
        };
        // O_NONBLOCK keeps the open of a FIFO from waiting for a writer; here it is turned away
        // like everything else that is not a regular file.
        if (::fstat(descriptor, &status) != 0 || !S_ISREG(status.st_mode)) {
            ::close(descriptor);
            result.m_error = EINVAL;
            result.m_state = State::Unavailable;
            return result;
        }
        const int code = lock(descriptor);
        // Only a lock held elsewhere or an interrupted call is worth another try; any other code
        // ends the wait, as Held for 0 and as Unavailable otherwise.
        if (code != EWOULDBLOCK && code != EINTR) {
            if (!isSameFile(descriptor, native)) {
                // Replaced by the save that held the lock: the new file is the one to lock.
                ::close(descriptor);
                continue;
            }
            result.m_descriptor = descriptor;
            result.m_error = code;
            result.m_state = code == 0 ? State::Held : State::Unavailable;
            return result;
        }
        ::close(descriptor);
        // Asked after a try, so even zero patience gets one. With 50 ms, tries fall at about 0,
        // 20, 40 and 60 ms, and the last one gives Busy.
        if ((canceled && canceled()) || std::chrono::steady_clock::now() >= deadline) {
            result.m_state = State::Busy;
            return result;
        }
        // The caller hears of the wait at most once, and only after a first try has failed.
        if (!told && waiting)
            waiting();
        told = true;
        std::this_thread::sleep_for(kRetryInterval);
    }
}

} // namespace internal
} // namespace Saving

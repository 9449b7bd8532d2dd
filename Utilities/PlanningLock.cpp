/*
 * Takes an exclusive flock on the file at a path by repeated tries: acquire opens the path afresh
 * each time, asks the lock function for the lock, and then checks that the path still leads to the
 * file it opened. On success the open file moves into the returned object, whose lifetime is then
 * that of the lock. A busy or interrupted try closes the file and sleeps before the next.
 */
#include "Utilities/PlanningLock.h"

#include <QFile>

#include <cerrno>
#include <thread>
#include <utility>

#include <sys/file.h>

namespace Utilities {

namespace {

constexpr std::chrono::milliseconds kPlanningLockRetryInterval{20};

} // namespace

int PlanningLock::lockFile(int descriptor)
{
    return ::flock(descriptor, LOCK_EX | LOCK_NB) == 0 ? 0 : errno;
}

PlanningLock PlanningLock::acquire(const QString& path, std::chrono::milliseconds patience,
                                   const std::function<bool()>& canceled, const std::function<void()>& waiting,
                                   const LockFunction& lock)
{
    const QByteArray native = QFile::encodeName(path);
    const auto deadline = std::chrono::steady_clock::now() + patience;
    PlanningLock result;
    bool told = false;
    for (;;) {
        // As the database opens it: through the user's own link to the planning, too. Reading is all a flock needs.
        vek::OpenedFile file = vek::OpenedFile::Open(native.toStdString());
        if (!file.IsOpen()) {
            result.m_error = file.GetError();
            result.m_state = result.m_error == ENOENT   ? State::NoFile
                             : result.m_error == EINVAL ? State::NotAFile
                                                        : State::Unavailable;
            return result;
        }
        const int descriptor = file.GetDescriptor();
        const int code = lock(descriptor);
        if (code != EWOULDBLOCK && code != EINTR) {
            // Replaced by the save that held the lock: the new file is the one to lock.
            if (!file.IsAt(native.toStdString()))
                continue;
            result.m_file = std::move(file);
            result.m_error = code;
            result.m_state = code == 0 ? State::Held : State::Unavailable;
            return result;
        }
        // Closed before the sleep, so that the next try opens whatever then lies at the path.
        file = vek::OpenedFile();
        // Looked at only after a try that found the file busy, so a patience of zero still makes
        // one attempt; m_error stays 0 with Busy.
        if ((canceled && canceled()) || std::chrono::steady_clock::now() >= deadline) {
            result.m_state = State::Busy;
            return result;
        }
        if (!told && waiting)
            waiting();
        told = true;
        std::this_thread::sleep_for(kPlanningLockRetryInterval);
    }
}

} // namespace Utilities

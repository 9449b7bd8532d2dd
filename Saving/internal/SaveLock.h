#pragma once

#include "SavingExport.h"

#include <QString>

#include <chrono>
#include <functional>

namespace Saving {
namespace internal {

// Keeps the saves of one planning from interleaving, across programs and users: a write lock on one byte of the
// planning file, far from the bytes the database library locks, held by the open file description (so no other
// open or close of the file in this process drops it) until the object goes. A write lock needs the file opened for
// writing, so only those who may write the planning take it, and it lives on the planning itself, so no entry of
// anyone's in the planning's folder can redirect it. A save waits while another program's save holds it.
//
// The lock is a help, not a condition: where the file cannot be opened for writing (another user's file in a
// folder the saver may write), where the file system keeps no such locks, or where someone holds a read lock on
// that byte (anyone who may read the file can, and no save does), the save goes on without it, and only its check
// of the file's head guards it.
//
// Threads: one object is used by one thread at a time.
class SAVING_EXPORT SaveLock
{
public:
    enum class State
    {
        Held,
        // No file at the path: nothing to serialise with.
        NoFile,
        // Going on without the lock, for one of the reasons above.
        Unavailable,
        // Another save held it longer than the patience, or the wait was cancelled.
        Busy,
    };

    SaveLock() = default;
    ~SaveLock();
    SaveLock(SaveLock&& io_other) noexcept;
    SaveLock& operator=(SaveLock&& io_other) noexcept;
    SaveLock(const SaveLock&) = delete;
    SaveLock& operator=(const SaveLock&) = delete;

    // Locks the file at path, waiting at most patience for another save, and asking canceled between tries. The
    // file locked is the one at the path when the lock is taken: a file that a save replaced while this one waited
    // is let go and the new one locked.
    static SaveLock acquire(const QString& path, std::chrono::milliseconds patience,
                            const std::function<bool()>& canceled);

    State state() const { return m_state; }
    // The errno value behind Unavailable, or 0.
    int error() const { return m_error; }

    // The byte locked, beyond the database library's locks (which begin at 1 GiB and span 512 bytes).
    static constexpr long long kLockedByte = 0x40000000LL + 0x1000LL;

private:
    void release();

    int m_descriptor = -1;
    State m_state = State::NoFile;
    int m_error = 0;
};

} // namespace internal
} // namespace Saving

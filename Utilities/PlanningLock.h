#pragma once

#include "UtilitiesExport.h"

#include "VekUtility/OpenedFile.h"

#include <QString>

#include <chrono>
#include <functional>

namespace Utilities {

// Keeps the saves of one planning and the journal recoveries of its openings from interleaving, across programs and
// users: an exclusive flock on the planning file, held by its open file description (so no other open or close of the
// file in this process drops it, and the database's record locks do not meet it) until the object goes. A flock needs
// the file opened for reading only, so every saver takes it, also a colleague who may replace the planning in a shared
// folder but not write it, and it lives on the planning itself, so no entry of anyone's in the planning's folder can
// redirect it. A taker waits while another holds it: a save, an opening recovering the planning, or a reader holding
// a flock of its own, which can make it wait (visibly, and for no longer than its patience) but never lets it go on
// without the lock. Nothing at the path is opened in a way that waits: a pipe there is found at once
// (State::NotAFile).
//
// Where it holds: on local file systems (ext4, xfs, btrfs, tmpfs and the like), among all programs and users of the
// machine. On network shares it may not: NFS turns a flock into a record lock on the whole file, which an exclusive
// one refuses on a file opened for reading only (the taker then goes on without it, State::Unavailable) and which
// closing any descriptor of the file in the process would drop; a share mounted to keep locks local holds them only
// among the programs of this machine; SMB shares keep them local or turn them into byte-range locks, by kernel and
// mount. Where the lock does not hold, what guards the planning is that no one writes it in place: an opening reads it
// through a store that writes nothing and recovers a journal on a copy in a private folder, and a save writes a copy;
// both put their copy in the planning's place by an exchange that checks that what came out is the file they
// examined (and puts it back otherwise; where it cannot go back, it is kept, never removed); where the file system
// cannot exchange, a recovery looks right before a plain rename that the name still leads to the planning as it copied
// it; and a save compares the head it built on before and reads its revision back after. Two takers that meet there
// lose no bytes; one of them is told that the planning changed.
//
// Where the file system keeps no such locks at all the taker goes on without it; the file at the path is then still
// held open (descriptor()), so that a save can tell whether the file it replaced was that one.
//
// Threads: one object is used by one thread at a time.
class UTILITIES_EXPORT PlanningLock
{
public:
    enum class State
    {
        Held,
        // No file at the path: nothing to serialise with.
        NoFile,
        // Going on without the lock: the file system keeps none, or the file cannot be opened for reading.
        Unavailable,
        // What is at the path is no regular file and no folder (a pipe, a device): nothing a save may read or replace.
        // A folder is Unavailable, with its EISDIR: the save fails at it with the system's own reason.
        NotAFile,
        // Someone held it longer than the patience, or the wait was cancelled.
        Busy,
    };

    // How long a save or an opening waits for another program that holds the planning, unless told otherwise.
    static constexpr std::chrono::seconds kDefaultPatience{30};

    // Tries the lock on the open file without waiting: 0, or the errno value (EWOULDBLOCK while someone holds it).
    using LockFunction = std::function<int(int descriptor)>;
    // The system's flock.
    static int lockFile(int descriptor);

    // Locks the file at path, waiting at most patience for whoever holds it, and asking canceled between tries;
    // waiting is told once, when the wait begins. The file locked is the one at the path when the lock is taken: a
    // file that a save replaced while this one waited is let go and the new one locked.
    static PlanningLock acquire(const QString& path, std::chrono::milliseconds patience,
                                const std::function<bool()>& canceled, const std::function<void()>& waiting = {},
                                const LockFunction& lock = &lockFile);

    State state() const { return m_state; }
    // The errno value behind Unavailable, or 0.
    int error() const { return m_error; }
    // The file at the path, opened for reading, while Held or Unavailable with a file; -1 otherwise.
    int descriptor() const { return m_file.GetDescriptor(); }

private:
    // Closing the only descriptor of its open file description releases the lock.
    vek::OpenedFile m_file;
    State m_state = State::NoFile;
    int m_error = 0;
};

} // namespace Utilities

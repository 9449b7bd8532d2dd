#pragma once

#include "VekUtilityExport.h"

#include <string>

namespace vek {

// An exclusive advisory lock (flock) on a file, held until the object is destroyed; the kernel releases it
// when the process dies, so a file whose lock can be taken belongs to no running writer. A flock belongs to the
// open file, not to the process as a record lock (fcntl) does, so no other open and close of the file in this
// process, such as a database's on a locked copy, can drop it. Two locks on one file
// exclude each other, also within one process: a file this process holds is not even opened again, since
// closing a second descriptor would drop the record locks a database keeps on it.
// Threads: one object is used by one thread at a time; objects on different threads are independent.
class VEKUTILITY_EXPORT FileLock
{
public:
    FileLock() = default;
    ~FileLock();
    FileLock(FileLock&& io_other) noexcept;
    FileLock& operator=(FileLock&& io_other) noexcept;
    FileLock(const FileLock&) = delete;
    FileLock& operator=(const FileLock&) = delete;

    // Creates the file (it must not exist) with the mode before the umask and locks it. A clean-up that takes the
    // new file in the moment before its lock removes it, and the file is made anew: what the caller gets is the
    // file under the path, held from before its first byte, so a file whose lock can be taken is never one that a
    // live writer is about to use. Not held on failure, with the errno value in GetError().
    static FileLock CreateExclusive(const std::string& i_path, unsigned i_mode);
    // Locks an existing regular file without waiting; not held when it is missing, is no regular file (also one put
    // at the name between the look at it and its opening), or another lock holds it.
    static FileLock TryLock(const std::string& i_path);
    // The same for a folder: created (it must not exist; a link at the path is not followed) and held from before
    // anything is put into it, or an existing folder, no link, locked without waiting. The descriptor is the
    // folder's, read-only.
    static FileLock CreateExclusiveFolder(const std::string& i_path, unsigned i_mode);
    static FileLock TryLockFolder(const std::string& i_path);

    bool IsHeld() const { return m_descriptor >= 0; }
    // The descriptor of the locked file (read-write when created, read-only otherwise); -1 when not held.
    int GetDescriptor() const { return m_descriptor; }
    int GetError() const { return m_error; }

    // Releases the lock and closes the file.
    void Release();

private:
    static FileLock Create(const std::string& i_path, unsigned i_mode, bool i_folder);
    static FileLock Lock(const std::string& i_path, bool i_folder);

    int m_descriptor = -1;
    int m_error = 0;
    unsigned long long m_device = 0;
    unsigned long long m_inode = 0;
};

} // namespace vek

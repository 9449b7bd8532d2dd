#pragma once

#include "VekUtilityExport.h"

#include <string>

namespace vek {

// A file held open for reading: it reaches the same file, whatever is later done to the name it was opened by
// (moved, deleted, another file renamed there), until the object goes. Only a write into the file itself changes
// what it reads.
// Threads: one object is used by one thread at a time; read it with positioned reads (pread), which share no offset.
class VEKUTILITY_EXPORT OpenedFile
{
public:
    OpenedFile() = default;
    ~OpenedFile();
    OpenedFile(OpenedFile&& io_other) noexcept;
    OpenedFile& operator=(OpenedFile&& io_other) noexcept;
    OpenedFile(const OpenedFile&) = delete;
    OpenedFile& operator=(const OpenedFile&) = delete;

    // Opens the regular file at the path for reading, following links as any reader does, and without waiting on a
    // pipe; not open on failure, with the errno value in GetError() (EISDIR for a folder, EINVAL for anything else
    // that is no regular file).
    static OpenedFile Open(const std::string& i_path);
    // Takes over an open descriptor of a regular file; not open (EISDIR or EINVAL, as Open), the descriptor closed,
    // for anything else.
    static OpenedFile Adopt(int i_descriptor);

    bool IsOpen() const { return m_descriptor >= 0; }
    int GetDescriptor() const { return m_descriptor; }
    int GetError() const { return m_error; }

    // Whether the descriptor reaches this very file (device and inode).
    bool IsSameFile(int i_descriptor) const;
    // Whether the path leads to this very file now (links followed).
    bool IsAt(const std::string& i_path) const;

private:
    int m_descriptor = -1;
    int m_error = 0;
};

} // namespace vek

#pragma once

#include "VekUtilityExport.h"

#include <memory>
#include <ostream>
#include <string>

namespace vek {

// An output file stream that creates its file and refuses one that exists already (even as a dangling link),
// so two writers can never share a file name. A file that cannot be created leaves the stream failed.
// Threads: used by one thread at a time.
class VEKUTILITY_EXPORT ExclusiveFileOutputStream : public std::ostream
{
public:
    explicit ExclusiveFileOutputStream(const std::string& i_path);
    // Writes into a file that the caller has created so (FileLock::CreateExclusive), through a duplicate of its
    // descriptor: the caller's descriptor, and the lock on it, stay its own.
    explicit ExclusiveFileOutputStream(int i_descriptor);
    ~ExclusiveFileOutputStream() override;

    ExclusiveFileOutputStream(const ExclusiveFileOutputStream&) = delete;
    ExclusiveFileOutputStream& operator=(const ExclusiveFileOutputStream&) = delete;

    bool is_open() const;

    // Writes what is pending and closes the file; a write or close error sets the bad bit and gives false.
    bool close();

private:
    class FileBuffer;
    std::unique_ptr<FileBuffer> m_buffer;
};

} // namespace vek

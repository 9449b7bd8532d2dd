#pragma once

#include "VekRevisionsExport.h"

#include <stdexcept>
#include <string>

namespace vek {

// A failure of the database library under a project store, with the library's result code and, where the library
// kept one, the system's error number of the call that failed, so that a caller can tell a full disk or a refused
// permission from a damaged file without reading the message.
class VEKREVISIONS_EXPORT SQLite3Exception : public std::runtime_error
{
public:
    enum class Kind
    {
        DiskFull,
        NotADatabase,
        CannotOpen,
        InputOutput,
        Other,
    };

    SQLite3Exception(const std::string& i_message, int i_resultCode, int i_systemError);

    Kind GetKind() const;

    // The library's primary result code (SQLITE_FULL, SQLITE_CANTOPEN, ...).
    int GetResultCode() const { return m_resultCode; }
    // The errno value of the system call that failed; 0 when the library kept none. ENAMETOOLONG where a store's path
    // is longer than the library opens (SQLite3FragmentStore::MaximumPathLength).
    int GetSystemError() const { return m_systemError; }

private:
    int m_resultCode;
    int m_systemError;
};

} // namespace vek

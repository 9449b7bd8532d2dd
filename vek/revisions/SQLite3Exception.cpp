/*
 * Keeps only the low byte of a result code, which is the primary code, and sorts it into a kind:
 * SQLITE_IOERR_READ (266) is stored as 10 and reported as InputOutput.
 */
#include "vek/revisions/SQLite3Exception.h"

#include <sqlcipher/sqlite3.h>

namespace vek {

SQLite3Exception::SQLite3Exception(const std::string& i_message, int i_resultCode, int i_systemError)
    : std::runtime_error(i_message), m_resultCode(i_resultCode & 0xff), m_systemError(i_systemError)
{
}

SQLite3Exception::Kind SQLite3Exception::GetKind() const
{
    switch (m_resultCode) {
    case SQLITE_FULL:
        return Kind::DiskFull;
    case SQLITE_NOTADB:
        return Kind::NotADatabase;
    case SQLITE_CANTOPEN:
        return Kind::CannotOpen;
    case SQLITE_IOERR:
        return Kind::InputOutput;
    default:
        return Kind::Other;
    }
}

} // namespace vek

#pragma once

#include "VekRevisionsExport.h"

#include <stdexcept>
#include <string>

namespace vek {

// A store that did not open or use its database because of a side file beside it (its journal, a write-ahead log
// or a shared-memory file): one that is a link, which could take the database's pages to a file elsewhere, one
// that the store cannot use (a folder or a pipe at the journal's or log's name, or a write-ahead log that is not
// empty, which the store does not read), or the journal of an unfinished write, which a read-only store cannot roll
// back and therefore cannot read past. Also a database whose own name led to neither a regular file nor a folder (a
// pipe, a device) when the store opened it (Reason::NotAFile). Carries the refused file's path.
class VEKREVISIONS_EXPORT SideFileRefusedException : public std::runtime_error
{
public:
    enum class Reason
    {
        Link,
        Unusable,
        Unfinished,
        NotAFile
    };

    // i_context, when given, leads the message (what the store was doing).
    SideFileRefusedException(std::string i_path, Reason i_reason, const std::string& i_context = std::string());

    const std::string& GetPath() const { return m_path; }
    Reason GetReason() const { return m_reason; }

private:
    std::string m_path;
    Reason m_reason;
};

} // namespace vek

#pragma once

#include <filesystem>
#include <string>

namespace TestSupport {

// The bytes of a project file and of its rollback journal as a write into the file that died midway leaves them:
// the file already partly overwritten by the write, the journal holding what those pages held before. Made on a
// copy: the project file at i_database is left as it is. Rolled back into the file it belongs to, the journal makes
// it whole; beside another project file it is a journal of another file, whose pages that file cannot read.
struct InterruptedWrite
{
    std::string database;
    std::string journal;
};

InterruptedWrite interruptWrite(const std::filesystem::path& i_database);

} // namespace TestSupport

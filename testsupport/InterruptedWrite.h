#pragma once

#include "VekCrypto/EncryptionKey.h"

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

// What the write that dies does.
enum class InterruptedWriteKind
{
    // Rewrites every content row and adds a large property: the file grows.
    RewritesEveryBlobAndGrows,
    // Rewrites every content row in place; the head and the other tables stay untouched.
    RewritesEveryBlob,
};

// The write on a copy of the project file, keyed with the project store key, or with i_key where it is given.
InterruptedWrite interruptWrite(const std::filesystem::path& i_database,
                                InterruptedWriteKind i_kind = InterruptedWriteKind::RewritesEveryBlobAndGrows,
                                const vek::EncryptionKey* i_key = nullptr);
// The same with the write's own statements (SQL, run in one transaction that dies), keyed with the project store key.
InterruptedWrite interruptWrite(const std::filesystem::path& i_database, const std::string& i_statements);

} // namespace TestSupport

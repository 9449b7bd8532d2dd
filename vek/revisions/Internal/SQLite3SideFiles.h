#pragma once

#include "VekRevisionsExport.h"
#include "VekUtility/Optional.h"
#include "vek/revisions/SideFileRefusedException.h"

#include <string>

// The side files of a store's database (its rollback journal, a write-ahead log and its shared-memory index) lie
// beside the database, where, in a folder that others can write, another user may have put a link or a file of
// theirs. The store opens its databases through a layer over the default file system layer that opens no
// journal or log through a link, opens nothing but a regular file or a folder at the database's or a side file's
// name (without waiting on a pipe put there) and offers no shared memory, so that no write-ahead log is ever read or
// written and no shared-memory file is ever opened. Threads: any thread; what was refused is kept per thread, as the
// library calls its file layer on the caller's.
namespace vek::internal {

// The name of that layer for sqlite3_open_v2, registered on the first call.
VEKREVISIONS_EXPORT const char* SideFileSafeVfs();

// A file that the layer refused to open, and why: a side file that is a link (Reason::Link) or neither a regular file
// nor a folder (Reason::Unusable), or a database that is neither (Reason::NotAFile).
struct RefusedFile
{
    std::string path;
    SideFileRefusedException::Reason reason;
};

// The file that the layer last refused on this thread, and forgets it; nothing when none was refused since the last
// call.
VEKREVISIONS_EXPORT vek::optional<RefusedFile> TakeRefusedFile();

// Throws vek::SideFileRefusedException for the first side file beside the database at i_databasePath that the
// store does not open the database with: a link at the journal's, the log's or the shared-memory file's name, a
// folder (or anything but a regular file) at the journal's or the log's, or a log that is not empty (it cannot be
// read without shared memory). A regular journal is left to the library, which reads it only when it is the hot
// journal of a write that died, and then rolls that write back.
VEKREVISIONS_EXPORT void RefuseUnsafeSideFiles(const std::string& i_databasePath);

} // namespace vek::internal

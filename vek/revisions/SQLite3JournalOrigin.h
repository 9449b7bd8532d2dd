#pragma once

#include "VekCrypto/EncryptionKey.h"
#include "VekRevisionsExport.h"

namespace vek {

class SQLite3DerivedKeys;

// Whether the rollback journal that lies beside an encrypted store's database can be the journal of a write on that
// database, told from the two files before anything is rolled back. The database library rolls whatever journal it
// finds into the database: the journal of another file turns the database into a mixture of two files that may still
// open and read as one of them. The journal's pages are encrypted with the key of their own database's salt, and the
// record of a first page carries that salt: a journal whose first page to roll back does not decrypt under this
// database's key, or that holds pages of another size, is another file's. So is one written when the database held
// more pages than it does now: a write cuts the file only at its very end, once every page is written, and the file
// is then whole without the journal (this application never runs such a write).
//
// What holds: AnotherFile is sure. ThisDatabaseOrACopy is not: a copy of the database (another version of the same
// planning, saved elsewhere, or the same planning saved later or earlier) has the same salt and key, and each write
// sets the header's change counter from the header's encrypted bytes, so no field of the first page relates one state
// of the file to the next. Only the rolled result can tell, and not always:
// SQLite3FragmentStore::CheckRowsAgainstIndexes compares what the journal restored with what it did not. A copy that
// differs from the file the journal's write began on only in pages that the journal holds rolls back into that file,
// whole, and nothing tells it from this database's own write: the copy's change is then gone.
enum class JournalOrigin
{
    // Encrypted with this database's key and salt, or holding no page that the library would roll back.
    ThisDatabaseOrACopy,
    // Another file's: another key or salt, another page size, or a database larger before the write than it is now.
    AnotherFile,
    // No journal that the library can roll back: its header is one that the library calls corrupt.
    Unreadable,
};

// Judges the journal open at i_journal against the database open at i_database, both read with pread (neither offset
// used nor moved), the database keyed with the page key of its salt under i_storeKey (derived in io_keys on first
// use). Reads the journal's header and its records up to the first that the library would roll back. Throws
// std::system_error where a read fails. Any thread.
VEKREVISIONS_EXPORT JournalOrigin JudgeJournalOrigin(int i_database, int i_journal, const EncryptionKey& i_storeKey,
                                                     SQLite3DerivedKeys& io_keys);

} // namespace vek

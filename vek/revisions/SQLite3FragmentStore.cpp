/*
 * Keeps fragments in one SQLite database: content lies in Blob under its hash and Fragment rows
 * refer to it, so equal content with two mime types is stored once. Each constructor ends in
 * OpenDatabase, which keys the connection, applies settings, creates tables where asked and checks
 * them. New content first goes to a locked temporary file while it is hashed; baking copies it
 * into the database in one transaction. Reading finds the blob's row by hash and streams from it.
 * Const methods write too, through the shared connection m_db.
 */
#include "vek/revisions/SQLite3FragmentStore.h"

#include "vek/revisions/IncompatibleFragmentFormatException.h"
#include "vek/revisions/Internal/SQLite3.h"
#include "vek/revisions/Internal/SQLite3Cipher.h"
#include "vek/revisions/Internal/SQLite3SideFiles.h"
#include "vek/revisions/Internal/TemporaryFileSink.h"
#include "vek/revisions/SQLite3DerivedKeys.h"
#include "vek/revisions/SQLite3Exception.h"
#include "vek/revisions/Sha256Stream.h"

#include "VekCrypto/EncryptedInputStreamWrapper.h"
#include "VekCrypto/SecureRandom.h"
#include "VekUtility/DelegatingInputStreamBuffer.h"
#include "VekUtility/DelegatingOutputStreamBuffer.h"
#include "VekUtility/FileLock.h"

#include <sqlcipher/sqlite3.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <limits>
#include <stdexcept>
#include <string.h>
#include <string>
#include <vector>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace vek {

using internal::BindInt;
using internal::BindText;
using internal::CheckResult;
using internal::PrepareAndStep;
using internal::SQLite3Statement;

namespace {

const char* const FormatVersionKey = "_VEK_FRAGMENT_FORMAT_VERSION";
const char* const FormatVersion = "1";
// Stands in for an absent version row, so that CheckFragmentFormatVersion can tell a missing
// version from a different one.
const char* const NoFormatVersion = "NO-FORMAT-VERSION-INFO";

// A text primary key does not replace SQLite's rowid: each table has its rows under a rowid and a
// separate index over the key. GetBlob turns the one into the other, and CheckRowsAgainstIndexes
// compares them.
const char* const CreateTablesStatement =
    "CREATE TABLE main.Blob(id CHAR(64) PRIMARY KEY NOT NULL, data BLOB); "
    "CREATE TABLE main.Fragment(id CHAR(64) PRIMARY KEY NOT NULL, mime_type TEXT, content_length INTEGER, "
    "blob_id CHAR(64), FOREIGN KEY(blob_id) REFERENCES Blob(id)); "
    "CREATE TABLE main.Property(key TEXT PRIMARY KEY, value TEXT);";

struct Setting
{
    const char* statement;
    const char* failure;
};

// SQLCipher 3's key derivation and HMAC, named so that a newer library opens the same files; releases that
// do not know a setting ignore it. The iterations are internal::CipherKeyDerivationIterations.
const Setting cipherSettings[] = {
    {"PRAGMA kdf_iter = 64000", "Failed to set key derivation iterations."},
    {"PRAGMA cipher_kdf_algorithm = PBKDF2_HMAC_SHA1", "Failed to set key derivation algorithm."},
    {"PRAGMA cipher_use_hmac = ON", "Failed to enable page authentication."},
    {"PRAGMA cipher_hmac_algorithm = HMAC_SHA1", "Failed to set page authentication algorithm."},
};

// Run on every open, because settings such as foreign key enforcement and synchronous mode belong
// to the connection and are not kept in the file. The page size has to stand before the first page
// is read, and an existing encrypted file needs the size it was written with. With synchronous
// off, SQLite does not wait for the disk, so a commit is no promise against a power failure.
const Setting databaseSettings[] = {
    {"PRAGMA cipher_page_size = 32768", "Failed to set page size."},
    {"PRAGMA encoding = 'UTF-8'", "Failed to set database encoding."},
    {"PRAGMA foreign_keys = ON", "Failed to enable foreign keys."},
    {"PRAGMA count_changes = OFF", "Failed to disable count changes."},
    {"PRAGMA synchronous = OFF", "Failed to set synchronous mode."},
};

void Wipe(void* io_bytes, std::size_t i_size)
{
    // Unlike a memset of memory about to be released, explicit_bzero is not optimised away.
    explicit_bzero(io_bytes, i_size);
}

void Execute(const internal::SQLite3Connection& ip_db, const char* ip_statement, const char* ip_failure)
{
    CheckResult(ip_db, sqlite3_exec(ip_db.get(), ip_statement, nullptr, nullptr, nullptr), ip_failure);
}

void BindId(SQLite3Statement& io_statement, int i_index, const Sha256Hash& i_hash)
{
    BindText(io_statement, i_index, i_hash.ToString());
}

void RemoveQuietly(const std::string& i_path)
{
    std::remove(i_path.c_str());
}

// A name read from the database's schema, quoted as an identifier whatever it holds.
std::string QuotedIdentifier(const std::string& i_name)
{
    std::string quoted = "\"";
    for (const char character : i_name) {
        quoted += character;
        // An embedded quote is doubled, so that it cannot end the identifier: a"b becomes "a""b".
        if (character == '"') {
            quoted += '"';
        }
    }
    return quoted + "\"";
}

std::int64_t CountOf(const internal::SQLite3Connection& ip_db, const std::string& i_query, const char* ip_failure)
{
    // Stays at -1 unless the query delivers a row, so it cannot be mistaken for a real count.
    std::int64_t count = -1;
    CheckResult(
        ip_db,
        PrepareAndStep(ip_db, i_query, nullptr,
                       [&count](SQLite3Statement& io_statement) { count = internal::GetColumnInt(io_statement, 0); }),
        ip_failure, SQLITE_DONE);
    return count;
}

// The length of the path as the library makes it absolute: in the working folder where it is relative.
std::size_t DatabasePathLength(const std::string& i_path)
{
    // An absolute path counts as it is. For a relative one the folder and a slash are added:
    // "a/b.db" in "/data" gives 5 + 1 + 6 = 12.
    if (!i_path.empty() && i_path[0] == '/') {
        return i_path.size();
    }
    std::vector<char> folder(4096);
    while (!::getcwd(folder.data(), folder.size())) {
        // ERANGE means that the buffer was too small, and it is doubled, from 4096 to 8192 and so
        // on. After another failure the folder is unknown and the given path alone is counted.
        if (errno != ERANGE) {
            return i_path.size();
        }
        folder.resize(folder.size() * 2);
    }
    return std::strlen(folder.data()) + 1 + i_path.size();
}

} // namespace

std::size_t SQLite3FragmentStore::MaximumPathLength()
{
    // The library opens a database only where its journal's name, eight bytes longer, fits its limit for a path.
    const sqlite3_vfs* vfs = sqlite3_vfs_find(internal::SideFileSafeVfs());
    // Without the VFS the limit is taken as 512, which leaves 504 bytes for the database path.
    return static_cast<std::size_t>(vfs ? vfs->mxPathname : 512) - std::strlen("-journal");
}

SQLite3FragmentStore::SQLite3FragmentStore(std::string i_databasePath, std::string i_temporaryDirectory,
                                           const EncryptionKey& i_key, OpenMode i_mode)
    : m_databasePath(std::move(i_databasePath)), m_temporaryDirectory(std::move(i_temporaryDirectory)), m_key(i_key)
{
    OpenDatabase(i_mode);
}

// A null ip_keys is allowed: OpenDatabase then keys the connection with the passphrase, as it does
// after the constructor without it.
SQLite3FragmentStore::SQLite3FragmentStore(std::string i_databasePath, std::string i_temporaryDirectory,
                                           const EncryptionKey& i_key, OpenMode i_mode,
                                           std::shared_ptr<SQLite3DerivedKeys> ip_keys)
    : m_databasePath(std::move(i_databasePath)), m_temporaryDirectory(std::move(i_temporaryDirectory)), m_key(i_key),
      m_keys(std::move(ip_keys))
{
    OpenDatabase(i_mode);
}

// Leaves m_key unset, so the database is opened without a key and BakeFragment reads temporary
// files back as plain bytes.
SQLite3FragmentStore::SQLite3FragmentStore(std::string i_databasePath, std::string i_temporaryDirectory,
                                           OpenMode i_mode)
    : m_databasePath(std::move(i_databasePath)), m_temporaryDirectory(std::move(i_temporaryDirectory))
{
    OpenDatabase(i_mode);
}

// Wipes this object's copy of the key. The connection is not closed by hand: the deleter of m_db
// does that when the last pointer to it goes.
SQLite3FragmentStore::~SQLite3FragmentStore()
{
    if (m_key) {
        Wipe(m_key->data(), m_key->size());
    }
}

// The order of the steps matters: the side files are looked at before the library opens the
// database, the key and cipher settings precede the first page read, and tables are created before
// they are checked. A failure at any step throws, so a constructor never yields a half-opened
// store.
void SQLite3FragmentStore::OpenDatabase(OpenMode i_mode)
{
    struct stat existing
    {
    };
    // A look, not an opening, which a pipe at the name would hold up.
    if (i_mode == OpenMode::CreateNew && ::stat(m_databasePath.c_str(), &existing) == 0) {
        throw std::runtime_error("Failed to create new database, file already exists.");
    }
    const bool readOnly = i_mode == OpenMode::ReadOnly;
    const bool create = i_mode == OpenMode::CreateNew || i_mode == OpenMode::CreateOrOpen;
    // SQLITE_OPEN_FULLMUTEX makes the library serialise calls on this connection, which threads
    // may share.
    int flags = (readOnly ? SQLITE_OPEN_READONLY : SQLITE_OPEN_READWRITE) | SQLITE_OPEN_FULLMUTEX;
    if (create) {
        flags |= SQLITE_OPEN_CREATE;
    }
    internal::RefuseUnsafeSideFiles(m_databasePath);
    internal::TakeRefusedFile();
    sqlite3* db = nullptr;
    const int opened = sqlite3_open_v2(m_databasePath.c_str(), &db, flags, internal::SideFileSafeVfs());
    // The library can return a handle even when opening fails, and that handle has to be closed
    // too, so it gets its owner before the result is checked. sqlite3_close_v2 accepts null and
    // puts the real closing off until open statements and blob handles are finished.
    m_db = std::shared_ptr<sqlite3>(db, [](sqlite3* ip_db) { sqlite3_close_v2(ip_db); });
    // The library says no more than that it cannot open the file.
    if ((opened & 0xff) == SQLITE_CANTOPEN && DatabasePathLength(m_databasePath) > MaximumPathLength()) {
        internal::TakeRefusedFile();
        // ENAMETOOLONG is filled in here because the library's result alone does not tell a long
        // path from other failures to open.
        throw SQLite3Exception(
            "Failed to open database: its path is longer than " + std::to_string(MaximumPathLength()) +
                " bytes. Error code: " + std::to_string(opened) + " (" + sqlite3_errstr(opened) + ")",
            opened, ENAMETOOLONG);
    }
    CheckResult(m_db, opened, "Failed to open database.");

    if (m_key) {
        // A file with another salt than the one read here (replaced in between) fails the page check like a wrong key.
        const vek::optional<SQLite3DerivedKeys::Salt> salt =
            m_keys ? SQLite3DerivedKeys::ReadSalt(m_databasePath) : vek::nullopt;
        int keyed = SQLITE_OK;
        // A new file is too short to hold a salt, so it is keyed with the passphrase even when
        // m_keys is set. Where there is a salt, m_keys supplies the page key and the library is
        // spared the derivation.
        if (salt) {
            const internal::CipherRawKey pageKey(m_keys->Get(*m_key, *salt));
            keyed = sqlite3_key(m_db.get(), pageKey.data(), static_cast<int>(pageKey.size()));
        } else {
            const internal::CipherPassphrase passphrase(*m_key);
            keyed = sqlite3_key(m_db.get(), passphrase.data(), static_cast<int>(passphrase.size()));
            SQLite3DerivedKeys::CountLibraryDerivation();
        }
        // Success here does not prove the key right: sqlite3_key reads no page, so a wrong key
        // shows up only at a later statement that reads the database.
        CheckResult(keyed, "Failed to set encryption key for database.");
        // These take effect only after the key is set and before the first page is read, so the
        // loop cannot move up or down.
        for (const Setting& setting : cipherSettings) {
            Execute(m_db, setting.statement, setting.failure);
        }
    }
    for (const Setting& setting : databaseSettings) {
        Execute(m_db, setting.statement, setting.failure);
    }
    // Covers CreateOrOpen as well; CreateTables leaves a database that already has a schema alone.
    if (create) {
        CreateTables();
    }
    CheckDatabase();
}

void SQLite3FragmentStore::CreateTables()
{
    // One row in sqlite_master is enough to show that something was created before. Such a file is
    // not touched here, and CheckDatabase decides whether it is a usable store.
    bool empty = true;
    CheckResult(m_db,
                PrepareAndStep(m_db, "SELECT 1 FROM sqlite_master LIMIT 1;", nullptr,
                               [&empty](SQLite3Statement&) { empty = false; }),
                "Failed to query sqlite_master.", SQLITE_DONE);
    if (!empty) {
        return;
    }
    // Tables and format version are committed together, so no other connection sees tables without
    // the version that CheckDatabase demands.
    internal::SQLite3Transaction transaction(m_db);
    Execute(m_db, CreateTablesStatement, "Failed to create tables.");
    InitProperty(FormatVersionKey, FormatVersion);
    transaction.Commit();
}

bool SQLite3FragmentStore::HasTable(const std::string& i_name) const
{
    // Set by the row callback, which runs only if the name matches. The expected result is
    // SQLITE_DONE and not SQLITE_OK, because the statement is stepped to its end; the other
    // queries follow the same pattern.
    bool present = false;
    CheckResult(m_db,
                PrepareAndStep(
                    m_db, "SELECT 1 FROM sqlite_master WHERE type='table' AND name=?1",
                    [&i_name](SQLite3Statement& io_statement) { internal::BindTextUTF8(io_statement, 1, i_name); },
                    [&present](SQLite3Statement&) { present = true; }),
                "Failed to check for table existence.", SQLITE_DONE);
    return present;
}

void SQLite3FragmentStore::CheckDatabase()
{
    // Property is looked for first because the version check reads it. A store of another format
    // is then reported as incompatible before its remaining tables are judged.
    if (!HasTable("Property")) {
        throw std::runtime_error("Table 'Property' is missing.");
    }
    CheckFragmentFormatVersion();
    if (!HasTable("Fragment")) {
        throw std::runtime_error("Table 'Fragment' is missing.");
    }
    if (!HasTable("Blob")) {
        throw std::runtime_error("Table 'Blob' is missing.");
    }
}

void SQLite3FragmentStore::CheckFragmentFormatVersion()
{
    const std::string version = GetProperty(FormatVersionKey, NoFormatVersion);
    // A database without the row is reported with no version at all, one that holds "2" with the
    // text "2".
    if (version == NoFormatVersion) {
        throw IncompatibleFragmentFormatException(vek::nullopt);
    }
    if (version != FormatVersion) {
        throw IncompatibleFragmentFormatException(version);
    }
}

std::string SQLite3FragmentStore::GetProperty(const std::string& i_key, const std::string& i_defaultValue) const
{
    // Optional, so that a stored empty text is returned as it is and only a missing row gives the
    // default.
    vek::optional<std::string> value;
    CheckResult(m_db,
                PrepareAndStep(
                    m_db, "SELECT value FROM Property WHERE key=?1 LIMIT 1",
                    [&i_key](SQLite3Statement& io_statement) { BindText(io_statement, 1, i_key); },
                    [&value](SQLite3Statement& io_statement) { value = internal::GetColumnText(io_statement, 0); }),
                "Failed to get property value.", SQLITE_DONE);
    return value ? *value : i_defaultValue;
}

void SQLite3FragmentStore::SetProperty(const std::string& i_key, const std::string& i_value)
{
    // Replaces the value of an existing key, where InitProperty would leave it alone.
    CheckResult(m_db,
                PrepareAndStep(
                    m_db, "INSERT OR REPLACE INTO Property(key, value) VALUES(?1, ?2);",
                    [&](SQLite3Statement& io_statement) {
                        BindText(io_statement, 1, i_key);
                        BindText(io_statement, 2, i_value);
                    },
                    nullptr),
                "Failed to set property value.", SQLITE_DONE);
}

// Stores the value only where the key has none yet, and returns true only if this call stored it.
bool SQLite3FragmentStore::InitProperty(const std::string& i_key, const std::string& i_value)
{
    // Derived from the new value so that it differs from it: for "1" it is "1-BUT_NOT_REALLY!!1".
    // Getting it back from GetProperty means that the key has no row.
    const std::string sentinel = i_value + "-BUT_NOT_REALLY!!1";
    if (GetProperty(i_key, sentinel) != sentinel) {
        return false;
    }
    const int result = PrepareAndStep(
        m_db, "INSERT OR FAIL INTO Property VALUES(?1, ?2);",
        [&](SQLite3Statement& io_statement) {
            BindText(io_statement, 1, i_key);
            BindText(io_statement, 2, i_value);
        },
        nullptr);
    // Another connection may have added the key since GetProperty looked. That is the same answer
    // as finding it there, not a failure.
    if (result == SQLITE_CONSTRAINT) {
        return false;
    }
    if (result != SQLITE_DONE) {
        throw std::runtime_error("Failed to initialize property.");
    }
    return true;
}

bool SQLite3FragmentStore::HasFragmentWithId(const FragmentId& i_id) const
{
    return internal::HasRowWithColumnText(m_db, "Fragment", "id", i_id.ToString());
}

bool SQLite3FragmentStore::HasBlobWithId(const Sha256Hash& i_contentHash) const
{
    return internal::HasRowWithColumnText(m_db, "Blob", "id", i_contentHash.ToString());
}

FragmentInfo SQLite3FragmentStore::GetFragmentInfo(const FragmentId& i_id) const
{
    bool found = false;
    std::string mimeType;
    std::int64_t length = -1;
    std::string hashText;
    CheckResult(m_db,
                PrepareAndStep(
                    m_db, "SELECT mime_type, content_length, blob_id FROM Fragment WHERE id=?1 LIMIT 1",
                    [&i_id](SQLite3Statement& io_statement) { BindId(io_statement, 1, i_id.GetHash()); },
                    [&](SQLite3Statement& io_statement) {
                        found = true;
                        mimeType = internal::GetColumnText(io_statement, 0);
                        length = internal::GetColumnInt(io_statement, 1);
                        hashText = internal::GetColumnText(io_statement, 2);
                    }),
                "Failed to get fragment properties.", SQLITE_DONE);
    // An id without a row is the caller's mistake and throws std::invalid_argument, while a row
    // with a negative length or a malformed hash is damage and throws std::runtime_error.
    if (!found) {
        throw std::invalid_argument("unknown FragmentId");
    }
    if (length < 0 || !Sha256Hash::IsValidHashString(hashText)) {
        throw std::runtime_error("Failed to get fragment properties.");
    }
    return FragmentInfo(mimeType, Sha256Hash(hashText), length);
}

// Returns a builder whose output goes to a temporary file, since the id depends on a hash and
// length known only at the end. The database is untouched until the bake handler runs; the discard
// handler just closes and deletes the file.
FragmentBuilder SQLite3FragmentStore::AddFragment(const std::string& i_mimeType) const
{
    // Comes first, so that a refused mime type leaves no temporary file behind.
    CheckMimeType(i_mimeType);
    Sha256Hash::Bytes random{};
    FillWithSecureRandomData(random.data(), random.size());
    // The random part keeps concurrent builders apart. The directory is used as a prefix with a
    // dot after it: "/tmp/store" gives files beside that name, "/tmp/store/" gives hidden files
    // within the folder.
    const std::string path = m_temporaryDirectory + "." + Sha256Hash(random).ToString();

    // Held from the file's creation until the builder is gone, so that a save starting beside this one never
    // takes the file for a leftover.
    auto lock = std::make_shared<FileLock>(FileLock::CreateExclusive(path, 0666));
    // Writes through the descriptor that holds the lock, so the file is not opened a second time
    // by name. With a key set, BakeFragment expects the contents encrypted.
    auto sink = std::make_unique<internal::TemporaryFileSink>(lock->GetDescriptor(), m_key);
    if (!sink->IsOpen()) {
        throw std::runtime_error("Temporary file couldn't be opened.");
    }
    // Ownership moves into the stream on the next line. This pointer stays for the bake handler,
    // which needs Finish(), and is valid only while that stream lives.
    internal::TemporaryFileSink* rawSink = sink.get();
    FragmentOutputStream content = CreateSha256Stream(std::move(sink), 256);

    // Holding the store keeps it alive for a builder that outlives the caller's pointer.
    auto bake = [this, self = weak_from_this().lock(), path, rawSink, i_mimeType,
                 lock](FragmentOutputStream&& io_content) {
        FragmentOutputStream content = std::move(io_content);
        // The cast rests on CreateSha256Stream giving the stream a Sha256OutputStreamBuffer; a
        // change there has to be followed here.
        auto* hashing = static_cast<Sha256OutputStreamBuffer*>(content.GetBuffer());
        // Flushing pushes the last bytes through the hash, so it precedes hash() and
        // bytes_written(). Finish() then completes the file.
        const bool written = content.flush().good();
        const Sha256Hash hash = hashing->hash();
        const std::int64_t count = hashing->bytes_written();
        const bool finished = written && rawSink->Finish();
        {
            // Closes the stream before BakeFragment opens the file by name. It destroys the sink
            // as well, so rawSink must not be used after this.
            FragmentOutputStream closing = std::move(content);
        }
        if (!finished) {
            RemoveQuietly(path);
            throw std::runtime_error("Temporary file couldn't be written.");
        }
        return BakeFragment(path, FragmentInfo(i_mimeType, hash, count));
    };
    auto discard = [path, lock](FragmentOutputStream&& io_content) {
        {
            // The stream is closed before its file is deleted.
            FragmentOutputStream closing = std::move(io_content);
        }
        if (std::remove(path.c_str()) != 0) {
            throw std::runtime_error("Failed to delete temporary file.");
        }
    };
    return CreateFragmentBuilder(std::move(content), bake, discard);
}

Fragment SQLite3FragmentStore::BakeFragment(const std::string& i_temporaryPath, const FragmentInfo& i_info) const
{
    // A temporary file that cannot be stored is of no use to anyone: it goes with the failed bake.
    try {
        // Blob and fragment row become visible together: an exception before Commit() leaves
        // neither committed.
        internal::SQLite3Transaction transaction(m_db);
        // Content that is already stored is not copied again. The same bytes added as text/plain
        // and as text/html make two Fragment rows and one Blob row.
        if (!HasBlobWithId(i_info.GetContentHash())) {
            std::ifstream file(i_temporaryPath, std::ios::binary | std::ios::ate);
            if (!file.is_open()) {
                throw std::runtime_error("Failed open temp file");
            }
            // The file was opened at its end, so the position is its size; the seek below goes
            // back for the reading.
            const std::streamoff size = file.tellg();
            if (size < 0) {
                throw std::runtime_error("Failed to get temp file size");
            }
            file.seekg(0);
            if (m_key) {
                // The file's size is not compared with the content length here, because it is the
                // size of the encrypted form. InsertBlob still notices when too few decrypted
                // bytes arrive.
                EncryptedInputStreamWrapper decrypted(file, *m_key);
                InsertBlob(i_info.GetContentHash(), i_info.GetContentLength(), decrypted);
                if (!decrypted.close()) {
                    throw std::runtime_error("Failed to read back blob from temporary storage");
                }
            } else {
                if (size != i_info.GetContentLength()) {
                    throw std::runtime_error("Failed to read back blob from temporary storage");
                }
                InsertBlob(i_info.GetContentHash(), size, file);
            }
        }
        // Done before the commit, so that a file that cannot be deleted fails the bake with
        // nothing committed.
        if (std::remove(i_temporaryPath.c_str()) != 0) {
            throw std::runtime_error("Failed to delete temporary file");
        }
        const FragmentId id = i_info.CalculateId();
        InsertFragment(id, i_info);
        transaction.Commit();
        return CreateFragment(id);
    } catch (...) {
        // The file may be gone already, for instance when InsertFragment is what failed, and
        // RemoveQuietly ignores that.
        RemoveQuietly(i_temporaryPath);
        throw;
    }
}

// Works in two steps: a row is inserted with a zero-filled blob of the full length, then the bytes
// are streamed into it, so the content need not be in memory whole. Incremental writing cannot
// resize a blob, which is why the length must be known beforehand.
void SQLite3FragmentStore::InsertBlob(const Sha256Hash& i_contentHash, std::int64_t i_length,
                                      std::istream& io_input) const
{
    // The length is bound as a signed 32-bit number, so 2147483647 bytes is the most that the cast
    // below can carry.
    if (i_length > std::numeric_limits<std::int32_t>::max()) {
        throw std::runtime_error("Fragment content too long for the database.");
    }
    CheckResult(m_db,
                PrepareAndStep(
                    m_db, "INSERT INTO Blob(id, data) VALUES(?1, ?2)",
                    [&](SQLite3Statement& io_statement) {
                        BindId(io_statement, 1, i_contentHash);
                        internal::BindZeroBlob(io_statement, 2, static_cast<std::int32_t>(i_length));
                    },
                    nullptr),
                "Failed to insert blob.", SQLITE_DONE);
    // The inserted row is complete already. Going on would fail, too: inserting an empty stream
    // buffer with << sets failbit, which the check at the end takes for an error.
    if (i_length == 0) {
        return;
    }
    // The row of this hash, not the connection's last insert, which another thread may have moved on.
    const vek::optional<std::int64_t> row = GetBlob(i_contentHash);
    if (!row) {
        throw std::runtime_error("Error copying blob data to database.");
    }
    using WriterBuffer = DelegatingOutputStreamBuffer<internal::SQLite3BlobSequentialWriter>;
    auto buffer =
        std::make_unique<WriterBuffer>(internal::SQLite3BlobSequentialWriter(m_db, "main", "Blob", "data", *row));
    // The stream takes over the buffer; this pointer is kept to ask afterwards how far the writing
    // came.
    WriterBuffer* writer = buffer.get();
    FragmentOutputStream output(std::move(buffer));
    output << io_input.rdbuf();
    output.flush();
    // A short input would leave zeros in the blob under the hash of other content.
    if (output.rdstate() != std::ios::goodbit || writer->GetWriter().GetPosition() != writer->GetWriter().GetSize()) {
        throw std::runtime_error("Error copying blob data to database.");
    }
}

void SQLite3FragmentStore::InsertFragment(const FragmentId& i_id, const FragmentInfo& i_info) const
{
    // An equal fragment added earlier counts as success. The id is calculated from the info, so
    // its row already says the same.
    if (HasFragmentWithId(i_id)) {
        return;
    }
    CheckResult(m_db,
                PrepareAndStep(
                    m_db, "INSERT INTO Fragment(id, mime_type, content_length, blob_id) VALUES (?1, ?2, ?3, ?4)",
                    [&](SQLite3Statement& io_statement) {
                        BindId(io_statement, 1, i_id.GetHash());
                        BindText(io_statement, 2, i_info.GetMimeType());
                        BindInt(io_statement, 3, i_info.GetContentLength());
                        // With foreign keys enforced, the Blob row must exist by now, which is why
                        // BakeFragment inserts the content first.
                        BindId(io_statement, 4, i_info.GetContentHash());
                    },
                    nullptr),
                "Failed to insert fragment.", SQLITE_DONE);
}

vek::optional<std::int64_t> SQLite3FragmentStore::GetBlob(const Sha256Hash& i_contentHash) const
{
    // Incremental blob access addresses a row by its rowid, not by the text id, so both InsertBlob
    // and ReadFragment come through here. It stays empty when the hash is unknown.
    vek::optional<std::int64_t> row;
    CheckResult(m_db,
                PrepareAndStep(
                    m_db, "SELECT rowid FROM Blob WHERE id=?1 LIMIT 1",
                    [&](SQLite3Statement& io_statement) { BindId(io_statement, 1, i_contentHash); },
                    [&row](SQLite3Statement& io_statement) { row = internal::GetColumnInt(io_statement, 0); }),
                "Failed to find fragment content.", SQLITE_DONE);
    return row;
}

FragmentInputStream SQLite3FragmentStore::ReadFragment(const Fragment& i_fragment) const
{
    const vek::optional<std::int64_t> row = GetBlob(i_fragment.GetInfo().GetContentHash());
    if (!row) {
        throw std::runtime_error("Fragment content could not be opened.");
    }
    using ReaderBuffer = DelegatingInputStreamBuffer<internal::SQLite3BlobSequentialReader>;
    // The content is read from the database as the caller consumes the stream, not loaded here.
    return FragmentInputStream(
        std::make_unique<ReaderBuffer>(internal::SQLite3BlobSequentialReader(m_db, "main", "Blob", "data", *row)));
}

// Checks that scanning a table and looking things up through its indexes give the same rows, then
// that each fragment's content exists. It changes nothing, returns quietly when all agrees and
// throws at the first disagreement.
void SQLite3FragmentStore::CheckRowsAgainstIndexes() const
{
    static const char* const tables[] = {"Blob", "Fragment", "Property"};
    for (const char* table : tables) {
        std::vector<std::string> indexes;
        CheckResult(m_db,
                    PrepareAndStep(
                        m_db, "SELECT name FROM sqlite_master WHERE type='index' AND tbl_name=?1",
                        [table](SQLite3Statement& io_statement) { BindText(io_statement, 1, table); },
                        [&indexes](SQLite3Statement& io_statement) {
                            // The indexes that SQLite makes for the text primary keys are listed
                            // as well, under names such as sqlite_autoindex_Blob_1.
                            indexes.push_back(internal::GetColumnText(io_statement, 0));
                        }),
                    "Failed to list the indexes.", SQLITE_DONE);
        for (const std::string& index : indexes) {
            std::vector<std::string> columns;
            CheckResult(m_db,
                        PrepareAndStep(m_db, "PRAGMA index_info(" + QuotedIdentifier(index) + ")", nullptr,
                                       [&columns](SQLite3Statement& io_statement) {
                                           // Column 2 of index_info holds the name of the indexed
                                           // column; it is null for an expression.
                                           columns.push_back(internal::GetColumnText(io_statement, 2));
                                       }),
                        "Failed to read an index.", SQLITE_DONE);
            // The comparison below is built for a single named column, so indexes over several
            // columns or over an expression are passed over.
            if (columns.size() != 1 || columns.front().empty()) {
                continue;
            }
            // Names cannot be bound as parameters and have to go into the statement's text, hence
            // the quoting.
            const std::string t = QuotedIdentifier(table);
            const std::string i = QuotedIdentifier(index);
            const std::string c = QuotedIdentifier(columns.front());
            // Each row found through the index at its own row, and no more entries in the index than rows: so each
            // entry is a row's, with its key. The rows are read without their content, the index by itself.
            std::int64_t rows = -1;
            std::int64_t missing = -1;
            // NOT INDEXED forces the outer scan onto the table and INDEXED BY forces the lookup
            // onto the index, so the two are read independently. IS also matches null keys, and
            // coalesce turns the null sum of an empty table into 0. With three rows, one of them
            // indexed under a wrong key, the result is rows 3 and missing 1.
            CheckResult(m_db,
                        PrepareAndStep(m_db,
                                       "SELECT count(*), coalesce(sum(NOT EXISTS (SELECT 1 FROM " + t +
                                           " AS e INDEXED BY " + i + " WHERE e." + c + " IS r." + c +
                                           " AND e.rowid = r.rowid)), 0) FROM " + t + " AS r NOT INDEXED",
                                       nullptr,
                                       [&rows, &missing](SQLite3Statement& io_statement) {
                                           rows = internal::GetColumnInt(io_statement, 0);
                                           missing = internal::GetColumnInt(io_statement, 1);
                                       }),
                        "Failed to compare a table with its index.", SQLITE_DONE);
            // Finds entries left without a row, which the lookup above cannot see: three rows all
            // found but four entries give missing 0 and still disagree.
            const std::int64_t entries = CountOf(m_db, "SELECT count(*) FROM " + t + " AS e INDEXED BY " + i,
                                                 "Failed to count the entries of an index.");
            const bool disagreeing = missing != 0 || entries != rows;
            if (disagreeing) {
                throw std::runtime_error("The rows of table '" + std::string(table) + "' disagree with index '" +
                                         index + "'.");
            }
        }
    }
    bool dangling = false;
    // Delivers one row for each fragment whose blob_id has no match in Blob, so a single callback
    // is enough to fail. A null blob_id is not reported, as SQL does not count it as a violation.
    CheckResult(m_db,
                PrepareAndStep(m_db, "PRAGMA foreign_key_check(Fragment)", nullptr,
                               [&dangling](SQLite3Statement&) { dangling = true; }),
                "Failed to check the fragments' content.", SQLITE_DONE);
    if (dangling) {
        throw std::runtime_error("Fragments name content that table 'Blob' does not hold.");
    }
}

// Must not run inside an open transaction, where SQLite refuses it. It may renumber the rowids of
// tables without an integer primary key, Blob among them, so a rowid from GetBlob must not be kept
// across it.
void SQLite3FragmentStore::Vacuum()
{
    Execute(m_db, "VACUUM", "Failed to vacuum database.");
}

vek::optional<std::string> SQLite3FragmentStore::FindUnfinishedJournal(const std::string& i_databasePath)
{
    // The library's own test: a journal that exists, is not empty and whose first byte is set; it reads one that is
    // no journal at all as finished and deletes it.
    const std::string path = i_databasePath + "-journal";
    // O_NOFOLLOW refuses a symbolic link at the name, and O_NONBLOCK keeps a pipe there from
    // holding up the call.
    const int descriptor = ::open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (descriptor < 0) {
        return vek::nullopt;
    }
    struct stat status
    {
    };
    unsigned char first = 0;
    // The file type is settled before anything is read. A journal that SQLite has finished with
    // but kept is either cut to length 0 or has its header zeroed, and both fail these tests.
    const bool unfinished = ::fstat(descriptor, &status) == 0 && S_ISREG(status.st_mode) && status.st_size > 0 &&
                            ::pread(descriptor, &first, 1, 0) == 1 && first != 0;
    ::close(descriptor);
    if (!unfinished) {
        return vek::nullopt;
    }
    return path;
}

} // namespace vek

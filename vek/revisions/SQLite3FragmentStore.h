#pragma once

#include "vek/revisions/FragmentStore.h"

#include "VekCrypto/EncryptionKey.h"
#include "VekRevisionsExport.h"
#include "VekUtility/Optional.h"

#include <cstddef>
#include <cstdint>
#include <istream>
#include <memory>
#include <string>

struct sqlite3;

namespace vek {

class SQLite3DerivedKeys;

namespace internal {
class SQLite3Statement;
}

// The fragment store of a project file: one SQLCipher database with the tables Blob (content once per content
// hash), Fragment (descriptions) and Property. New content is hashed into a temporary file beside the
// database (encrypted with the store key when there is one) and copied in by one transaction per bake.
// The database's side files are guarded against other users of its folder: none is opened through a link, and
// no write-ahead log is ever made or read (Internal/SQLite3SideFiles.h).
// Threads: reads may run from several threads at once (the connection is serialised); bakes and property
// changes must not run at the same time as each other.
class VEKREVISIONS_EXPORT SQLite3FragmentStore : public FragmentStore
{
public:
    enum class OpenMode
    {
        CreateNew = 0,    // the file must not exist yet
        CreateOrOpen = 1, // created when missing
        OpenExisting = 2, // must exist; no file or table is created
        // Must exist; opened read-only, so that nothing is ever written to it or beside it: the journal of an
        // unfinished write beside it is not rolled back but refused (SideFileRefusedException, Reason::Unfinished).
        ReadOnly = 3
    };

    // i_temporaryDirectory is the prefix of temporary file names: the database's directory followed by the
    // path separator. The key is the project store key; it is never stored. Throws vek::SideFileRefusedException,
    // naming the file, when a link lies at the name of the database's journal, write-ahead log or shared-memory
    // file, or a write-ahead log that is not empty lies beside it; and when a journal at the time of a later
    // transaction is a link. Throws vek::SQLite3Exception with the system error ENAMETOOLONG where the library does not
    // open the database for its path, longer than MaximumPathLength() once made absolute.
    SQLite3FragmentStore(std::string i_databasePath, std::string i_temporaryDirectory, const EncryptionKey& i_key,
                         OpenMode i_mode);
    // The same, keyed with the page key of the file's salt taken from ip_keys (derived there on its first use)
    // instead of the passphrase, which the library would derive anew for every connection. A file too short to
    // hold a salt (a new one) is keyed with the passphrase.
    SQLite3FragmentStore(std::string i_databasePath, std::string i_temporaryDirectory, const EncryptionKey& i_key,
                         OpenMode i_mode, std::shared_ptr<SQLite3DerivedKeys> ip_keys);
    // An unencrypted database.
    SQLite3FragmentStore(std::string i_databasePath, std::string i_temporaryDirectory, OpenMode i_mode);
    ~SQLite3FragmentStore() override;

    bool HasFragmentWithId(const FragmentId& i_id) const override;
    FragmentBuilder AddFragment(const std::string& i_mimeType) const override;
    std::string GetProperty(const std::string& i_key, const std::string& i_defaultValue) const override;
    void SetProperty(const std::string& i_key, const std::string& i_value) override;
    bool InitProperty(const std::string& i_key, const std::string& i_value) override;
    FragmentInfo GetFragmentInfo(const FragmentId& i_id) const override;
    FragmentInputStream ReadFragment(const Fragment& i_fragment) const override;

    void Vacuum();

    // Throws std::runtime_error where a row of Blob, Fragment or Property is not found through its table's key index
    // at its own row, or the index names a row that the table does not hold with that key, or a fragment names content
    // that Blob lacks. Such a disagreement is what a journal of another file may leave once rolled back: the pages it
    // restored hold one file's rows, the pages it did not the other's. Reads the tables' rows without their content
    // (their leaf pages, not the pages that content overflows into) and the indexes.
    void CheckRowsAgainstIndexes() const;

    // The longest absolute path, in bytes, at which the library opens a database.
    static std::size_t MaximumPathLength();

    // The journal beside the database at i_databasePath that opening it read-write would roll back into it (a
    // regular file, not empty, whose header is not cleared), or nothing.
    static vek::optional<std::string> FindUnfinishedJournal(const std::string& i_databasePath);

private:
    void OpenDatabase(OpenMode i_mode);
    void CreateTables();
    void CheckDatabase();
    void CheckFragmentFormatVersion();
    bool HasTable(const std::string& i_name) const;
    bool HasBlobWithId(const Sha256Hash& i_contentHash) const;
    void InsertBlob(const Sha256Hash& i_contentHash, std::int64_t i_length, std::istream& io_input) const;
    void InsertFragment(const FragmentId& i_id, const FragmentInfo& i_info) const;
    Fragment BakeFragment(const std::string& i_temporaryPath, const FragmentInfo& i_info) const;
    vek::optional<std::int64_t> GetBlob(const Sha256Hash& i_contentHash) const;

    std::string m_databasePath;
    std::string m_temporaryDirectory;
    vek::optional<EncryptionKey> m_key;
    std::shared_ptr<SQLite3DerivedKeys> m_keys;
    std::shared_ptr<sqlite3> m_db;
};

} // namespace vek

/*
 * Catches a database in the middle of a write: interruptWith copies it, opens the copy with
 * SQLCipher, runs the statements in a transaction it does not commit, and reads the copy and its
 * journal while the write is under way. The interruptWrite overloads only choose the statements
 * and the key. A step that fails throws, and the copy is removed either way.
 */
#include "testsupport/InterruptedWrite.h"

#include "ProjectSchema/ProjectSchemaEncryptionKey.h"

#include <sqlcipher/sqlite3.h>

#include <cstdio>
#include <fstream>
#include <iterator>
#include <memory>
#include <stdexcept>

namespace TestSupport {

namespace {

std::string readAll(const std::filesystem::path& i_path)
{
    std::ifstream file(i_path, std::ios::binary);
    if (!file)
        throw std::runtime_error("cannot read " + i_path.string());
    return std::string(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
}

void execute(sqlite3* ip_db, const std::string& i_statement)
{
    if (sqlite3_exec(ip_db, i_statement.c_str(), nullptr, nullptr, nullptr) != SQLITE_OK)
        throw std::runtime_error(i_statement + ": " + sqlite3_errmsg(ip_db));
}

InterruptedWrite interruptWith(const std::filesystem::path& i_database, const std::string& i_statements,
                               const vek::EncryptionKey* i_key)
{
    const std::filesystem::path copy = i_database.string() + ".interrupted";
    std::filesystem::copy_file(i_database, copy, std::filesystem::copy_options::overwrite_existing);
    const std::filesystem::path journal = copy.string() + "-journal";
    // Declared before the connection, so it is destroyed after it: the database is closed before
    // its files go, also when a step throws.
    struct Removal
    {
        ~Removal()
        {
            std::error_code ignored;
            std::filesystem::remove(paths[0], ignored);
            std::filesystem::remove(paths[1], ignored);
        }
        std::filesystem::path paths[2];
    } removal{{copy, journal}};

    sqlite3* raw = nullptr;
    const int opened = sqlite3_open_v2(copy.c_str(), &raw, SQLITE_OPEN_READWRITE, nullptr);
    // SQLite can hand out a handle even when opening fails, so it is owned before the result is
    // checked.
    const std::unique_ptr<sqlite3, int (*)(sqlite3*)> db(raw, &sqlite3_close);
    if (opened != SQLITE_OK)
        throw std::runtime_error("cannot open " + copy.string());
    char passphrase[65];
    const vek::EncryptionKey key = i_key ? *i_key : vek::EncryptionKey(vantorel::GetProjectSchemaEncryptionKey());
    // Two digits a byte, so 32 bytes fill the 64 characters; the terminator written after each
    // pair is overwritten by the next byte.
    for (std::size_t i = 0; i < key.size(); ++i)
        std::snprintf(passphrase + 2 * i, 3, "%02x", key[i]);
    if (sqlite3_key(db.get(), passphrase, 64) != SQLITE_OK)
        throw std::runtime_error("cannot key " + copy.string());
    // These come after the key and before the first page is read. The cipher settings must match
    // those the file was written with, or its pages cannot be decrypted.
    for (const char* setting :
         {"PRAGMA kdf_iter = 64000", "PRAGMA cipher_kdf_algorithm = PBKDF2_HMAC_SHA1", "PRAGMA cipher_use_hmac = ON",
          "PRAGMA cipher_hmac_algorithm = HMAC_SHA1", "PRAGMA cipher_page_size = 32768", "PRAGMA synchronous = OFF",
          // A small cache spills the write's pages into the file before the commit.
          "PRAGMA cache_size = 4"})
        execute(db.get(), setting);
    execute(db.get(), "BEGIN");
    execute(db.get(), i_statements);
    // Ending the transaction would finish with the journal, and a rollback would put the old pages
    // back, so both files are read first.
    InterruptedWrite interrupted{readAll(copy), readAll(journal)};
    execute(db.get(), "ROLLBACK");
    return interrupted;
}

} // namespace

InterruptedWrite interruptWrite(const std::filesystem::path& i_database, InterruptedWriteKind i_kind,
                                const vek::EncryptionKey* i_key)
{
    // Enough rows of enough bytes to go through many pages, so that the file is written before the end.
    std::string statements = "UPDATE Blob SET data = zeroblob(length(data));";
    // hex doubles the length: 800000 characters, about 25 pages of 32768 bytes.
    if (i_kind == InterruptedWriteKind::RewritesEveryBlobAndGrows)
        statements += "INSERT OR REPLACE INTO Property(key, value) VALUES('interrupted', hex(zeroblob(400000)));";
    return interruptWith(i_database, statements, i_key);
}

InterruptedWrite interruptWrite(const std::filesystem::path& i_database, const std::string& i_statements)
{
    return interruptWith(i_database, i_statements, nullptr);
}

} // namespace TestSupport

/*
 * Wraps SQLite calls so that failures become exceptions and destructors release the handles.
 * CheckResult sends a mismatched result to Throw, which picks the exception type and also empties
 * this thread's record of a refused side file. PrepareAndStep runs a query on a temporary
 * SQLite3Statement, handing it first to the bind action and then, per row, to the row action,
 * which use the Bind and GetColumn functions. The blob reader and writer work on one row's value
 * and keep their own position in it.
 */
#include "vek/revisions/Internal/SQLite3.h"

#include "vek/revisions/Internal/SQLite3SideFiles.h"
#include "vek/revisions/SQLite3Exception.h"
#include "vek/revisions/SideFileRefusedException.h"

#include <sqlcipher/sqlite3.h>

#include <stdexcept>
#include <string>

namespace vek::internal {
namespace {

// SQL parameters cannot stand for table or column names, so HasRowWithColumnText pastes names into
// its query and relies on this test: item_2 passes, while 2item, an empty name or one with a quote
// fails.
bool IsPlainIdentifier(const std::string& i_name)
{
    if (i_name.empty() || (i_name[0] >= '0' && i_name[0] <= '9')) {
        return false;
    }
    for (char c : i_name) {
        const bool letter = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
        if (!letter && !(c >= '0' && c <= '9') && c != '_') {
            return false;
        }
    }
    return true;
}

} // namespace

namespace {

[[noreturn]] void Throw(sqlite3* ip_db, int i_result, const char* ip_message)
{
    std::string text = ip_message ? ip_message : "Operation failed.";
    text += " Error code: ";
    text += std::to_string(i_result);
    text += " (";
    text += sqlite3_errstr(i_result);
    text += ")";
    // Taken whatever the failure, so that a refusal never names the file of a later, unrelated one.
    const vek::optional<RefusedFile> refused = TakeRefusedFile();
    // The low byte is the primary code, so extended codes match too: 526 & 0xff is 14,
    // SQLITE_CANTOPEN.
    if (refused && (i_result & 0xff) == SQLITE_CANTOPEN) {
        throw SideFileRefusedException(refused->path, refused->reason, text);
    }
    // The connection is asked because i_result may hold only the primary code SQLITE_READONLY,
    // which does not tell a pending rollback from other causes.
    if (ip_db && sqlite3_extended_errcode(ip_db) == SQLITE_READONLY_ROLLBACK) {
        const char* database = sqlite3_db_filename(ip_db, "main");
        throw SideFileRefusedException(std::string(database ? database : "") + "-journal",
                                       SideFileRefusedException::Reason::Unfinished, text);
    }
    const int primary = i_result & 0xff;
    const int system = ip_db && (primary == SQLITE_CANTOPEN || primary == SQLITE_IOERR || primary == SQLITE_FULL)
                           ? sqlite3_system_errno(ip_db)
                           : 0;
    throw SQLite3Exception(text, i_result, system);
}

} // namespace

void CheckResult(int i_result, const char* ip_message, int i_expected)
{
    if (i_result != i_expected) {
        Throw(nullptr, i_result, ip_message);
    }
}

void CheckResult(const SQLite3Connection& ip_db, int i_result, const char* ip_message, int i_expected)
{
    if (i_result != i_expected) {
        Throw(ip_db.get(), i_result, ip_message);
    }
}

SQLite3Statement::SQLite3Statement(SQLite3Connection ip_db, const std::string& i_text) : m_db(std::move(ip_db))
{
    if (!m_db) {
        throw std::invalid_argument("ip_db cannot be nullptr to prepare statement.");
    }
    const int result =
        sqlite3_prepare_v2(m_db.get(), i_text.c_str(), static_cast<int>(i_text.size() + 1), &m_statement, nullptr);
    if (result != SQLITE_OK) {
        // CheckResult throws below, and the destructor does not run for a constructor that throws,
        // so the handle is released here.
        sqlite3_finalize(m_statement);
        m_statement = nullptr;
        CheckResult(m_db, result, "Failed to prepare statement.");
    }
}

SQLite3Statement::~SQLite3Statement()
{
    sqlite3_finalize(m_statement);
}

SQLite3Transaction::SQLite3Transaction(SQLite3Connection ip_db) : m_db(std::move(ip_db))
{
    if (!m_db) {
        throw std::invalid_argument("ip_db cannot be nullptr to create scoped transaction.");
    }
    // SQLite does not nest transactions, so this throws if one is already open on the connection;
    // the destructor then does not run and the outer transaction stays open.
    CheckResult(m_db, sqlite3_exec(m_db.get(), "BEGIN TRANSACTION", nullptr, nullptr, nullptr),
                "Failed to begin transaction.");
}

SQLite3Transaction::~SQLite3Transaction()
{
    // A null m_db marks a successful Commit. The rollback's result is ignored because a destructor
    // must not throw.
    if (m_db) {
        sqlite3_exec(m_db.get(), "ROLLBACK", nullptr, nullptr, nullptr);
    }
}

void SQLite3Transaction::Commit()
{
    if (!m_db) {
        throw std::logic_error("Failed to commit because scoped transaction is not valid anymore.");
    }
    // If COMMIT fails, for example with SQLITE_BUSY, the exception leaves m_db set, so the
    // destructor still rolls back.
    CheckResult(m_db, sqlite3_exec(m_db.get(), "COMMIT", nullptr, nullptr, nullptr), "Failed to commit transaction.");
    m_db.reset();
}

// A failed step is returned, not thrown, so callers must compare the result: SQLITE_DONE after the
// last row, SQLITE_ROW when a row came without a row action. The statement is finalized on return,
// so columns can be read only inside i_row.
int PrepareAndStep(const SQLite3Connection& ip_db, const std::string& i_text, const StatementAction& i_bind,
                   const StatementAction& i_row)
{
    if (!ip_db) {
        throw std::invalid_argument("ip_db cannot be nullptr to execute query.");
    }
    SQLite3Statement statement(ip_db, i_text);
    if (i_bind) {
        i_bind(statement);
    }
    int result = sqlite3_step(statement.get());
    while (result == SQLITE_ROW) {
        if (!i_row) {
            return result;
        }
        i_row(statement);
        result = sqlite3_step(statement.get());
    }
    return result;
}

void BindInt(SQLite3Statement& io_statement, int i_index, std::int64_t i_value)
{
    CheckResult(sqlite3_bind_int64(io_statement.get(), i_index, i_value), "Failed to bind integer.");
}

void BindTextUTF8(SQLite3Statement& io_statement, int i_index, const std::string& i_value)
{
    // SQLITE_TRANSIENT makes SQLite copy the bytes during the call; BindText depends on it, since
    // its temporary string is gone before the statement is stepped. Parameter indexes start at 1.
    CheckResult(
        sqlite3_bind_text64(io_statement.get(), i_index, i_value.data(), i_value.size(), SQLITE_TRANSIENT, SQLITE_UTF8),
        "Failed to bind text.");
}

void BindText(SQLite3Statement& io_statement, int i_index, const std::string& i_value)
{
    BindTextUTF8(io_statement, i_index, std::string(i_value));
}

void BindZeroBlob(SQLite3Statement& io_statement, int i_index, std::int32_t i_length)
{
    // An open blob handle cannot change the value's size, so the length given here must be final
    // before SQLite3BlobSequentialWriter fills it.
    CheckResult(sqlite3_bind_zeroblob(io_statement.get(), i_index, i_length), "Failed to bind zero blob.");
}

std::int64_t GetColumnInt(SQLite3Statement& io_statement, int i_column)
{
    // Tested before reading because SQLite would otherwise convert: NULL would come back as 0 and
    // the text '12' as 12.
    if (sqlite3_column_type(io_statement.get(), i_column) != SQLITE_INTEGER) {
        throw std::runtime_error("Failed to get column int value, type does not match.");
    }
    return sqlite3_column_int64(io_statement.get(), i_column);
}

std::string GetColumnTextUTF8(SQLite3Statement& io_statement, int i_column)
{
    if (sqlite3_column_type(io_statement.get(), i_column) != SQLITE_TEXT) {
        throw std::runtime_error("Failed to get column text value, type does not match.");
    }
    const unsigned char* text = sqlite3_column_text(io_statement.get(), i_column);
    // Asked after the text, so that the count describes the UTF-8 form. Using it keeps embedded
    // zero bytes, and the copy outlives the next step, which ends the pointer's validity.
    const int bytes = sqlite3_column_bytes(io_statement.get(), i_column);
    return text ? std::string(reinterpret_cast<const char*>(text), static_cast<std::size_t>(bytes)) : std::string();
}

std::string GetColumnText(SQLite3Statement& io_statement, int i_column)
{
    return std::string(GetColumnTextUTF8(io_statement, i_column));
}

bool HasRowWithColumnText(const SQLite3Connection& ip_db, const std::string& i_table, const std::string& i_column,
                          const std::string& i_text)
{
    if (!ip_db) {
        throw std::invalid_argument("ip_db cannot be nullptr to execute query.");
    }
    if (!IsPlainIdentifier(i_table) || !IsPlainIdentifier(i_column)) {
        throw std::invalid_argument("i_table and i_column must be plain identifiers");
    }
    const std::string text =
        "SELECT \"" + i_column + "\" FROM \"" + i_table + "\" WHERE \"" + i_column + "\"=?1 LIMIT 1";
    bool found = false;
    // Only runtime errors become false; the std::invalid_argument checks stand outside the try. A
    // caller therefore cannot tell a missing row from a failed query.
    try {
        const int result = PrepareAndStep(
            ip_db, text, [&i_text](SQLite3Statement& io_statement) { BindText(io_statement, 1, i_text); },
            [&found](SQLite3Statement&) { found = true; });
        CheckResult(ip_db, result, "Failed to check for row existence.", SQLITE_DONE);
    } catch (const std::runtime_error&) {
        return false;
    }
    return found;
}

SQLite3BlobSequentialReader::SQLite3BlobSequentialReader(SQLite3Connection ip_db, const char* ip_database,
                                                         const char* ip_table, const char* ip_column,
                                                         std::int64_t i_row)
    : m_db(std::move(ip_db))
{
    if (!m_db) {
        throw std::invalid_argument("ip_db cannot be nullptr to create blob reader.");
    }
    const int result = sqlite3_blob_open(m_db.get(), ip_database, ip_table, ip_column, i_row, 0, &m_blob);
    if (result != SQLITE_OK) {
        sqlite3_blob_close(m_blob);
        m_blob = nullptr;
        CheckResult(m_db, result, "Failed to open blob for reading.");
    }
    m_size = sqlite3_blob_bytes(m_blob);
}

SQLite3BlobSequentialReader::SQLite3BlobSequentialReader(SQLite3BlobSequentialReader&& io_other) noexcept
    : m_db(std::move(io_other.m_db)), m_blob(io_other.m_blob), m_position(io_other.m_position), m_size(io_other.m_size)
{
    // Otherwise both destructors would close the same handle. With size and position 0, the
    // moved-from reader delivers nothing.
    io_other.m_blob = nullptr;
    io_other.m_position = 0;
    io_other.m_size = 0;
}

SQLite3BlobSequentialReader::~SQLite3BlobSequentialReader()
{
    if (m_blob) {
        sqlite3_blob_close(m_blob);
    }
}

void SQLite3BlobSequentialReader::operator()(char*& io_begin, char* i_end)
{
    const std::int64_t room = i_end - io_begin;
    // Clipped to what is left: with size 10, position 8 and room for 4, count is 2. The next call
    // gets 0 and leaves io_begin where it was, which shows the caller that the data has ended.
    const std::int32_t count = static_cast<std::int32_t>(std::min<std::int64_t>(room, m_size - m_position));
    if (count <= 0) {
        return;
    }
    if (sqlite3_blob_read(m_blob, io_begin, count, m_position) != SQLITE_OK) {
        throw std::runtime_error("Failed to read data from blob");
    }
    m_position += count;
    io_begin += count;
}

SQLite3BlobSequentialWriter::SQLite3BlobSequentialWriter(SQLite3Connection ip_db, const char* ip_database,
                                                         const char* ip_table, const char* ip_column,
                                                         std::int64_t i_row)
    : m_db(std::move(ip_db))
{
    if (!m_db) {
        throw std::invalid_argument("ip_db cannot be nullptr to create blob writer.");
    }
    const int result = sqlite3_blob_open(m_db.get(), ip_database, ip_table, ip_column, i_row, 1, &m_blob);
    if (result != SQLITE_OK) {
        sqlite3_blob_close(m_blob);
        m_blob = nullptr;
        CheckResult(m_db, result, "Failed to open blob for writing.");
    }
    m_size = sqlite3_blob_bytes(m_blob);
}

SQLite3BlobSequentialWriter::SQLite3BlobSequentialWriter(SQLite3BlobSequentialWriter&& io_other) noexcept
    : m_db(std::move(io_other.m_db)), m_blob(io_other.m_blob), m_position(io_other.m_position), m_size(io_other.m_size)
{
    io_other.m_blob = nullptr;
    io_other.m_position = 0;
    io_other.m_size = 0;
}

SQLite3BlobSequentialWriter::~SQLite3BlobSequentialWriter()
{
    if (m_blob) {
        sqlite3_blob_close(m_blob);
    }
}

void SQLite3BlobSequentialWriter::operator()(char*& io_begin, char* i_end)
{
    const std::int64_t count = i_end - io_begin;
    // Checked before writing, so an oversized call writes nothing: with size 10 and position 8, 2
    // bytes fit and 3 throw.
    if (count > static_cast<std::int64_t>(m_size) - m_position) {
        throw std::runtime_error("Attempt to write beyond end of blob.");
    }
    if (count == 0) {
        return;
    }
    if (sqlite3_blob_write(m_blob, io_begin, static_cast<int>(count), m_position) != SQLITE_OK) {
        throw std::runtime_error("Failed to write data to blob");
    }
    m_position += static_cast<std::int32_t>(count);
    io_begin += count;
}

} // namespace vek::internal

#pragma once

#include "VekRevisionsExport.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

struct sqlite3;
struct sqlite3_stmt;
struct sqlite3_blob;

// A thin layer over the SQLCipher programming interface for the SQLite fragment store. Every object holds
// the connection by shared pointer, so the connection outlives its statements, transactions and blobs.
// Threads: no locks; each object belongs to the thread that made it, and the connection may be shared
// because the library runs serialised.
namespace vek::internal {

using SQLite3Connection = std::shared_ptr<sqlite3>;

// Throws vek::SQLite3Exception "<message> Error code: <n> (<library text>)" unless i_result is i_expected: a
// vek::SideFileRefusedException naming the file when the database could not be used because the store's file
// layer refused to open the database or a side file (SQLite3SideFiles.h).
VEKREVISIONS_EXPORT void CheckResult(int i_result, const char* ip_message, int i_expected = 0);
// The same for a result of the connection: the exception also carries the system's error of the call that failed,
// where the library kept one, and a journal of an unfinished write that a read-only connection cannot roll back is
// refused by name (vek::SideFileRefusedException, Reason::Unfinished).
VEKREVISIONS_EXPORT void CheckResult(const SQLite3Connection& ip_db, int i_result, const char* ip_message,
                                     int i_expected = 0);

class VEKREVISIONS_EXPORT SQLite3Statement
{
public:
    SQLite3Statement(SQLite3Connection ip_db, const std::string& i_text);
    ~SQLite3Statement();
    SQLite3Statement(const SQLite3Statement&) = delete;
    SQLite3Statement& operator=(const SQLite3Statement&) = delete;

    sqlite3_stmt* get() const { return m_statement; }

private:
    SQLite3Connection m_db;
    sqlite3_stmt* m_statement = nullptr;
};

// Open from construction; rolled back on destruction unless committed.
class VEKREVISIONS_EXPORT SQLite3Transaction
{
public:
    explicit SQLite3Transaction(SQLite3Connection ip_db);
    ~SQLite3Transaction();
    SQLite3Transaction(const SQLite3Transaction&) = delete;
    SQLite3Transaction& operator=(const SQLite3Transaction&) = delete;

    void Commit();

private:
    SQLite3Connection m_db;
};

using StatementAction = std::function<void(SQLite3Statement&)>;

// Prepares, binds and steps; the row action runs per row (without one, stepping stops at the first row).
// Returns the last step result.
VEKREVISIONS_EXPORT int PrepareAndStep(const SQLite3Connection& ip_db, const std::string& i_text,
                                       const StatementAction& i_bind, const StatementAction& i_row);

VEKREVISIONS_EXPORT void BindInt(SQLite3Statement& io_statement, int i_index, std::int64_t i_value);
VEKREVISIONS_EXPORT void BindTextUTF8(SQLite3Statement& io_statement, int i_index, const std::string& i_value);
VEKREVISIONS_EXPORT void BindText(SQLite3Statement& io_statement, int i_index, const std::string& i_value);
VEKREVISIONS_EXPORT void BindZeroBlob(SQLite3Statement& io_statement, int i_index, std::int32_t i_length);

VEKREVISIONS_EXPORT std::int64_t GetColumnInt(SQLite3Statement& io_statement, int i_column);
VEKREVISIONS_EXPORT std::string GetColumnTextUTF8(SQLite3Statement& io_statement, int i_column);
VEKREVISIONS_EXPORT std::string GetColumnText(SQLite3Statement& io_statement, int i_column);

// Whether a row's column equals the text; a failing query answers false. Table and column are fixed names of
// this library: anything but a plain identifier throws std::invalid_argument.
VEKREVISIONS_EXPORT bool HasRowWithColumnText(const SQLite3Connection& ip_db, const std::string& i_table,
                                              const std::string& i_column, const std::string& i_text);

// Reads a blob sequentially, as the reader of a delegating input stream buffer.
class VEKREVISIONS_EXPORT SQLite3BlobSequentialReader
{
public:
    SQLite3BlobSequentialReader(SQLite3Connection ip_db, const char* ip_database, const char* ip_table,
                                const char* ip_column, std::int64_t i_row);
    SQLite3BlobSequentialReader(SQLite3BlobSequentialReader&& io_other) noexcept;
    SQLite3BlobSequentialReader& operator=(SQLite3BlobSequentialReader&&) = delete;
    SQLite3BlobSequentialReader(const SQLite3BlobSequentialReader&) = delete;
    ~SQLite3BlobSequentialReader();

    void operator()(char*& io_begin, char* i_end);

private:
    SQLite3Connection m_db;
    sqlite3_blob* m_blob = nullptr;
    std::int32_t m_position = 0;
    std::int32_t m_size = 0;
};

// Writes a blob sequentially, as the writer of a delegating output stream buffer; all or nothing per call.
class VEKREVISIONS_EXPORT SQLite3BlobSequentialWriter
{
public:
    SQLite3BlobSequentialWriter(SQLite3Connection ip_db, const char* ip_database, const char* ip_table,
                                const char* ip_column, std::int64_t i_row);
    SQLite3BlobSequentialWriter(SQLite3BlobSequentialWriter&& io_other) noexcept;
    SQLite3BlobSequentialWriter& operator=(SQLite3BlobSequentialWriter&&) = delete;
    SQLite3BlobSequentialWriter(const SQLite3BlobSequentialWriter&) = delete;
    ~SQLite3BlobSequentialWriter();

    void operator()(char*& io_begin, char* i_end);

    std::int32_t GetPosition() const { return m_position; }
    std::int32_t GetSize() const { return m_size; }

private:
    SQLite3Connection m_db;
    sqlite3_blob* m_blob = nullptr;
    std::int32_t m_position = 0;
    std::int32_t m_size = 0;
};

} // namespace vek::internal

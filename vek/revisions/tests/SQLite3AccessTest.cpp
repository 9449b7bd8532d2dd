/*
 * Exercises the thin SQLite helper layer: result checks, prepared statements, scoped transactions,
 * row lookups and incremental blob access. The tests that need a database open their own in-memory
 * one holding the same three rows, so the row counts and rowids they rely on start afresh each
 * time. Failures are compared as text: SQLite3AccessMessage runs an action and turns the exception
 * it throws into a string. Results of statements come back through callbacks that receive the
 * current statement.
 */
#include "vek/revisions/Internal/SQLite3.h"

#include "VekUtility/BufferStream.h"
#include "VekUtility/DelegatingInputStreamBuffer.h"

#include <gtest/gtest.h>

#include <sqlcipher/sqlite3.h>

#include <stdexcept>

using namespace vek::internal;

namespace {

SQLite3Connection OpenMemoryDatabase()
{
    sqlite3* db = nullptr;
    if (sqlite3_open_v2(":memory:", &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_FULLMUTEX, nullptr) != SQLITE_OK) {
        throw std::runtime_error("cannot open an in-memory database");
    }
    // The connection takes over the handle before the setup runs, so the handle is still closed if
    // CheckResult throws below.
    SQLite3Connection connection(db, [](sqlite3* ip_db) { sqlite3_close_v2(ip_db); });
    // The rows get rowids 1, 2 and 3, with blobs of ten, zero and one byte. The blob test opens
    // rowids 1 and 2 directly, and other tests count on exactly three rows, so changing this data
    // breaks them.
    CheckResult(sqlite3_exec(db,
                             "CREATE TABLE t(k TEXT, v BLOB); INSERT INTO t VALUES('a', zeroblob(10)); "
                             "INSERT INTO t VALUES('b', zeroblob(0)); INSERT INTO t VALUES('c', x'00');",
                             nullptr, nullptr, nullptr),
                "setup");
    return connection;
}

// A call that does not throw yields "no exception", so a missing failure shows up as a text
// mismatch. Exceptions not derived from std::exception pass through.
std::string SQLite3AccessMessage(const std::function<void()>& i_action)
{
    try {
        i_action();
    } catch (const std::exception& error) {
        return error.what();
    }
    return "no exception";
}

} // namespace

TEST(SQLite3Access, CheckResultTexts)
{
    EXPECT_NO_THROW(CheckResult(0, nullptr, 0));
    // The third argument is the expected code: 101 is an error by default but passes here because
    // 101 is asked for.
    EXPECT_NO_THROW(CheckResult(101, "m", 101));
    EXPECT_EQ(std::string("Operation failed. Error code: 1 (") + sqlite3_errstr(1) + ")",
              SQLite3AccessMessage([] { CheckResult(1, nullptr, 0); }));
    EXPECT_EQ("Failed to open database. Error code: 14 (unable to open database file)",
              SQLite3AccessMessage([] { CheckResult(14, "Failed to open database."); }));
}

TEST(SQLite3Access, PrepareAndStepStopsWithoutRowAction)
{
    auto db = OpenMemoryDatabase();
    // Without a row action the call returns at the first row, although the table has three. With
    // one, as below, it runs to SQLITE_DONE and calls the action for each row.
    EXPECT_EQ(SQLITE_ROW, PrepareAndStep(db, "SELECT k FROM t", nullptr, nullptr));
    std::string keys;
    EXPECT_EQ(SQLITE_DONE,
              PrepareAndStep(db, "SELECT k FROM t ORDER BY k", nullptr,
                             [&keys](SQLite3Statement& io_statement) { keys += GetColumnText(io_statement, 0); }));
    EXPECT_EQ("abc", keys);
    EXPECT_EQ("ip_db cannot be nullptr to execute query.",
              SQLite3AccessMessage([] { PrepareAndStep(nullptr, "", nullptr, nullptr); }));
    EXPECT_EQ(std::string("Failed to prepare statement. Error code: 1 (") + sqlite3_errstr(1) + ")",
              SQLite3AccessMessage([&db] { PrepareAndStep(db, "SELEC nonsense", nullptr, nullptr); }));
}

TEST(SQLite3Access, BindingAndColumnTypes)
{
    auto db = OpenMemoryDatabase();
    PrepareAndStep(
        db, "SELECT ?1, ?2",
        [](SQLite3Statement& io_statement) {
            // 2^40 does not fit in 32 bits, so a narrowing anywhere on the way in or out would
            // change the value. Parameters count from 1, columns from 0.
            BindInt(io_statement, 1, 1LL << 40);
            // The explicit length of 10 (3 + 1 + 6) keeps the embedded null; built from the bare
            // literal, the string would end after "nul".
            BindText(io_statement, 2, std::string("nul\0inside", 10));
        },
        [](SQLite3Statement& io_statement) {
            EXPECT_EQ(1LL << 40, GetColumnInt(io_statement, 0));
            EXPECT_EQ(std::string("nul\0inside", 10), GetColumnTextUTF8(io_statement, 1));
            // SQLite itself would convert the integer to text on request; the helper instead
            // insists on the column's actual type.
            EXPECT_EQ("Failed to get column text value, type does not match.",
                      SQLite3AccessMessage([&] { GetColumnText(io_statement, 0); }));
            EXPECT_EQ("Failed to get column int value, type does not match.",
                      SQLite3AccessMessage([&] { GetColumnInt(io_statement, 1); }));
        });
}

TEST(SQLite3Access, TransactionCommitsOnceAndRollsBackOtherwise)
{
    auto db = OpenMemoryDatabase();
    auto count = [&db] {
        std::int64_t rows = 0;
        PrepareAndStep(db, "SELECT count(*) FROM t", nullptr,
                       [&rows](SQLite3Statement& io_statement) { rows = GetColumnInt(io_statement, 0); });
        return rows;
    };
    {
        // Leaving the block without Commit rolls the insert back, so the count stays at 3. The
        // later transaction commits, which makes it 4, and a second Commit on it throws.
        SQLite3Transaction transaction(db);
        sqlite3_exec(db.get(), "INSERT INTO t VALUES('d', NULL)", nullptr, nullptr, nullptr);
    }
    EXPECT_EQ(3, count());
    SQLite3Transaction transaction(db);
    sqlite3_exec(db.get(), "INSERT INTO t VALUES('d', NULL)", nullptr, nullptr, nullptr);
    transaction.Commit();
    EXPECT_EQ("Failed to commit because scoped transaction is not valid anymore.",
              SQLite3AccessMessage([&transaction] { transaction.Commit(); }));
    EXPECT_EQ(4, count());
}

TEST(SQLite3Access, RowExistenceQuery)
{
    auto db = OpenMemoryDatabase();
    EXPECT_TRUE(HasRowWithColumnText(db, "t", "k", "a"));
    EXPECT_FALSE(HasRowWithColumnText(db, "t", "k", "z"));
    EXPECT_FALSE(HasRowWithColumnText(db, "missing", "k", "a")) << "a failing query answers false";
    EXPECT_FALSE(HasRowWithColumnText(db, "t", "k", "a' OR '1'='1"));
    // Table and column names cannot be bound as parameters, so malformed ones are rejected with an
    // exception. A well-formed name that does not exist, such as "missing" above, only answers
    // false.
    for (const char* name : {"t\" WHERE 1=1 --", "", "1t", "t k"}) {
        EXPECT_THROW(HasRowWithColumnText(db, name, "k", "a"), std::invalid_argument) << name;
        EXPECT_THROW(HasRowWithColumnText(db, "t", name, "a"), std::invalid_argument) << name;
    }
}

TEST(SQLite3Access, BlobReaderAndWriter)
{
    auto db = OpenMemoryDatabase();
    // Blob handles cannot resize a value, so the zeroblob(10) of rowid 1 sets the limit. The
    // writer moves begin past what it wrote: 4 bytes, then 6. The eleventh byte is refused and
    // begin stays put.
    SQLite3BlobSequentialWriter writer(db, "main", "t", "v", 1);
    char data[] = "0123456789X";
    char* begin = data;
    writer(begin, data + 4);
    writer(begin, data + 10);
    EXPECT_EQ(data + 10, begin);
    EXPECT_EQ("Attempt to write beyond end of blob.", SQLite3AccessMessage([&] { writer(begin, data + 11); }));
    EXPECT_EQ(data + 10, begin);

    SQLite3BlobSequentialReader reader(db, "main", "t", "v", 1);
    vek::BufferStream<std::basic_istream, char> stream(
        std::make_unique<vek::DelegatingInputStreamBuffer<SQLite3BlobSequentialReader>>(std::move(reader)));
    std::string read((std::istreambuf_iterator<char>(stream)), std::istreambuf_iterator<char>());
    EXPECT_EQ("0123456789", read);

    SQLite3BlobSequentialReader empty(db, "main", "t", "v", 2);
    char buffer[8];
    char* position = buffer;
    // An unmoved position is how the reader reports the end of the data.
    empty(position, buffer + 8);
    EXPECT_EQ(buffer, position) << "a zero-length blob gives end of file at once";

    EXPECT_EQ(std::string("Failed to open blob for reading. Error code: 1 (") + sqlite3_errstr(1) + ")",
              SQLite3AccessMessage([&db] { SQLite3BlobSequentialReader(db, "main", "t", "v", 99); }));
    EXPECT_EQ("ip_db cannot be nullptr to create blob writer.",
              SQLite3AccessMessage([] { SQLite3BlobSequentialWriter(nullptr, "main", "t", "v", 1); }));
}

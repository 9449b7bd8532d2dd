/*
 * Checks the SQLite-backed fragment store from outside: through its own interface, through a
 * second raw connection, through the bytes on disk and through the sqlcipher command-line tool.
 * The fixture gives each test its own temporary folder, which holds both the project database and
 * the store's temporary files, so leftovers can be found by listing it. Content goes in through a
 * builder that is baked into a fragment, and comes back through a stream opened on that fragment.
 * Tests that reopen a file first let the earlier store go out of scope.
 */
#include "vek/revisions/SQLite3FragmentStore.h"
#include "vek/revisions/IncompatibleFragmentFormatException.h"

#include "testsupport/TempDir.h"

#include <gtest/gtest.h>

#include <sqlcipher/sqlite3.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <stdexcept>
#include <thread>

namespace {

using Store = vek::SQLite3FragmentStore;
using Mode = vek::SQLite3FragmentStore::OpenMode;

vek::EncryptionKey TestKey(unsigned char i_first = 0xa0)
{
    vek::EncryptionKey key{};
    for (std::size_t i = 0; i < key.size(); ++i) {
        // The cast wraps sums past 255: starting at 160, index 14 would give 258, stored as 2. A
        // different first byte changes every byte of the key, which is how the tests get a wrong
        // key.
        key[i] = static_cast<unsigned char>(i_first + 7 * i);
    }
    return key;
}

// Two lower-case digits per byte, with a leading zero kept (10 becomes "0a"). The store's key has
// to be given to other SQLCipher connections as this text.
std::string HexKey(const vek::EncryptionKey& i_key)
{
    std::string text;
    char digits[3];
    for (unsigned char byte : i_key) {
        std::snprintf(digits, sizeof digits, "%02hhx", byte);
        text += digits;
    }
    return text;
}

class SQLite3FragmentStoreTest : public ::testing::Test
{
protected:
    std::string Path(const std::string& i_name = "project.vantorel") const { return m_dir.file(i_name).string(); }
    // The trailing slash matters: the store puts this text in front of its temporary file names,
    // and the slash places them inside the folder that FilesBesideTheProject lists.
    std::string TempPrefix() const { return m_dir.path().string() + "/"; }

    // Returns a shared owner because Bake throws std::bad_weak_ptr on a store that has none.
    std::shared_ptr<Store> Keyed(Mode i_mode, const std::string& i_name = "project.vantorel") const
    {
        return std::make_shared<Store>(Path(i_name), TempPrefix(), TestKey(), i_mode);
    }

    std::vector<std::string> FilesBesideTheProject() const
    {
        std::vector<std::string> names;
        for (const auto& entry : std::filesystem::directory_iterator(m_dir.path())) {
            names.push_back(entry.path().filename().string());
        }
        // Directory iteration has no fixed order; sorting lets two listings be compared with ==.
        std::sort(names.begin(), names.end());
        return names;
    }

    // Counts rows through a connection of our own, keyed as the store keys it.
    std::int64_t CountRows(const std::string& i_table) const
    {
        sqlite3* db = nullptr;
        sqlite3_open_v2(Path().c_str(), &db, SQLITE_OPEN_READONLY, nullptr);
        const std::string key = HexKey(TestKey());
        // The key and then the page size must be set before the first statement reads the file,
        // since SQLCipher needs both to decrypt its pages.
        sqlite3_key(db, key.data(), static_cast<int>(key.size()));
        sqlite3_exec(db, "PRAGMA cipher_page_size = 32768", nullptr, nullptr, nullptr);
        sqlite3_stmt* statement = nullptr;
        sqlite3_prepare_v2(db, ("SELECT count(*) FROM " + i_table).c_str(), -1, &statement, nullptr);
        // Stays -1 when the query cannot be prepared or gives no row, so a failure cannot be
        // mistaken for an empty table.
        std::int64_t count = -1;
        if (sqlite3_step(statement) == SQLITE_ROW) {
            count = sqlite3_column_int64(statement, 0);
        }
        sqlite3_finalize(statement);
        sqlite3_close(db);
        return count;
    }

    static vek::Fragment Bake(const vek::FragmentStore& i_store, const std::string& i_content,
                              const std::string& i_mimeType = "application/octet-stream")
    {
        vek::FragmentBuilder builder = i_store.AddFragment(i_mimeType);
        builder.GetOutputStream().write(i_content.data(), static_cast<std::streamsize>(i_content.size()));
        return builder.Bake();
    }

    static std::string ReadAll(const vek::Fragment& i_fragment)
    {
        vek::FragmentInputStream stream = i_fragment.GetInputStream();
        std::ostringstream content;
        char chunk[777];
        // The last read is usually short and sets the fail bit, so gcount decides whether there is
        // still data. For 3000 bytes, three full chunks give 2331, the fourth read fails with 669
        // bytes that must be kept, and the next one gets 0 and ends the loop.
        while (stream.read(chunk, sizeof chunk) || stream.gcount() > 0) {
            content.write(chunk, stream.gcount());
        }
        // The loop ends the same way on a read error as at the end of the data; only the bad bit
        // tells them apart.
        EXPECT_FALSE(stream.bad());
        return content.str();
    }

    static std::string Message(const std::function<void()>& i_action)
    {
        try {
            i_action();
        } catch (const std::exception& error) {
            return error.what();
        }
        return "no exception";
    }

    TestSupport::TempDir m_dir{"vek-sqlite-store"};
};

// Repeatable bytes, so a test can compute the expected content again instead of keeping it. The i
// / 7 term stops the data from repeating every 256 bytes: index 0 gives 0, index 256 gives 36.
std::string Pattern(std::size_t i_size)
{
    std::string content(i_size, '\0');
    for (std::size_t i = 0; i < i_size; ++i) {
        content[i] = static_cast<char>((i * 131 + i / 7) & 0xff);
    }
    return content;
}

std::string RunTool(const std::string& i_command)
{
    std::string output;
    // Error output is merged into the result because callers look for the tool's error messages
    // there. The exit status is not reported, so only the text tells success from failure.
    FILE* pipe = ::popen((i_command + " 2>&1").c_str(), "r");
    if (!pipe) {
        return "cannot run: " + i_command;
    }
    char buffer[256];
    while (std::fgets(buffer, sizeof buffer, pipe)) {
        output += buffer;
    }
    ::pclose(pipe);
    return output;
}

} // namespace

TEST_F(SQLite3FragmentStoreTest, NewKeyedStoreHoldsOnlyTheFormatVersion)
{
    auto store = Keyed(Mode::CreateNew);
    EXPECT_EQ("1", store->GetProperty("_VEK_FRAGMENT_FORMAT_VERSION", "anything"));
    EXPECT_FALSE(store->InitProperty("_VEK_FRAGMENT_FORMAT_VERSION", "2"));
    EXPECT_EQ(1, CountRows("Property"));
    EXPECT_EQ(0, CountRows("Fragment"));
    EXPECT_EQ(0, CountRows("Blob"));
    // A plain SQLite file starts with this readable text; SQLCipher keeps its random salt in those
    // 16 bytes instead.
    std::ifstream file(Path(), std::ios::binary);
    std::string header(16, '\0');
    file.read(&header[0], 16);
    EXPECT_NE("SQLite format 3", header.substr(0, 15)) << "the file is encrypted";
}

TEST_F(SQLite3FragmentStoreTest, SameContentIsStoredOncePerHashAndOncePerId)
{
    auto store = Keyed(Mode::CreateNew);
    const std::string content = Pattern(3000);
    const vek::Fragment first = Bake(*store, content, "text/xml");
    const vek::Fragment second = Bake(*store, content, "text/xml");
    EXPECT_EQ(first, second);
    EXPECT_EQ(1, CountRows("Blob"));
    EXPECT_EQ(1, CountRows("Fragment"));
    // The bytes are shared by their hash, while a fragment's id also depends on its type. A new
    // type for the same content therefore adds a Fragment row but no Blob row.
    const vek::Fragment other = Bake(*store, content, "application/x-mesh");
    EXPECT_NE(first, other);
    EXPECT_EQ(1, CountRows("Blob"));
    EXPECT_EQ(2, CountRows("Fragment"));
    EXPECT_EQ(vek::FragmentInfo("text/xml", vek::Sha256Hash::CalculateHash(content), 3000), first.GetInfo());
    EXPECT_EQ(first.GetInfo().CalculateId(), first.GetId());
}

TEST_F(SQLite3FragmentStoreTest, ReopenedStoreReadsBakedBytes)
{
    const std::string sizes[] = {"", "abc", Pattern(504), Pattern(505), Pattern(200000)};
    std::vector<vek::FragmentId> ids;
    {
        auto store = Keyed(Mode::CreateNew);
        for (const std::string& content : sizes) {
            // Only the ids outlive this block; the fragments are looked up afresh in the reopened
            // store, so the bytes must come from the file.
            ids.push_back(Bake(*store, content).GetId());
        }
        store->SetProperty("HEAD", "some value");
    }
    auto reopened = Keyed(Mode::OpenExisting);
    EXPECT_EQ("1", reopened->GetProperty("_VEK_FRAGMENT_FORMAT_VERSION", ""));
    EXPECT_EQ("some value", reopened->GetProperty("HEAD", ""));
    for (std::size_t i = 0; i < ids.size(); ++i) {
        ASSERT_TRUE(reopened->HasFragmentWithId(ids[i]));
        const vek::Fragment fragment = reopened->GetFragmentById(ids[i]);
        EXPECT_EQ(sizes[i], ReadAll(fragment)) << i;
        EXPECT_EQ(sizes[i], ReadAll(fragment)) << "each stream starts at the first byte";
    }
    vek::FragmentInputStream empty = reopened->GetFragmentById(ids[0]).GetInputStream();
    EXPECT_EQ(std::char_traits<char>::eof(), empty.get());
}

TEST_F(SQLite3FragmentStoreTest, ThreadsReadFragmentsAtOnce)
{
    auto store = Keyed(Mode::CreateNew);
    std::vector<vek::Fragment> fragments;
    for (int i = 0; i < 8; ++i) {
        fragments.push_back(Bake(*store, Pattern(20000 + 1000 * i)));
    }
    std::vector<std::thread> threads;
    for (int i = 0; i < 8; ++i) {
        // The index is captured by value because the loop changes it while threads run. The vector
        // is captured by reference and must not change or go away until every thread is joined.
        threads.emplace_back([&fragments, i] {
            for (int round = 0; round < 5; ++round) {
                EXPECT_EQ(Pattern(20000 + 1000 * i), ReadAll(fragments[i]));
            }
        });
    }
    for (auto& thread : threads) {
        thread.join();
    }
}

TEST_F(SQLite3FragmentStoreTest, PropertiesAndTheInitSentinel)
{
    auto store = Keyed(Mode::CreateOrOpen);
    EXPECT_EQ("default", store->GetProperty("missing", "default"));
    // The stored value begins with the very text that InitProperty offers next. It still counts as
    // set, so InitProperty returns false and leaves it alone.
    store->SetProperty("key", "value-BUT_NOT_REALLY!!1");
    EXPECT_FALSE(store->InitProperty("key", "value"));
    EXPECT_EQ("value-BUT_NOT_REALLY!!1", store->GetProperty("key", ""));
    EXPECT_TRUE(store->InitProperty("other", "first"));
    EXPECT_FALSE(store->InitProperty("other", "second"));
    EXPECT_EQ("first", store->GetProperty("other", ""));
    // Quotes and a statement separator must come back unchanged, as plain data and not as part of
    // the SQL.
    store->SetProperty("other", "replaced ' \" ; DROP TABLE Property; --");
    EXPECT_EQ("replaced ' \" ; DROP TABLE Property; --", store->GetProperty("other", ""));
}

TEST_F(SQLite3FragmentStoreTest, NoTemporaryFileIsLeftBehind)
{
    auto store = Keyed(Mode::CreateNew);
    // Taken after the store is created, so the database file is part of the baseline and only
    // later files count as leftovers.
    const std::vector<std::string> before = FilesBesideTheProject();
    {
        vek::FragmentBuilder builder = store->AddFragment("text/xml");
        builder.GetOutputStream() << Pattern(100000);
        EXPECT_EQ(before.size() + 1, FilesBesideTheProject().size()) << "the content waits in a temporary file";
    }
    EXPECT_EQ(before, FilesBesideTheProject()) << "a dropped builder removes its temporary file";
    EXPECT_EQ(0, CountRows("Fragment"));
    // Three ways for a bake to end: new content, content that is already stored, and no content at
    // all. Each must remove its temporary file.
    Bake(*store, Pattern(100000));
    Bake(*store, Pattern(100000));
    Bake(*store, "");
    EXPECT_EQ(before, FilesBesideTheProject());
}

TEST_F(SQLite3FragmentStoreTest, TemporaryFileNeverHoldsPlainContent)
{
    auto store = Keyed(Mode::CreateNew);
    const std::vector<std::string> before = FilesBesideTheProject();
    vek::FragmentBuilder builder = store->AddFragment("text/plain");
    const std::string marker = "PLAIN-TEXT-MARKER-";
    std::string content;
    while (content.size() < 300000) {
        content += marker;
    }
    builder.GetOutputStream() << content;
    // Pushes buffered content out to the file. The size check below asks for more than 200000 of
    // the roughly 300000 bytes, which rules out an almost empty file where the marker would be
    // missing anyway.
    builder.GetOutputStream().flush();
    for (const std::string& name : FilesBesideTheProject()) {
        if (std::find(before.begin(), before.end(), name) != before.end()) {
            continue;
        }
        EXPECT_EQ('.', name[0]);
        // A dot followed by 64 characters.
        EXPECT_EQ(65u, name.size());
        std::ifstream file(m_dir.file(name), std::ios::binary);
        const std::string bytes((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
        EXPECT_GT(bytes.size(), 200000u);
        EXPECT_EQ(std::string::npos, bytes.find(marker));
    }
    EXPECT_EQ(content, ReadAll(builder.Bake()));
}

TEST_F(SQLite3FragmentStoreTest, UnkeyedStoreIsAPlainDatabase)
{
    {
        // The constructor without a key leaves the file unencrypted. The block closes the store
        // before the header is read.
        auto store = std::make_shared<Store>(Path(), TempPrefix(), Mode::CreateNew);
        EXPECT_EQ(Pattern(9000), ReadAll(Bake(*store, Pattern(9000))));
    }
    std::ifstream file(Path(), std::ios::binary);
    std::string header(15, '\0');
    file.read(&header[0], 15);
    EXPECT_EQ("SQLite format 3", header);
    auto reopened = std::make_shared<Store>(Path(), TempPrefix(), Mode::OpenExisting);
    EXPECT_EQ("1", reopened->GetProperty("_VEK_FRAGMENT_FORMAT_VERSION", ""));
}

TEST_F(SQLite3FragmentStoreTest, OpeningFailures)
{
    // A foreign database with an unrelated table, and stores with a foreign or no format version.
    const auto makeForeign = [this](const std::string& i_name, const char* ip_statements) {
        sqlite3* db = nullptr;
        sqlite3_open_v2(Path(i_name).c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
        sqlite3_exec(db, ip_statements, nullptr, nullptr, nullptr);
        sqlite3_close(db);
    };
    // Each file lacks something different: the Property table, a matching version, any version, or
    // only the Fragment table. They are made without a key, so the unkeyed constructor can read
    // them.
    makeForeign("foreign.db", "CREATE TABLE unrelated(x);");
    makeForeign("version2.db", "CREATE TABLE Property(key TEXT PRIMARY KEY, value TEXT); "
                               "INSERT INTO Property VALUES('_VEK_FRAGMENT_FORMAT_VERSION', '2');");
    makeForeign("unversioned.db", "CREATE TABLE Property(key TEXT PRIMARY KEY, value TEXT);");
    makeForeign("nofragment.db", "CREATE TABLE Property(key TEXT PRIMARY KEY, value TEXT); "
                                 "INSERT INTO Property VALUES('_VEK_FRAGMENT_FORMAT_VERSION', '1');");
    std::ofstream(Path("existing")) << "keep me";

    struct Case
    {
        std::string name;
        Mode mode;
        std::string message;
    };
    // The messages show the order of the checks. A database without Property fails on that table
    // first, and Fragment is missed only once the version has matched. A text file opens without
    // complaint and fails with code 26 at the first statement that needs its content.
    const Case cases[] = {
        {"missing", Mode::OpenExisting, "Failed to open database. Error code: 14 (unable to open database file)"},
        {"missing-dir/project", Mode::CreateOrOpen,
         "Failed to open database. Error code: 14 (unable to open database file)"},
        {"existing", Mode::CreateNew, "Failed to create new database, file already exists."},
        {"foreign.db", Mode::CreateOrOpen, "Table 'Property' is missing."},
        {"foreign.db", Mode::OpenExisting, "Table 'Property' is missing."},
        {"nofragment.db", Mode::OpenExisting, "Table 'Fragment' is missing."},
        {"existing", Mode::OpenExisting,
         "Failed to set synchronous mode. Error code: 26 (file is encrypted or is not a database)"},
    };
    for (const Case& test : cases) {
        EXPECT_EQ(test.message, Message([&] { std::make_shared<Store>(Path(test.name), TempPrefix(), test.mode); }))
            << test.name;
    }
    // Neither failed attempt may touch the disk: OpenExisting must not create the file, and
    // CreateNew must not overwrite the one already there.
    EXPECT_FALSE(std::filesystem::exists(Path("missing")));
    std::ifstream kept(Path("existing"));
    EXPECT_EQ("keep me", std::string((std::istreambuf_iterator<char>(kept)), std::istreambuf_iterator<char>()));

    try {
        // This database has no Fragment table either, so getting the version exception shows that
        // the version is checked before that table.
        Store(Path("version2.db"), TempPrefix(), Mode::OpenExisting);
        FAIL();
    } catch (const vek::IncompatibleFragmentFormatException& error) {
        EXPECT_STREQ("Incompatible fragment format version", error.what());
        EXPECT_EQ(vek::optional<std::string>("2"), error.GetIncompatibleVersionFound());
    }
    // CreateOrOpen must not stamp a version on an existing Property table that has none; it fails
    // just as OpenExisting does, and the exception then carries no version.
    for (Mode mode : {Mode::OpenExisting, Mode::CreateOrOpen}) {
        try {
            Store(Path("unversioned.db"), TempPrefix(), mode);
            FAIL();
        } catch (const vek::IncompatibleFragmentFormatException& error) {
            EXPECT_FALSE(error.GetIncompatibleVersionFound().has_value());
        }
    }
}

TEST_F(SQLite3FragmentStoreTest, WrongKeyFailsWithCode26)
{
    // The returned owner is dropped at once, which closes the store and leaves just the encrypted
    // file behind.
    Keyed(Mode::CreateNew);
    const std::string message = Message([this] { Store(Path(), TempPrefix(), TestKey(0x11), Mode::OpenExisting); });
    EXPECT_NE(std::string::npos, message.find(" Error code: 26 (")) << message;
    EXPECT_NE(std::string::npos, message.find("file is encrypted or is not a database")) << message;
    EXPECT_NE(std::string::npos,
              Message([this] { Store(Path(), TempPrefix(), Mode::OpenExisting); }).find(" Error code: 26 ("));
}

TEST_F(SQLite3FragmentStoreTest, CommandLineToolOpensTheFileWithTheHexKey)
{
    {
        auto store = Keyed(Mode::CreateNew);
        store->SetProperty("HEAD", "visible-to-the-tool");
    }
    const std::string script = Path("script.sql");
    // The temporary stream is closed at the end of the statement, so the script is complete before
    // the tool reads it. Inside the script, the key and page size come before the query for the
    // same reason as in CountRows.
    std::ofstream(script) << "PRAGMA key = '" << HexKey(TestKey()) << "';\nPRAGMA cipher_page_size = 32768;\n"
                          << "SELECT key || '=' || value FROM Property ORDER BY key;\n";
    const std::string output = RunTool("sqlcipher '" + Path() + "' < '" + script + "'");
    // Keys sort by byte value, and 'H' comes before '_'.
    EXPECT_EQ("HEAD=visible-to-the-tool\n_VEK_FRAGMENT_FORMAT_VERSION=1\n", output);

    std::ofstream(script) << "PRAGMA key = '" << HexKey(TestKey(0x11)) << "';\nPRAGMA cipher_page_size = 32768;\n"
                          << "SELECT * FROM Property;\n";
    EXPECT_NE(std::string::npos,
              RunTool("sqlcipher '" + Path() + "' < '" + script + "'").find("file is encrypted or is not a database"));
}

TEST_F(SQLite3FragmentStoreTest, StoreWithoutSharedOwnerCannotHandOutFragments)
{
    // A store on the stack has no shared owner. Adding and writing still work, and the exception
    // comes only when Bake has to hand out a fragment. The unknown id below is reported as such
    // even without an owner.
    Store store(Path(), TempPrefix(), TestKey(), Mode::CreateNew);
    vek::FragmentBuilder builder = store.AddFragment("text/plain");
    builder.GetOutputStream() << "x";
    EXPECT_THROW(builder.Bake(), std::bad_weak_ptr);
    EXPECT_EQ("unknown FragmentId",
              Message([&store] { store.GetFragmentById(vek::FragmentId(vek::Sha256Hash::CalculateHash("no"))); }));
}

TEST_F(SQLite3FragmentStoreTest, VacuumKeepsContent)
{
    auto store = Keyed(Mode::CreateNew);
    const vek::Fragment fragment = Bake(*store, Pattern(50000));
    store->Vacuum();
    // The fragment was handed out before Vacuum and must stay readable afterwards, without being
    // looked up again.
    EXPECT_EQ(Pattern(50000), ReadAll(fragment));
}

TEST(SQLCipherProcess, SystemSQLiteIsNeverLoaded)
{
    // On Linux this lists the files mapped into the process. Both libraries export the same
    // sqlite3_ function names, so with both loaded a call could end up in the one that cannot
    // decrypt.
    std::ifstream maps("/proc/self/maps");
    const std::string mapped((std::istreambuf_iterator<char>(maps)), std::istreambuf_iterator<char>());
    EXPECT_NE(std::string::npos, mapped.find("libsqlcipher.so"));
    EXPECT_EQ(std::string::npos, mapped.find("libsqlite3.so"));
}

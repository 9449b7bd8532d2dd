// Whose write left a rollback journal, told from the journal and the database before anything is rolled back.
#include "vek/revisions/SQLite3JournalOrigin.h"

#include "vek/revisions/SQLite3DerivedKeys.h"
#include "vek/revisions/SQLite3FragmentStore.h"

#include "testsupport/InterruptedWrite.h"
#include "testsupport/TempDir.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include <fcntl.h>
#include <unistd.h>

namespace {

using Origin = vek::JournalOrigin;

constexpr std::uint32_t kPageSize = 32768;
constexpr std::uint32_t kSectorSize = 512;

vek::EncryptionKey Key(unsigned char i_first)
{
    vek::EncryptionKey key{};
    for (std::size_t i = 0; i < key.size(); ++i) {
        key[i] = static_cast<unsigned char>(i_first + 11 * i);
    }
    return key;
}

std::string BytesOf(const std::filesystem::path& i_path)
{
    std::ifstream file(i_path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
}

void Write(const std::filesystem::path& i_path, const std::string& i_bytes)
{
    std::ofstream(i_path, std::ios::binary | std::ios::trunc) << i_bytes;
}

std::string Page(const std::string& i_file, std::uint32_t i_number)
{
    return i_file.substr(std::size_t(i_number - 1) * kPageSize, kPageSize);
}

std::uint32_t PagesOf(const std::string& i_file)
{
    return std::uint32_t(i_file.size() / kPageSize);
}

void PutBigEndian(std::string& io_bytes, std::uint32_t i_value)
{
    for (int shift = 24; shift >= 0; shift -= 8) {
        io_bytes += static_cast<char>((i_value >> shift) & 0xff);
    }
}

// A rollback journal as the database library writes it: one header (magic, record count, checksum nonce, the
// database's size in pages before the write, sector size, page size), a sector long, then each record's page number,
// page and checksum.
struct JournalShape
{
    std::uint32_t pagesBefore = 0;
    std::vector<std::pair<std::uint32_t, std::string>> records;
    std::uint32_t pageSize = kPageSize;
    bool magic = true;
    // The record count in the header; all records to the end of the file where none is given.
    bool counted = false;
    // The record whose checksum is wrong, if any.
    int badChecksum = -1;
};

std::string Journal(const JournalShape& i_shape)
{
    static const unsigned char magic[8] = {0xd9, 0xd5, 0x05, 0xf9, 0x20, 0xa1, 0x63, 0xd7};
    const std::uint32_t nonce = 0x1234567;
    std::string journal(reinterpret_cast<const char*>(magic), sizeof magic);
    if (!i_shape.magic) {
        journal[0] = 'x';
    }
    PutBigEndian(journal, i_shape.counted ? std::uint32_t(i_shape.records.size()) : 0xffffffff);
    PutBigEndian(journal, nonce);
    PutBigEndian(journal, i_shape.pagesBefore);
    PutBigEndian(journal, kSectorSize);
    PutBigEndian(journal, i_shape.pageSize);
    journal.resize(kSectorSize, '\0');
    for (std::size_t i = 0; i < i_shape.records.size(); ++i) {
        const std::string& page = i_shape.records[i].second;
        PutBigEndian(journal, i_shape.records[i].first);
        journal += page;
        std::uint32_t checksum = nonce;
        for (int at = int(page.size()) - 200; at > 0; at -= 200) {
            checksum += static_cast<unsigned char>(page[std::size_t(at)]);
        }
        PutBigEndian(journal, int(i) == i_shape.badChecksum ? checksum + 1 : checksum);
    }
    return journal;
}

class SQLite3JournalOriginTest : public ::testing::Test
{
protected:
    SQLite3JournalOriginTest()
    {
        // States of one database, each a write (one transaction) after the one before, and another database.
        auto store = std::make_shared<vek::SQLite3FragmentStore>(Path("planning"), Prefix(), Key(0x30),
                                                                 vek::SQLite3FragmentStore::OpenMode::CreateNew);
        for (int i = 0; i < 3; ++i) {
            Add(*store, std::string(100000, char('a' + i)));
        }
        m_states.push_back(BytesOf(Path("planning")));
        for (int i = 0; i < 2; ++i) {
            Add(*store, std::string(70000, char('k' + i)));
            m_states.push_back(BytesOf(Path("planning")));
        }
        store.reset();
        auto other = std::make_shared<vek::SQLite3FragmentStore>(Path("other"), Prefix(), Key(0x30),
                                                                 vek::SQLite3FragmentStore::OpenMode::CreateNew);
        Add(*other, std::string(100000, 'z'));
        other.reset();
        m_other = BytesOf(Path("other"));
    }

    static void Add(vek::SQLite3FragmentStore& io_store, const std::string& i_content)
    {
        vek::FragmentBuilder builder = io_store.AddFragment("text/plain");
        builder.GetOutputStream() << i_content;
        builder.Bake();
    }

    std::string Path(const std::string& i_name) const { return m_folder.file(i_name).string(); }
    std::string Prefix() const { return m_folder.path().string() + "/"; }

    Origin Judge(const std::string& i_database, const std::string& i_journal)
    {
        Write(Path("judged"), i_database);
        Write(Path("judged-journal"), i_journal);
        const int database = ::open(Path("judged").c_str(), O_RDONLY | O_CLOEXEC);
        const int journal = ::open(Path("judged-journal").c_str(), O_RDONLY | O_CLOEXEC);
        EXPECT_LE(0, database);
        EXPECT_LE(0, journal);
        const Origin origin = vek::JudgeJournalOrigin(database, journal, Key(0x30), m_keys);
        ::close(database);
        ::close(journal);
        return origin;
    }

    TestSupport::TempDir m_folder{"vek-journal-origin"};
    vek::SQLite3DerivedKeys m_keys;
    // Each a transaction after the one before.
    std::vector<std::string> m_states;
    std::string m_other;
};

const char* NameOf(Origin i_origin)
{
    switch (i_origin) {
    case Origin::ThisDatabaseOrACopy:
        return "ThisDatabaseOrACopy";
    case Origin::AnotherFile:
        return "AnotherFile";
    case Origin::Unreadable:
        return "Unreadable";
    }
    return "?";
}

// The first page that the library would roll back tells a journal of another database (another salt, so another key)
// from one of this database or a copy of it, which the journal alone cannot tell apart: each write sets the change
// counter from the header's encrypted bytes, so an earlier or later state of the file passes as well.
TEST_F(SQLite3JournalOriginTest, TheFirstPageRolledBackMustBeOfTheDatabasesKey)
{
    const std::string& before = m_states[0];
    const std::uint32_t pages = PagesOf(before);
    const auto shapeOf = [pages](std::vector<std::pair<std::uint32_t, std::string>> records) {
        JournalShape shape;
        shape.pagesBefore = pages;
        shape.records = std::move(records);
        return shape;
    };
    JournalShape badOthers = shapeOf({{1, Page(m_other, 1)}, {2, Page(before, 2)}});
    badOthers.badChecksum = 0;
    JournalShape otherPageSize = shapeOf({{2, Page(before, 2)}});
    otherPageSize.pageSize = 4096;
    JournalShape noMagic = shapeOf({{1, Page(m_other, 1)}});
    noMagic.magic = false;
    JournalShape counted = shapeOf({{1, Page(before, 1)}});
    counted.counted = true;
    JournalShape laterShape = shapeOf({{1, Page(m_states[2], 1)}});
    laterShape.pagesBefore = PagesOf(m_states[2]);
    const struct
    {
        const char* name;
        std::string database;
        JournalShape shape;
        Origin expected;
    } cases[] = {
        {"the database as the write began", before, shapeOf({{1, Page(before, 1)}, {2, Page(before, 2)}}),
         Origin::ThisDatabaseOrACopy},
        {"with a record count", before, counted, Origin::ThisDatabaseOrACopy},
        {"the database one write on", m_states[1], shapeOf({{1, Page(before, 1)}}), Origin::ThisDatabaseOrACopy},
        {"a later state", m_states[2], shapeOf({{1, Page(before, 1)}}), Origin::ThisDatabaseOrACopy},
        {"an earlier state, of the same size", m_states[2].substr(0, before.size()),
         shapeOf({{1, Page(m_states[2], 1)}}), Origin::ThisDatabaseOrACopy},
        {"an earlier state, smaller than the file the write began on", before, laterShape, Origin::AnotherFile},
        {"another database's first page", before, shapeOf({{1, Page(m_other, 1)}}), Origin::AnotherFile},
        {"another database's page", before, shapeOf({{2, Page(m_other, 2)}}), Origin::AnotherFile},
        {"another database's page after one past the size", before,
         shapeOf({{pages + 3, Page(before, 2)}, {2, Page(m_other, 2)}}), Origin::AnotherFile},
        {"another page size", before, otherPageSize, Origin::AnotherFile},
        {"another database's page whose checksum fails, and what follows", before, badOthers,
         Origin::ThisDatabaseOrACopy},
        {"no journal's magic", before, noMagic, Origin::ThisDatabaseOrACopy},
        {"no records", before, shapeOf({}), Origin::ThisDatabaseOrACopy},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_STREQ(NameOf(c.expected), NameOf(Judge(c.database, Journal(c.shape))));
    }
    std::string corrupt = Journal(shapeOf({{1, Page(before, 1)}}));
    corrupt[22] = 0x03;
    EXPECT_STREQ("Unreadable", NameOf(Judge(before, corrupt))) << "a sector size that is no power of two";
}

// Rolled back, a journal of the database's own write leaves rows that agree with their indexes; the same journal beside
// another version of the database (a copy, changed elsewhere, in pages that the journal does not hold) leaves a mixture
// whose rows disagree with them.
TEST_F(SQLite3JournalOriginTest, ARolledBackJournalOfAnotherVersionLeavesRowsThatDisagreeWithTheirIndexes)
{
    // Two versions of the first state, each changed by one more fragment of the same size.
    const std::string base = m_states[0];
    std::vector<std::string> versions;
    for (const char fill : {'p', 'q'}) {
        Write(Path("version"), base);
        Add(*std::make_shared<vek::SQLite3FragmentStore>(Path("version"), Prefix(), Key(0x30),
                                                         vek::SQLite3FragmentStore::OpenMode::OpenExisting),
            std::string(90000, fill));
        versions.push_back(BytesOf(Path("version")));
    }
    const vek::EncryptionKey key = Key(0x30);
    Write(Path("version"), versions[0]);
    const TestSupport::InterruptedWrite interrupted =
        TestSupport::interruptWrite(Path("version"), TestSupport::InterruptedWriteKind::RewritesEveryBlob, &key);
    const struct
    {
        const char* name;
        std::string database;
        bool agrees;
    } cases[] = {
        {"its own version, partly written", interrupted.database, true},
        {"another version", versions[1], false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Write(Path("rolled"), c.database);
        Write(Path("rolled-journal"), interrupted.journal);
        vek::SQLite3FragmentStore rolled(Path("rolled"), Prefix(), key,
                                         vek::SQLite3FragmentStore::OpenMode::OpenExisting);
        EXPECT_FALSE(std::filesystem::exists(Path("rolled-journal"))) << "the journal was rolled back";
        if (c.agrees) {
            EXPECT_NO_THROW(rolled.CheckRowsAgainstIndexes());
        } else {
            EXPECT_THROW(rolled.CheckRowsAgainstIndexes(), std::runtime_error);
        }
    }
}

} // namespace

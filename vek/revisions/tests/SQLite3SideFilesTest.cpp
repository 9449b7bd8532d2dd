#include "vek/revisions/SQLite3FragmentStore.h"
#include "vek/revisions/SideFileRefusedException.h"

#include "testsupport/FileModes.h"
#include "testsupport/PipeRelease.h"
#include "testsupport/TempDir.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include <sys/stat.h>

namespace {

namespace fs = std::filesystem;
using SideFileStore = vek::SQLite3FragmentStore;
using SideFileMode = vek::SQLite3FragmentStore::OpenMode;
using SideFileReason = vek::SideFileRefusedException::Reason;

const char* const sideFileSuffixes[] = {"-journal", "-wal", "-shm"};

vek::EncryptionKey SideFileKey()
{
    vek::EncryptionKey key{};
    for (std::size_t i = 0; i < key.size(); ++i) {
        key[i] = static_cast<unsigned char>(0x31 + 5 * i);
    }
    return key;
}

std::string ContentOf(const fs::path& i_path)
{
    std::ifstream file(i_path, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
}

// What a planted name may lead to, as it was before the store ran: its bytes, mode, inode and owner, or the
// entries of a folder.
struct Snapshot
{
    explicit Snapshot(const fs::path& i_path) : path(i_path)
    {
        struct stat status
        {
        };
        exists = ::lstat(i_path.c_str(), &status) == 0;
        mode = status.st_mode;
        inode = status.st_ino;
        owner = status.st_uid;
        if (exists && S_ISDIR(status.st_mode)) {
            for (const auto& entry : fs::directory_iterator(i_path)) {
                entries.push_back(entry.path().filename().string());
            }
        } else if (exists && S_ISREG(status.st_mode)) {
            bytes = ContentOf(i_path);
        }
    }

    bool operator==(const Snapshot& i_other) const
    {
        return exists == i_other.exists && mode == i_other.mode && inode == i_other.inode && owner == i_other.owner &&
               bytes == i_other.bytes && entries == i_other.entries;
    }

    fs::path path;
    bool exists = false;
    mode_t mode = 0;
    ino_t inode = 0;
    uid_t owner = 0;
    std::string bytes;
    std::vector<std::string> entries;
};

std::ostream& operator<<(std::ostream& io_stream, const Snapshot& i_snapshot)
{
    return io_stream << i_snapshot.path << (i_snapshot.exists ? "" : " (missing)") << " mode " << std::oct
                     << i_snapshot.mode << std::dec << " inode " << i_snapshot.inode << " owner " << i_snapshot.owner
                     << ", " << i_snapshot.bytes.size() << " bytes, " << i_snapshot.entries.size() << " entries";
}

class SQLite3SideFilesTest : public ::testing::Test
{
protected:
    SQLite3SideFilesTest()
    {
        fs::create_directory(m_elsewhere.path() / "folder");
        std::ofstream(m_elsewhere.file("folder/inside")) << "the user's other file";
        std::ofstream(m_elsewhere.file("file")) << "the user's own data";
        std::ofstream(m_elsewhere.file("empty")).close();
        ::chmod(m_elsewhere.file("file").c_str(), 0640);
        auto store = Open(SideFileMode::CreateNew);
        vek::FragmentBuilder builder = store->AddFragment("text/plain");
        builder.GetOutputStream() << "stored before";
        m_stored = builder.Bake().GetId();
    }

    std::string Database() const { return m_shared.file("planning.vantorel").string(); }

    std::shared_ptr<SideFileStore> Open(SideFileMode i_mode) const
    {
        return std::make_shared<SideFileStore>(Database(), m_shared.path().string() + "/", SideFileKey(), i_mode);
    }

    // The store works: it reads what was stored and takes a new fragment.
    static void ExpectWorking(SideFileStore& io_store, const vek::FragmentId& i_stored)
    {
        EXPECT_TRUE(io_store.HasFragmentWithId(i_stored));
        vek::FragmentBuilder builder = io_store.AddFragment("text/plain");
        builder.GetOutputStream() << "stored after";
        EXPECT_NO_THROW(builder.Bake());
    }

    std::vector<Snapshot> Elsewhere() const
    {
        return {Snapshot(m_elsewhere.file("file")), Snapshot(m_elsewhere.file("empty")),
                Snapshot(m_elsewhere.file("folder")), Snapshot(m_elsewhere.file("folder/inside")),
                Snapshot(m_elsewhere.file("missing"))};
    }

    TestSupport::TempDir m_shared{"vek-side-files-shared"};
    TestSupport::TempDir m_elsewhere{"vek-side-files-user"};
    vek::FragmentId m_stored;
};

// A link that another user put at a side file's name, to a file or folder of the user's or to a name where none
// is: the open refuses, naming the link, and nothing it leads to is created, changed or removed. The links are the
// test's own, so that a kernel that refuses to follow another user's link in a shared folder cannot stand in for
// the store.
TEST_F(SQLite3SideFilesTest, ALinkAtASideFileNameRefusesTheOpenAndLeavesWhatItLeadsToAlone)
{
    const char* const targets[] = {"file", "empty", "folder", "missing"};
    for (const char* suffix : sideFileSuffixes) {
        for (const char* target : targets) {
            for (SideFileMode mode : {SideFileMode::OpenExisting, SideFileMode::CreateOrOpen}) {
                SCOPED_TRACE(std::string(suffix) + " -> " + target +
                             (mode == SideFileMode::OpenExisting ? "" : ", created when missing"));
                const fs::path side = Database() + suffix;
                fs::create_symlink(m_elsewhere.file(target), side);
                const std::vector<Snapshot> before = Elsewhere();
                try {
                    Open(mode);
                    ADD_FAILURE() << "opened";
                } catch (const vek::SideFileRefusedException& error) {
                    EXPECT_EQ(side.string(), error.GetPath());
                    EXPECT_EQ(SideFileReason::Link, error.GetReason());
                    EXPECT_NE(std::string::npos, std::string(error.what()).find("'" + side.string() + "'"))
                        << error.what();
                }
                EXPECT_EQ(before, Elsewhere());
                EXPECT_TRUE(fs::is_symlink(side)) << "another user's link is theirs to remove";
                fs::remove(side);
            }
        }
    }
    ExpectWorking(*Open(SideFileMode::OpenExisting), m_stored);
}

// The look at the side files when the store opens cannot see a link put in place later: the journal of a later
// write, and a log with its shared-memory file that appear while the store is open, are still never followed.
TEST_F(SQLite3SideFilesTest, ALinkPutInPlaceWhileTheStoreIsOpenIsNeverWrittenThrough)
{
    auto store = Open(SideFileMode::OpenExisting);
    const fs::path journal = Database() + "-journal";
    // The library reads a file that is not empty at the journal's name as a journal before it writes one.
    for (const char* target : {"empty", "missing"}) {
        SCOPED_TRACE(target);
        fs::create_symlink(m_elsewhere.file(target), journal);
        const std::vector<Snapshot> before = Elsewhere();
        try {
            vek::FragmentBuilder builder = store->AddFragment("text/plain");
            builder.GetOutputStream() << "written while a link lies at the journal's name";
            builder.Bake();
            ADD_FAILURE() << "baked through the link";
        } catch (const vek::SideFileRefusedException& error) {
            EXPECT_EQ(journal.string(), error.GetPath());
            EXPECT_EQ(SideFileReason::Link, error.GetReason());
        }
        EXPECT_EQ(before, Elsewhere());
        fs::remove(journal);
    }

    // A log that the library would read and index in shared memory.
    std::ofstream(Database() + "-wal", std::ios::binary) << std::string(4096, '\x37');
    fs::create_symlink(m_elsewhere.file("empty"), Database() + "-shm");
    const std::vector<Snapshot> before = Elsewhere();
    EXPECT_THROW(store->GetProperty("HEAD", ""), std::runtime_error);
    EXPECT_EQ(before, Elsewhere());
    fs::remove(Database() + "-wal");
    fs::remove(Database() + "-shm");
    ExpectWorking(*store, m_stored);
}

// Another user's files and folders at the side files' names may be a colleague's: what does not lead the store's
// pages elsewhere keeps working as it did, and nothing of theirs is written, taken or removed. A log that is not
// empty cannot be read without shared memory: the open refuses it, naming it.
TEST_F(SQLite3SideFilesTest, AnotherUsersSideFilesAreLeftAsTheyAre)
{
    struct Case
    {
        const char* name;
        const char* suffix;
        std::function<void(const fs::path&)> plant;
        bool opens;
    };
    // A journal that is not empty is left out: the library takes it for the hot journal of a write that died and
    // rolls that write back, which is how a shared database recovers.
    const auto emptyFile = [](const fs::path& i_path) { std::ofstream(i_path.string()).close(); };
    const auto folder = [](const fs::path& i_path) {
        fs::create_directory(i_path);
        std::ofstream(i_path / "theirs") << "their data";
    };
    const auto log = [](const fs::path& i_path) {
        std::ofstream(i_path.string(), std::ios::binary) << std::string(32768 + 56, '\x11');
    };
    const Case cases[] = {
        {"an empty journal", "-journal", emptyFile, true},
        {"an empty log", "-wal", emptyFile, true},
        {"a shared-memory file", "-shm", log, true},
        {"a log", "-wal", log, false},
        {"a folder at the journal's name", "-journal", folder, false},
        {"a folder at the log's name", "-wal", folder, false},
        {"a folder at the shared-memory file's name", "-shm", folder, true},
    };
    TestSupport::RootOnlyCases rootOnly;
    for (const Case& c : cases) {
        if (!rootOnly.mayRun(c.name, true)) {
            continue;
        }
        SCOPED_TRACE(c.name);
        const fs::path side = Database() + c.suffix;
        c.plant(side);
        ASSERT_TRUE(TestSupport::giveToAnotherUser(side));
        if (fs::is_directory(side)) {
            ASSERT_TRUE(TestSupport::giveToAnotherUser(side / "theirs"));
        }
        const Snapshot before(side);
        const Snapshot inside(side / "theirs");
        std::shared_ptr<SideFileStore> store;
        std::string refused;
        try {
            store = Open(SideFileMode::OpenExisting);
        } catch (const vek::SideFileRefusedException& error) {
            refused = error.GetPath();
            EXPECT_EQ(SideFileReason::Unusable, error.GetReason());
        }
        EXPECT_EQ(c.opens ? std::string() : side.string(), refused);
        if (store) {
            EXPECT_TRUE(store->HasFragmentWithId(m_stored));
        }
        EXPECT_EQ(before, Snapshot(side));
        EXPECT_EQ(inside, Snapshot(side / "theirs"));
        store.reset();
        fs::remove_all(side);
    }
    if (!rootOnly.passedOver().empty()) {
        GTEST_SKIP() << rootOnly.passedOver();
    }
}

// A pipe put at the database's name, or at its journal's once the store is open, is refused at once and named:
// the store never waits for a writer to come to it, whatever it opens the database for.
TEST_F(SQLite3SideFilesTest, APipeAtTheDatabasesOrTheJournalsNameIsRefusedWithoutWaiting)
{
    const fs::path database = Database();
    const fs::path aside = m_shared.file("aside.vantorel");
    const struct
    {
        const char* name;
        SideFileMode mode;
    } modes[] = {
        {"read-only", SideFileMode::ReadOnly},
        {"existing", SideFileMode::OpenExisting},
        {"created when missing", SideFileMode::CreateOrOpen},
    };
    // What refused the work at the pipe, where it ended without the pipe's help and was refused.
    const auto refusalAt = [](const fs::path& pipe, const std::function<void()>& work) {
        vek::optional<vek::SideFileRefusedException> refused;
        std::string otherFailure;
        EXPECT_TRUE(TestSupport::endsWithoutPipeRelease({pipe}, [&] {
            try {
                work();
            } catch (const vek::SideFileRefusedException& error) {
                refused = error;
            } catch (const std::exception& error) {
                otherFailure = error.what();
            }
        })) << "waited on the pipe";
        EXPECT_TRUE(refused) << otherFailure;
        return refused;
    };
    for (const auto& m : modes) {
        SCOPED_TRACE(m.name);
        fs::rename(database, aside);
        ASSERT_EQ(0, ::mkfifo(database.c_str(), 0600));
        const vek::optional<vek::SideFileRefusedException> refused = refusalAt(database, [&] { Open(m.mode); });
        if (refused) {
            EXPECT_EQ(database.string(), refused->GetPath());
            EXPECT_EQ(SideFileReason::NotAFile, refused->GetReason());
            EXPECT_NE(std::string::npos, std::string(refused->what()).find("'" + database.string() + "'"))
                << refused->what();
        }
        fs::remove(database);
        fs::rename(aside, database);
    }

    auto store = Open(SideFileMode::OpenExisting);
    const fs::path journal = database.string() + "-journal";
    ASSERT_EQ(0, ::mkfifo(journal.c_str(), 0600));
    const vek::optional<vek::SideFileRefusedException> refused = refusalAt(journal, [&] {
        vek::FragmentBuilder builder = store->AddFragment("text/plain");
        builder.GetOutputStream() << std::string(256 * 1024, 'p');
        builder.Bake();
    });
    if (refused) {
        EXPECT_EQ(journal.string(), refused->GetPath());
        EXPECT_EQ(SideFileReason::Unusable, refused->GetReason());
    }
    fs::remove(journal);
    ExpectWorking(*store, m_stored);
}

} // namespace

// One contract for every fragment store, and for the revision store and log over it.
#include "vek/revisions/DirectoryFragmentStore.h"
#include "vek/revisions/FragmentBasedProjectRevisionStore.h"
#include "vek/revisions/MemoryFragmentStore.h"
#include "vek/revisions/NullRevisionId.h"
#include "vek/revisions/ProjectLog.h"
#include "vek/revisions/SQLite3FragmentStore.h"

#include "testsupport/TempDir.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <sstream>

namespace {

// Gives the same bytes on every call (5, 8, 11 and so on), so the second open of a keyed store
// gets the key that the first one wrote with.
vek::EncryptionKey ContractKey()
{
    vek::EncryptionKey key{};
    for (std::size_t i = 0; i < key.size(); ++i) {
        key[i] = static_cast<unsigned char>(3 * i + 5);
    }
    return key;
}

// One row of the table that the whole contract runs over: a test reaches a store only through
// open, so a new kind needs a new row and no new test.
struct StoreKind
{
    // Becomes the last part of each test's name, so it must be unique in the table and hold only
    // characters that GoogleTest accepts there, such as letters and digits.
    const char* name;
    // Opens the store of a folder; a second call on the same folder reopens it (when the kind persists).
    std::function<std::shared_ptr<vek::FragmentStore>(const std::filesystem::path&)> open;
    // Decides whether the reopening checks run. It must be false for a kind whose open ignores the
    // folder, since a second call could not find what the first store held.
    bool persistent;
};

const StoreKind storeKinds[] = {
    {"Memory",
     [](const std::filesystem::path&) -> std::shared_ptr<vek::FragmentStore> {
         return vek::MemoryFragmentStore::Create();
     },
     false},
    {"Directory",
     [](const std::filesystem::path& i_dir) -> std::shared_ptr<vek::FragmentStore> {
         return std::make_shared<vek::DirectoryFragmentStore>(i_dir.string());
     },
     true},
    {"KeyedDirectory",
     [](const std::filesystem::path& i_dir) -> std::shared_ptr<vek::FragmentStore> {
         return std::make_shared<vek::DirectoryFragmentStore>(i_dir.string(), ContractKey());
     },
     true},
    {"SQLite",
     [](const std::filesystem::path& i_dir) -> std::shared_ptr<vek::FragmentStore> {
         // CreateOrOpen lets this one function serve both the first open, where the database is
         // missing, and a later reopen of the same folder.
         return std::make_shared<vek::SQLite3FragmentStore>((i_dir / "p.vantorel").string(), i_dir.string() + "/",
                                                            vek::SQLite3FragmentStore::OpenMode::CreateOrOpen);
     },
     true},
    {"KeyedSQLite",
     [](const std::filesystem::path& i_dir) -> std::shared_ptr<vek::FragmentStore> {
         return std::make_shared<vek::SQLite3FragmentStore>((i_dir / "p.vantorel").string(), i_dir.string() + "/",
                                                            ContractKey(),
                                                            vek::SQLite3FragmentStore::OpenMode::CreateOrOpen);
     },
     true},
};

// Repeatable test bytes: the same size and seed give the same content, so a test can call this
// again instead of keeping a copy.
std::string Content(std::size_t i_size, int i_seed)
{
    std::string content(i_size, '\0');
    for (std::size_t i = 0; i < i_size; ++i) {
        // Without i / 251 the bytes would repeat every 256, and a block read from the wrong place
        // could go unnoticed. With seed 1, byte 0 is 7 but byte 256 is 8.
        content[i] = static_cast<char>((i * 31 + static_cast<std::size_t>(i_seed) * 7 + i / 251) & 0xff);
    }
    return content;
}

vek::Fragment StoreContractBake(const vek::FragmentStore& i_store, const std::string& i_content,
                                const std::string& i_mimeType)
{
    vek::FragmentBuilder builder = i_store.AddFragment(i_mimeType);
    // The length is passed along, so zero bytes inside the content are written like any others,
    // and empty content writes nothing before the bake.
    builder.GetOutputStream().write(i_content.data(), static_cast<std::streamsize>(i_content.size()));
    return builder.Bake();
}

std::string ReadAll(const vek::Fragment& i_fragment)
{
    vek::FragmentInputStream stream = i_fragment.GetInputStream();
    std::string content;
    char chunk[1000];
    // The last read usually comes up short and fails the stream, yet its bytes still count. For
    // 2500 bytes the reads give 1000, 1000 and 500, and the next one, with a count of 0, ends the
    // loop.
    while (stream.read(chunk, sizeof chunk) || stream.gcount() > 0) {
        content.append(chunk, static_cast<std::size_t>(stream.gcount()));
    }
    // Only bad() tells of a real read error here: reaching the end normally sets the eof and fail
    // bits as well.
    EXPECT_FALSE(stream.bad());
    return content;
}

// GoogleTest builds a new fixture for each test and kind, so every test starts with its own
// folder, and calling Open() twice within one test means the same folder twice.
class StoreContract : public ::testing::TestWithParam<StoreKind>
{
protected:
    std::shared_ptr<vek::FragmentStore> Open() const { return GetParam().open(m_dir.path()); }

    // Counts only the direct entries of the folder, without looking into subfolders. Tests compare
    // it before and after a step to notice leftover files.
    std::size_t FileCount() const
    {
        return static_cast<std::size_t>(
            std::distance(std::filesystem::directory_iterator(m_dir.path()), std::filesystem::directory_iterator()));
    }

    TestSupport::TempDir m_dir{"vek-contract"};
};

} // namespace

TEST_P(StoreContract, BakedContentReadsBackWithItsDescription)
{
    auto store = Open();
    for (std::size_t size : {std::size_t(0), std::size_t(1), std::size_t(504), std::size_t(505), std::size_t(70000)}) {
        const std::string content = Content(size, 1);
        const vek::Fragment fragment = StoreContractBake(*store, content, "application/x-test");
        // The expected description is worked out from the content alone, so the store cannot agree
        // with its own mistake.
        EXPECT_EQ(vek::FragmentInfo("application/x-test", vek::Sha256Hash::CalculateHash(content),
                                    static_cast<std::int64_t>(size)),
                  fragment.GetInfo());
        EXPECT_EQ(fragment.GetInfo().CalculateId(), fragment.GetId());
        EXPECT_TRUE(store->HasFragmentWithId(fragment.GetId()));
        EXPECT_EQ(content, ReadAll(store->GetFragmentById(fragment.GetId()))) << size;
        // Both streams are open at once, so a read position shared between them would give the
        // second one the wrong byte.
        vek::FragmentInputStream first = fragment.GetInputStream();
        vek::FragmentInputStream second = fragment.GetInputStream();
        if (size > 0) {
            // get() returns 0 to 255, while a char may be negative. The comparison holds because
            // seed 1 makes the first byte 7; a seed such as 19 would make it 133 and could fail
            // where char is signed.
            EXPECT_EQ(content[0], first.get());
            EXPECT_EQ(content[0], second.get()) << "every stream starts at the first byte";
        } else {
            EXPECT_EQ(std::char_traits<char>::eof(), first.get());
        }
    }
}

TEST_P(StoreContract, IdsFollowContentAndMimeType)
{
    auto store = Open();
    const std::string content = Content(3000, 2);
    const vek::Fragment first = StoreContractBake(*store, content, "text/xml");
    EXPECT_EQ(first, StoreContractBake(*store, content, "text/xml"));
    const vek::Fragment other = StoreContractBake(*store, content, "text/plain");
    EXPECT_NE(first.GetId(), other.GetId());
    EXPECT_EQ(content, ReadAll(other));
    const vek::Fragment abc = StoreContractBake(*store, "abc", "text/xml");
    // A fixed id that every kind must give, keyed or not. A change to how ids are calculated fails
    // here even when the store still agrees with itself.
    EXPECT_EQ("b6879f0057fec08d6c45745d3f238d4822a8c30e74e29fff386614c54e78b200", abc.GetId().ToString());
}

TEST_P(StoreContract, DroppedBuilderLeavesNothing)
{
    auto store = Open();
    // Counted after opening, because opening may itself create files.
    const std::size_t files = FileCount();
    vek::FragmentId wouldBe;
    {
        vek::FragmentBuilder builder = store->AddFragment("text/xml");
        builder.GetOutputStream() << Content(5000, 3);
        // Calculated by hand, since a builder that is never baked gives no id. The block then ends
        // and destroys the builder without a bake.
        wouldBe = vek::FragmentInfo("text/xml", vek::Sha256Hash::CalculateHash(Content(5000, 3)), 5000).CalculateId();
    }
    EXPECT_FALSE(store->HasFragmentWithId(wouldBe));
    EXPECT_EQ(files, FileCount());
    try {
        store->GetFragmentById(wouldBe);
        FAIL();
    } catch (const std::invalid_argument& error) {
        EXPECT_STREQ("unknown FragmentId", error.what());
    }
}

TEST_P(StoreContract, MimeTypesADescriptionCannotKeepAreRefusedBeforeAnythingIsWritten)
{
    auto store = Open();
    const std::size_t files = FileCount();
    const struct
    {
        // A std::string with an explicit length, because a plain literal would be cut at the NUL:
        // "text/", the NUL and "xml" make 9 characters.
        std::string mimeType;
        // The exact message also fixes the order of the checks: a lone carriage return is white
        // space too, but must be refused by the first rule.
        const char* message;
    } cases[] = {
        {std::string("text/\0xml", 9), "i_mimeType must not hold a NUL or a carriage return."},
        {"text/xml\r\n", "i_mimeType must not hold a NUL or a carriage return."},
        {"\r", "i_mimeType must not hold a NUL or a carriage return."},
        {" ", "i_mimeType must not be only white space."},
        {" \t\n ", "i_mimeType must not be only white space."},
    };
    for (const auto& testCase : cases) {
        SCOPED_TRACE(::testing::PrintToString(testCase.mimeType));
        try {
            store->AddFragment(testCase.mimeType);
            ADD_FAILURE() << "accepted";
        } catch (const std::invalid_argument& error) {
            EXPECT_STREQ(testCase.message, error.what());
        }
    }
    EXPECT_EQ(files, FileCount());

    // What stays allowed reads back unchanged, also after reopening.
    vek::FragmentId id;
    for (const std::string mimeType : {"", " text/plain ; charset=utf-8"}) {
        const vek::Fragment fragment = StoreContractBake(*store, "abc", mimeType);
        EXPECT_EQ(mimeType, store->GetFragmentInfo(fragment.GetId()).GetMimeType());
        // Keeps the id of the last type in the list, which the check after reopening names, so the
        // two must change together.
        id = fragment.GetId();
    }
    if (GetParam().persistent) {
        // Lets go of the first store before the folder is opened again, so the answer has to come
        // from what was persisted.
        store.reset();
        EXPECT_EQ(" text/plain ; charset=utf-8", Open()->GetFragmentInfo(id).GetMimeType());
    }
}

TEST_P(StoreContract, Properties)
{
    auto store = Open();
    EXPECT_EQ("fallback", store->GetProperty("name", "fallback"));
    EXPECT_TRUE(store->InitProperty("name", "first"));
    EXPECT_FALSE(store->InitProperty("name", "second"));
    EXPECT_EQ("first", store->GetProperty("name", ""));
    store->SetProperty("name", "third");
    EXPECT_EQ("third", store->GetProperty("name", ""));
    // A property set to an empty string still exists, so the fallback must not take its place.
    store->SetProperty("empty", "");
    EXPECT_EQ("", store->GetProperty("empty", "fallback"));
}

TEST_P(StoreContract, ReopenedStoreKeepsEverything)
{
    if (!GetParam().persistent) {
        GTEST_SKIP() << "a memory store lives only as long as its object";
    }
    vek::FragmentId id;
    {
        // The inner block ends this store's life before the reopening; only the id is carried
        // over.
        auto store = Open();
        id = StoreContractBake(*store, Content(9000, 4), "text/plain").GetId();
        store->SetProperty("HEAD", "kept");
    }
    auto reopened = Open();
    EXPECT_EQ(Content(9000, 4), ReadAll(reopened->GetFragmentById(id)));
    EXPECT_EQ("text/plain", reopened->GetFragmentInfo(id).GetMimeType());
    EXPECT_EQ("kept", reopened->GetProperty("HEAD", ""));
}

TEST_P(StoreContract, RevisionsAndLogWorkOverTheStore)
{
    auto store = Open();
    auto revisions = vek::FragmentBasedProjectRevisionStore::Create(store);
    EXPECT_EQ("FragmentBased:1", store->GetProperty("_VEK_PROJECT_REVISION_FORMAT", ""));
    vek::ProjectLog log = vek::ProjectLog::OpenOrCreate(revisions);
    EXPECT_EQ(vek::NullRevisionId, log.GetHead().GetId());
    vek::FragmentIndex index;
    index.SetNamedFragmentId("Planning", StoreContractBake(*store, "<Planning/>", "text/xml").GetId());
    const vek::ProjectRevision first = log.Commit(index);
    // Committing an unchanged index must still make a new revision, with the first one as its
    // parent.
    const vek::ProjectRevision second = log.Commit(index);
    EXPECT_NE(first, second);
    EXPECT_EQ(first.GetId(), *second.GetParentId());
    // A revision is itself kept as a fragment: the hash in its id, taken as a fragment id, finds
    // its XML in the same store.
    EXPECT_TRUE(store->HasFragmentWithId(vek::FragmentId(second.GetId().GetHash())));
    EXPECT_EQ("text/xml", store->GetFragmentInfo(vek::FragmentId(second.GetId().GetHash())).GetMimeType());

    // A second revision store over the same fragment store shares no other object with the first,
    // so the head must be found through the store. This needs no reopened folder and so covers the
    // memory kind too.
    const vek::ProjectLog reopened = vek::ProjectLog::Open(vek::FragmentBasedProjectRevisionStore::Create(store));
    EXPECT_EQ(second, reopened.GetHead());
    EXPECT_EQ(index, reopened.GetHead().GetIndex());
    EXPECT_EQ("<Planning/>", ReadAll(reopened.GetHead().GetFragmentByName("Planning")));
}

// Runs each test once per row of storeKinds and names it after the row instead of its index, as in
// Stores/StoreContract.Properties/SQLite.
INSTANTIATE_TEST_SUITE_P(Stores, StoreContract, ::testing::ValuesIn(storeKinds),
                         [](const ::testing::TestParamInfo<StoreKind>& i_info) { return i_info.param.name; });

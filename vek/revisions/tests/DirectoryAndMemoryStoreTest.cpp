/*
 * Tests the fragment stores that keep their data in a folder and in memory. Fragments go in
 * through a builder, whose Bake ends the writing and yields the fragment, and come back by id or
 * as a stream. The folder cases also look at the files themselves: their names, their bytes under
 * a key, and what a damaged or deleted one leads to. The memory cases check that a copied store
 * goes its own way and that unknown ids are refused.
 */
#include "vek/revisions/DirectoryFragmentStore.h"
#include "vek/revisions/MemoryFragmentStore.h"

#include "testsupport/TempDir.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <set>
#include <stdexcept>

namespace {

vek::EncryptionKey KeyOf(unsigned char i_value)
{
    vek::EncryptionKey key{};
    key.fill(i_value);
    return key;
}

vek::Fragment Bake(const vek::FragmentStore& i_store, const std::string& i_content, const std::string& i_mimeType)
{
    vek::FragmentBuilder builder = i_store.AddFragment(i_mimeType);
    builder.GetOutputStream() << i_content;
    return builder.Bake();
}

std::set<std::string> FileNames(const std::filesystem::path& i_dir)
{
    std::set<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(i_dir)) {
        names.insert(entry.path().filename().string());
    }
    return names;
}

// Returns the text of what i_action throws, so that a test can compare exact messages; an action
// that throws nothing gives a text that matches none of them.
std::string Message(const std::function<void()>& i_action)
{
    try {
        i_action();
    } catch (const std::exception& error) {
        return error.what();
    }
    return "no exception";
}

} // namespace

TEST(DirectoryFragmentStore, OneContentFilePerHashOneDescriptionPerId)
{
    TestSupport::TempDir dir("vek-directory");
    auto store = std::make_shared<vek::DirectoryFragmentStore>(dir.path().string());
    const vek::Fragment xml = Bake(*store, "shared content", "text/xml");
    // The same content and type as before must add no file, while the other type below adds only a
    // description. Three bakes thus leave three files: one B file and two F files, with no
    // temporary A file left over.
    Bake(*store, "shared content", "text/xml");
    const vek::Fragment plain = Bake(*store, "shared content", "text/plain");
    const std::string hash = xml.GetInfo().GetContentHash().ToString();
    EXPECT_EQ((std::set<std::string>{"B" + hash, "F" + xml.GetId().ToString(), "F" + plain.GetId().ToString()}),
              FileNames(dir.path()));
    std::ifstream content(dir.file("B" + hash));
    EXPECT_EQ("shared content",
              std::string((std::istreambuf_iterator<char>(content)), std::istreambuf_iterator<char>()));
    store->SetProperty("HEAD", "value");
    // A property's file is named by the hash of the property's name, so the name itself does not
    // show in the folder.
    EXPECT_TRUE(std::filesystem::exists(dir.file("D" + vek::Sha256Hash::CalculateHash("HEAD").ToString())));
    EXPECT_EQ(dir.path().string() + "/A" + hash,
              vek::GetTempFilePath(dir.path().string(), xml.GetInfo().GetContentHash()));
}

TEST(DirectoryFragmentStore, KeyedFilesHoldNoPlainTextAndOtherKeysReadNothing)
{
    TestSupport::TempDir dir("vek-directory");
    auto store = std::make_shared<vek::DirectoryFragmentStore>(dir.path().string(), KeyOf(1));
    const vek::Fragment fragment = Bake(*store, "SECRET-CONTENT", "text/SECRET-TYPE");
    store->SetProperty("name", "SECRET-VALUE");
    // Content, mime type and property value all begin with SECRET, so one search covers the
    // content, description and property files alike.
    for (const auto& entry : std::filesystem::directory_iterator(dir.path())) {
        std::ifstream file(entry.path(), std::ios::binary);
        const std::string bytes((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
        EXPECT_EQ(std::string::npos, bytes.find("SECRET")) << entry.path();
    }
    // Under another key a property reads as if it were not set, and a fragment is still found by
    // its id, but its description cannot be read. The last check shows that the first store's
    // value is untouched by this.
    auto other = std::make_shared<vek::DirectoryFragmentStore>(dir.path().string(), KeyOf(2));
    EXPECT_EQ("default", other->GetProperty("name", "default"));
    EXPECT_TRUE(other->HasFragmentWithId(fragment.GetId()));
    EXPECT_THROW(other->GetFragmentInfo(fragment.GetId()), std::runtime_error);
    EXPECT_EQ("SECRET-VALUE", store->GetProperty("name", ""));
}

TEST(DirectoryFragmentStore, DamagedKeyedContentMakesTheStreamBad)
{
    TestSupport::TempDir dir("vek-directory");
    auto store = std::make_shared<vek::DirectoryFragmentStore>(dir.path().string(), KeyOf(3));
    // The content is 2000 bytes long, so that the byte at offset 100, changed below, surely lies
    // inside the file.
    const vek::Fragment fragment = Bake(*store, std::string(2000, 'c'), "text/plain");
    const auto blob = dir.file("B" + fragment.GetInfo().GetContentHash().ToString());
    std::fstream file(blob, std::ios::in | std::ios::out | std::ios::binary);
    // Flip a bit rather than write a fixed byte: the enciphered byte there may already be that value.
    file.seekg(100);
    const char original = char(file.get());
    // Reading moved the position on to 101, and a file stream needs a seek between a read and a
    // write in any case.
    file.seekp(100);
    file.put(char(original ^ 0x01));
    // Closing flushes the changed byte to the file before the store opens it.
    file.close();
    vek::FragmentInputStream stream = fragment.GetInputStream();
    std::string read(2000, '\0');
    stream.read(&read[0], 2000);
    EXPECT_TRUE(stream.bad());
    EXPECT_EQ(0, stream.gcount()) << "no unauthenticated byte is handed out";
}

TEST(DirectoryFragmentStore, FailureTexts)
{
    TestSupport::TempDir dir("vek-directory");
    auto store = std::make_shared<vek::DirectoryFragmentStore>(dir.path().string());
    const vek::Fragment fragment = Bake(*store, "x", "text/plain");
    // Only the content file goes; the description stays, so the failure comes from opening the
    // content and not from looking up the fragment.
    std::filesystem::remove(dir.file("B" + fragment.GetInfo().GetContentHash().ToString()));
    EXPECT_EQ("Fragment content could not be opened", Message([&] { fragment.GetInputStream(); }));
    EXPECT_EQ("Fragment could not be opened",
              Message([&] { store->GetFragmentInfo(vek::FragmentId(vek::Sha256Hash::CalculateHash("no"))); }));

    // Creating a store on a folder that does not exist succeeds. The first write fails, while
    // reading a property gives the default.
    auto missing = std::make_shared<vek::DirectoryFragmentStore>(dir.file("missing").string());
    EXPECT_EQ("Temporary file couldn't be opened", Message([&] { missing->AddFragment("text/plain"); }));
    EXPECT_EQ("Failed to open property file", Message([&] { missing->SetProperty("k", "v"); }));
    EXPECT_EQ("default", missing->GetProperty("k", "default"));

    // Ten candidates taken: the first is the default hash's name, the others random.
    auto full = std::make_shared<vek::DirectoryFragmentStore>(dir.path().string());
    vek::FragmentBuilder first = full->AddFragment("text/plain");
    EXPECT_TRUE(std::filesystem::exists(vek::GetTempFilePath(dir.path().string(), vek::Sha256Hash())));
    // The first builder is still alive and not baked, so its temporary file keeps the default
    // hash's name and this builder has to find another one.
    vek::FragmentBuilder second = full->AddFragment("text/plain");
    EXPECT_TRUE(second.AcceptsContent());
}

TEST(DirectoryFragmentStore, InitPropertyKeepsTheFirstValue)
{
    TestSupport::TempDir dir("vek-directory");
    auto store = std::make_shared<vek::DirectoryFragmentStore>(dir.path().string(), KeyOf(4));
    EXPECT_TRUE(store->InitProperty("k", "first"));
    // False tells the caller that a value was there already; it is no error, and the stored value
    // stays.
    EXPECT_FALSE(store->InitProperty("k", "second"));
    EXPECT_EQ("first", store->GetProperty("k", ""));
}

TEST(MemoryFragmentStore, CopiesAreIndependent)
{
    auto original = vek::MemoryFragmentStore::Create();
    const vek::Fragment shared = Bake(*original, "shared", "text/plain");
    original->SetProperty("HEAD", "one");
    auto copy = vek::MemoryFragmentStore::Create(*original);
    EXPECT_TRUE(copy->HasFragmentWithId(shared.GetId()));
    EXPECT_EQ("one", copy->GetProperty("HEAD", ""));
    // Changes to the copy after this point must not reach the original: neither the new fragment
    // nor the new HEAD value.
    const vek::Fragment later = Bake(*copy, "later", "text/plain");
    copy->SetProperty("HEAD", "two");
    EXPECT_FALSE(original->HasFragmentWithId(later.GetId()));
    EXPECT_EQ("one", original->GetProperty("HEAD", ""));
    vek::FragmentInputStream content = copy->GetFragmentById(shared.GetId()).GetInputStream();
    std::string text;
    // Extraction stops at white space, which this content does not have, so the whole of it is
    // read.
    content >> text;
    EXPECT_EQ("shared", text);
}

TEST(MemoryFragmentStore, UnknownIdsAndMissingContent)
{
    auto store = vek::MemoryFragmentStore::Create();
    const vek::FragmentId never(vek::Sha256Hash::CalculateHash("never"));
    EXPECT_EQ("No such fragment", Message([&] { store->GetFragmentInfo(never); }));
    EXPECT_EQ("unknown FragmentId", Message([&] { store->GetFragmentById(never); }));
    // This store lives on the stack with no shared_ptr owning it. Adding a fragment works, but
    // Bake needs a shared owner and throws std::bad_weak_ptr, so stores are to be made with
    // Create.
    vek::MemoryFragmentStore unowned;
    vek::FragmentBuilder builder = unowned.AddFragment("text/plain");
    EXPECT_THROW(builder.Bake(), std::bad_weak_ptr);
}

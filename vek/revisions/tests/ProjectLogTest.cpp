/*
 * Checks the project history: revisions are kept as XML fragments in a fragment store, and a log
 * tracks the newest one through the store's HEAD property. Commit adds a revision on top of the
 * head and moves HEAD, while AddRevision leaves HEAD alone until UpdateHead accepts the new
 * revision. Tests on history across reopening and on damaged heads use an encrypted SQLite file in
 * a temporary directory, the others a store in memory. Fragments are stored first, then named in
 * an index, and the index is committed.
 */
#include "vek/revisions/ProjectLog.h"
#include "vek/revisions/FragmentBasedProjectRevisionStore.h"
#include "vek/revisions/IncompatibleProjectRevisionFormatException.h"
#include "vek/revisions/MemoryFragmentStore.h"
#include "vek/revisions/NullRevisionId.h"
#include "vek/revisions/SQLite3FragmentStore.h"

#include "testsupport/TempDir.h"

#include <gtest/gtest.h>

#include <sstream>
#include <stdexcept>

namespace {

using Mode = vek::SQLite3FragmentStore::OpenMode;

// Counts down from 255 in the first byte, 254 in the second and so on. The result is the same on
// each call, which lets a second OpenFile read what the first one wrote.
vek::EncryptionKey ProjectKey()
{
    vek::EncryptionKey key{};
    for (std::size_t i = 0; i < key.size(); ++i) {
        key[i] = static_cast<unsigned char>(255 - i);
    }
    return key;
}

// Stores the text as a finished fragment and returns its id. The id exists only after Bake, so
// writing has to come first.
vek::FragmentId ProjectLogPut(const vek::FragmentStore& i_store, const std::string& i_content)
{
    vek::FragmentBuilder builder = i_store.AddFragment("text/xml");
    builder.GetOutputStream() << i_content;
    return builder.Bake().GetId();
}

// Stores the text before naming it, so the index refers to a fragment that i_store really holds.
// Use the same store for the revision, or the name won't resolve.
vek::FragmentIndex IndexOf(const vek::FragmentStore& i_store, const std::string& i_planning)
{
    vek::FragmentIndex index;
    index.SetNamedFragmentId("Planning", ProjectLogPut(i_store, i_planning));
    return index;
}

// Turns the outcome into text that can be compared. If nothing is thrown, "no exception" fails the
// comparison and says why.
std::string ProjectLogMessage(const std::function<void()>& i_action)
{
    try {
        i_action();
    } catch (const std::exception& error) {
        return error.what();
    }
    return "no exception";
}

class ProjectFile : public ::testing::Test
{
protected:
    // Builds the same path and key on each call, so the mode alone decides whether the file is
    // created or reopened.
    std::shared_ptr<vek::SQLite3FragmentStore> OpenFile(Mode i_mode) const
    {
        return std::make_shared<vek::SQLite3FragmentStore>(m_dir.file("case.vantorel").string(),
                                                           m_dir.path().string() + "/", ProjectKey(), i_mode);
    }

    // GoogleTest constructs a new fixture for each test, so tests don't see each other's files.
    // Stores are locals of the test body and are released before this directory object is
    // destroyed.
    TestSupport::TempDir m_dir{"vek-project"};
};

} // namespace

TEST_F(ProjectFile, TwoCommitsMoveTheHeadAndReopen)
{
    // Declared outside the block so that the ids outlive the first store and can be looked up
    // after reopening.
    vek::ProjectRevisionId firstId;
    vek::ProjectRevisionId secondId;
    {
        auto store = OpenFile(Mode::CreateNew);
        vek::ProjectLog log = vek::ProjectLog::OpenOrCreate(vek::FragmentBasedProjectRevisionStore::Create(store));
        // OpenOrCreate has already written the id of the empty revision as HEAD, so the first
        // commit has a parent.
        EXPECT_EQ(vek::NullRevisionId.ToString(), store->GetProperty("HEAD", ""));
        const vek::ProjectRevision first = log.Commit(IndexOf(*store, "<Planning>1</Planning>"));
        const vek::ProjectRevision second = log.Commit(IndexOf(*store, "<Planning>2</Planning>"));
        firstId = first.GetId();
        secondId = second.GetId();
        EXPECT_EQ(vek::NullRevisionId, *first.GetParentId());
        EXPECT_EQ(firstId, *second.GetParentId());
        EXPECT_EQ(secondId.ToString(), store->GetProperty("HEAD", ""));
        EXPECT_EQ(log.GetFragments(), store);
    }
    auto store = OpenFile(Mode::OpenExisting);
    auto revisions = vek::FragmentBasedProjectRevisionStore::Create(store);
    vek::ProjectLog log = vek::ProjectLog::Open(revisions);
    EXPECT_EQ(secondId, log.GetHead().GetId());
    const vek::ProjectRevision first = revisions->GetRevisionById(firstId);
    EXPECT_EQ(vek::NullRevisionId, *first.GetParentId());

    // The head moves forward only. A revision that doesn't descend from the current head gives
    // false and leaves HEAD as it was, and a revision doesn't count as its own descendant.
    EXPECT_FALSE(log.UpdateHead(first)) << "the head's parent";
    EXPECT_FALSE(log.UpdateHead(log.GetHead())) << "the head itself";
    EXPECT_EQ(secondId.ToString(), store->GetProperty("HEAD", ""));
    // Added through the revision store, so HEAD stays at the second revision. UpdateHead then
    // jumps two steps at once, which means it must follow parents beyond the direct one.
    const vek::ProjectRevision third = revisions->AddRevision(IndexOf(*store, "3"), log.GetHead());
    const vek::ProjectRevision fourth = revisions->AddRevision(IndexOf(*store, "4"), third);
    EXPECT_TRUE(log.UpdateHead(fourth)) << "a grandchild";
    EXPECT_EQ(fourth, log.GetHead());
    EXPECT_EQ(fourth.GetId().ToString(), store->GetProperty("HEAD", ""));
}

TEST_F(ProjectFile, DamagedOrMissingHeadTexts)
{
    auto store = OpenFile(Mode::CreateNew);
    auto revisions = vek::FragmentBasedProjectRevisionStore::Create(store);
    // Creating the revision store writes no HEAD, so Open has nothing to start from. OpenOrCreate
    // is the call that would set one up.
    EXPECT_EQ("No valid head revision defined.", ProjectLogMessage([&] { vek::ProjectLog::Open(revisions); }));
    struct Case
    {
        std::string head;
        std::string message;
    };
    // The null id has 64 hex digits, so the first two texts are one digit too short (63) and one
    // too long (65). The third is well formed but names no stored revision, hence the different
    // message.
    const Case cases[] = {
        {vek::NullRevisionId.ToString().substr(1), "Not a valid revision id"},
        {vek::NullRevisionId.ToString() + "0", "Not a valid revision id"},
        {vek::Sha256Hash::CalculateHash("never stored").ToString(), "Head revision not found"},
    };
    for (const Case& test : cases) {
        store->SetProperty("HEAD", test.head);
        EXPECT_EQ(test.message, ProjectLogMessage([&] { vek::ProjectLog::Open(revisions); })) << test.head;
        // OpenOrCreate may start a new history only when no head is set. If it replaced a damaged
        // head, the existing revisions would no longer be reachable from the log.
        EXPECT_EQ(test.message, ProjectLogMessage([&] { vek::ProjectLog::OpenOrCreate(revisions); })) << test.head;
        EXPECT_EQ(test.head, store->GetProperty("HEAD", "")) << "opening writes nothing";
    }
    store->SetProperty("HEAD", vek::NullRevisionId.ToString());
    // The null id is a valid head even though nothing was committed, because the empty revision
    // can be looked up in any revision store.
    EXPECT_EQ(vek::NullRevisionId, vek::ProjectLog::Open(revisions).GetHead().GetId());
    EXPECT_EQ("ip_revisions cannot be nullptr", ProjectLogMessage([] { vek::ProjectLog::Open(nullptr); }));
}

TEST(ProjectRevisionStore, EmptyRevisionIsAlwaysThere)
{
    auto fragments = vek::MemoryFragmentStore::Create();
    auto revisions = vek::FragmentBasedProjectRevisionStore::Create(fragments);
    ASSERT_TRUE(revisions->HasRevisionWithId(vek::NullRevisionId));
    // Nothing was added to the store, yet this lookup succeeds. The empty revision is the root of
    // each history, the one without a parent, and it isn't its own descendant.
    const vek::ProjectRevision empty = revisions->GetRevisionById(vek::NullRevisionId);
    EXPECT_FALSE(empty.GetParentId().has_value());
    EXPECT_TRUE(empty.GetIndex().IsEmpty());
    EXPECT_EQ(vek::NullRevisionId, empty.GetId());
    EXPECT_FALSE(empty.IsDescendantOf(vek::NullRevisionId));

    const vek::ProjectRevision first = revisions->AddRevision(IndexOf(*fragments, "a"), empty);
    std::ostringstream document;
    first.Save(document);
    EXPECT_NE(std::string::npos, document.str().find("<Parent>" + vek::NullRevisionId.ToString() + "</Parent>"));
    // A revision id and the id of the fragment holding its document share one hash, so the
    // revision can be fetched as an ordinary fragment.
    const vek::Fragment stored = fragments->GetFragmentById(vek::FragmentId(first.GetId().GetHash()));
    EXPECT_EQ("text/xml", stored.GetInfo().GetMimeType());
    const vek::ProjectRevision read = revisions->GetRevisionById(first.GetId());
    EXPECT_EQ(first, read);
    EXPECT_EQ(first.GetIndex(), read.GetIndex());
    EXPECT_TRUE(first.IsDescendantOf(vek::NullRevisionId));
    EXPECT_FALSE(first.IsDescendantOf(first.GetId()));

    std::ostringstream text;
    text << empty;
    EXPECT_EQ("ProjectRevision { ID: " + vek::NullRevisionId.ToString() +
                  "; Parent ID: nullopt; Contents: FragmentIndex { } }",
              text.str());
}

TEST(ProjectRevisionStore, LookupsOfThingsThatAreNotRevisions)
{
    auto fragments = vek::MemoryFragmentStore::Create();
    auto revisions = vek::FragmentBasedProjectRevisionStore::Create(fragments);
    EXPECT_FALSE(revisions->HasRevisionWithId(vek::ProjectRevisionId(vek::Sha256Hash::CalculateHash("none"))));
    vek::FragmentBuilder mesh = fragments->AddFragment("application/x-mesh");
    // Content that doesn't parse as XML. HasRevisionWithId must answer false for it and not let
    // the parse error escape.
    mesh.GetOutputStream() << std::string("\x01\x02\x03binary", 9);
    const vek::Fragment meshFragment = mesh.Bake();
    EXPECT_FALSE(revisions->HasRevisionWithId(vek::ProjectRevisionId(meshFragment.GetId().GetHash())));

    // A valid revision document stored under an id it does not produce (a damaged store) is no revision.
    const vek::ProjectRevision empty = revisions->GetRevisionById(vek::NullRevisionId);
    const vek::ProjectRevision real = revisions->AddRevision(IndexOf(*fragments, "x"), empty);
    std::ostringstream document;
    real.Save(document);
    vek::FragmentBuilder forged = fragments->AddFragment("text/xml");
    // The trailing XML comment changes the bytes, and so the fragment id, but not the parsed
    // content. Reading it back yields the id of the real revision, which differs from forgedId,
    // and the mismatch is reported as corruption.
    forged.GetOutputStream() << document.str() << "<!-- changed bytes, same info -->";
    const vek::ProjectRevisionId forgedId(forged.Bake().GetId().GetHash());
    EXPECT_FALSE(revisions->HasRevisionWithId(forgedId));
    EXPECT_EQ("Corrupt revision definition", ProjectLogMessage([&] { revisions->GetRevisionById(forgedId); }));
}

TEST(ProjectRevisionStore, FormatAndOwnershipChecks)
{
    auto fragments = vek::MemoryFragmentStore::Create();
    // Must be set before Create, which compares the format recorded in the store with its own and
    // hands the one it found to the exception.
    fragments->SetProperty("_VEK_PROJECT_REVISION_FORMAT", "FragmentBased:2");
    try {
        vek::FragmentBasedProjectRevisionStore::Create(fragments);
        FAIL();
    } catch (const vek::IncompatibleProjectRevisionFormatException& error) {
        EXPECT_STREQ("Incompatible project revision format", error.what());
        EXPECT_EQ("FragmentBased:2", error.GetFormatFound());
    }
    EXPECT_EQ("ip_fragments cannot be nullptr",
              ProjectLogMessage([] { vek::FragmentBasedProjectRevisionStore::Create(nullptr); }));

    // Two revision stores over the same fragments. A revision belongs to the store object it came
    // from, so even the empty revision, whose id is equal in both, is refused as a parent or head
    // by the other one.
    auto shared = vek::MemoryFragmentStore::Create();
    auto first = vek::FragmentBasedProjectRevisionStore::Create(shared);
    auto second = vek::FragmentBasedProjectRevisionStore::Create(shared);
    const vek::ProjectRevision empty = first->GetRevisionById(vek::NullRevisionId);
    EXPECT_EQ("i_parent originates from a different ProjectRevisionStore",
              ProjectLogMessage([&] { second->AddRevision(vek::FragmentIndex(), empty); }));
    vek::ProjectLog log = vek::ProjectLog::OpenOrCreate(second);
    EXPECT_EQ("i_revision lives in another revision store", ProjectLogMessage([&] { log.UpdateHead(empty); }));
}

TEST(ProjectRevision, FragmentsByName)
{
    auto fragments = vek::MemoryFragmentStore::Create();
    auto revisions = vek::FragmentBasedProjectRevisionStore::Create(fragments);
    vek::FragmentIndex index = IndexOf(*fragments, "<Planning/>");
    // "Missing" is in the index but its fragment isn't stored, while "Absent" isn't in the index
    // at all. HasFragmentByName gives false for both, and GetFragmentByName tells them apart by
    // message.
    index.SetNamedFragmentId("Missing", vek::FragmentId(vek::Sha256Hash::CalculateHash("not stored")));
    const vek::ProjectRevision revision =
        revisions->AddRevision(index, revisions->GetRevisionById(vek::NullRevisionId));
    EXPECT_TRUE(revision.HasFragmentByName("Planning"));
    EXPECT_FALSE(revision.HasFragmentByName("Missing"));
    EXPECT_FALSE(revision.HasFragmentByName("Absent"));
    EXPECT_EQ("No fragment id by that name", ProjectLogMessage([&] { revision.GetFragmentByName("Absent"); }));
    EXPECT_EQ("unknown FragmentId", ProjectLogMessage([&] { revision.GetFragmentByName("Missing"); }));
    EXPECT_EQ("ip_source cannot be nullptr",
              ProjectLogMessage([] { vek::ProjectRevision(vek::ProjectRevisionInfo(), nullptr); }));
    // An empty stream isn't valid XML either. Getting the message about the source shows that it
    // is checked before anything is parsed.
    std::istringstream nothing("");
    EXPECT_EQ("ip_source cannot be nullptr", ProjectLogMessage([&] { vek::ProjectRevision::Load(nothing, nullptr); }));
}

TEST(ProjectLog, CommitsOfOneIndexMakeALine)
{
    auto fragments = vek::MemoryFragmentStore::Create();
    vek::ProjectLog log = vek::ProjectLog::OpenOrCreate(vek::FragmentBasedProjectRevisionStore::Create(fragments));
    // Both commits use this index, but the parent is part of a revision's id. The first has the
    // null revision as parent and the second has the first, so the ids differ and no cycle can
    // arise.
    const vek::FragmentIndex index = IndexOf(*fragments, "same");
    const vek::ProjectRevision first = log.Commit(index);
    const vek::ProjectRevision second = log.Commit(index);
    EXPECT_NE(first, second);
    EXPECT_EQ(first.GetId(), *second.GetParentId());
    EXPECT_TRUE(second.IsDescendantOf(first.GetId()));
    EXPECT_TRUE(second.IsDescendantOf(vek::NullRevisionId));
    EXPECT_FALSE(first.IsDescendantOf(second.GetId()));
}

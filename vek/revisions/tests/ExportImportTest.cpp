/*
 * Tests how revisions travel between stores as a byte stream. An exporter is given the base
 * revisions that the receiver must already hold and the revisions to send, and writes a header,
 * the base records, and each fragment ahead of the first revision that needs it. The reader passes
 * such a stream to a handler, which adds what its target lacks and notes what it skipped, while
 * the importer reports the outcome as a result code. The table-driven cases read each malformed
 * stream twice, into separate targets: once for the code and once for the message.
 */
#include "vek/revisions/FragmentBasedProjectRevisionStore.h"
#include "vek/revisions/Internal/RevisionStreamRecords.h"
#include "vek/revisions/MemoryFragmentStore.h"
#include "vek/revisions/NullRevisionId.h"
#include "vek/revisions/ProjectLog.h"
#include "vek/revisions/ProjectRevisionChain.h"
#include "vek/revisions/ProjectRevisionExporter.h"
#include "vek/revisions/ProjectRevisionImporter.h"
#include "vek/revisions/RevisionStream/ImportingRevisionStreamHandler.h"
#include "vek/revisions/RevisionStream/RevisionStreamReader.h"
#include "vek/revisions/RevisionStream/RevisionStreamWriter.h"
#include "vek/revisions/SQLite3FragmentStore.h"

#include "testsupport/TempDir.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <set>
#include <sstream>
#include <stdexcept>

namespace {

using Mode = vek::SQLite3FragmentStore::OpenMode;

vek::FragmentId Put(const vek::FragmentStore& i_store, const std::string& i_content,
                    const std::string& i_mimeType = "text/xml")
{
    vek::FragmentBuilder builder = i_store.AddFragment(i_mimeType);
    builder.GetOutputStream() << i_content;
    return builder.Bake().GetId();
}

// Returns the text of what i_action throws, or a fixed text when it throws nothing, so that a
// missing exception shows up as a failed comparison.
std::string ExportImportMessage(const std::function<void()>& i_action)
{
    try {
        i_action();
    } catch (const std::exception& error) {
        return error.what();
    }
    return "no exception";
}

std::vector<vek::ProjectRevisionId> Ids(const std::vector<vek::ProjectRevision>& i_revisions)
{
    std::vector<vek::ProjectRevisionId> ids;
    for (const auto& revision : i_revisions) {
        ids.push_back(revision.GetId());
    }
    return ids;
}

// A memory project: R1 with a planning and a mesh, R2 changing the planning, R3 adding an empty fragment and
// sharing R2's planning.
struct History
{
    // The members are initialized in the order of their declaration, and each initializer uses the
    // one before it: fragments, then revisions, then log. Moving one of them breaks the
    // construction.
    std::shared_ptr<vek::MemoryFragmentStore> fragments = vek::MemoryFragmentStore::Create();
    std::shared_ptr<vek::FragmentBasedProjectRevisionStore> revisions =
        vek::FragmentBasedProjectRevisionStore::Create(fragments);
    vek::ProjectLog log = vek::ProjectLog::OpenOrCreate(revisions);
    std::vector<vek::ProjectRevision> line;

    History()
    {
        vek::FragmentIndex index;
        index.SetNamedFragmentId("Planning", Put(*fragments, "<Planning>1</Planning>"));
        // The run of 1500 equal letters is easy to find in an exported stream; the exporter test
        // searches for it to prove that a base revision's content is not sent.
        index.SetNamedFragmentId("Mesh", Put(*fragments, std::string(1500, 'm'), "application/octet-stream"));
        line.push_back(log.Commit(index));
        index.RemoveNamedFragmentId("Planning");
        index.SetNamedFragmentId("Planning", Put(*fragments, "<Planning>2</Planning>"));
        line.push_back(log.Commit(index));
        index.SetNamedFragmentId("Empty", Put(*fragments, ""));
        line.push_back(log.Commit(index));
    }
};

} // namespace

TEST(ProjectRevisionChain, RunsFromAncestorToDescendant)
{
    History history;
    const vek::ProjectRevision empty = history.revisions->GetRevisionById(vek::NullRevisionId);
    // Both ends belong to the chain, so a revision paired with itself gives one element, and the
    // empty revision up to R3 gives four: empty, R1, R2, R3.
    EXPECT_EQ(1u, vek::ProjectRevisionChain(history.line[1], history.line[1]).size());
    const vek::ProjectRevisionChain all(empty, history.line[2]);
    ASSERT_EQ(4u, all.size());
    EXPECT_EQ(empty, all.GetFirst());
    EXPECT_EQ(history.line[2], all.GetLast());
    EXPECT_EQ(history.line[0], *std::next(all.begin()));
    // The ancestor has to come first; R3 before R2 is refused rather than turned round.
    EXPECT_EQ("first revision is a not an ancestor of last revision",
              ExportImportMessage([&] { vek::ProjectRevisionChain(history.line[2], history.line[1]); }));
    // The second store works on the same fragments and finds R1 by its id, yet the chain is
    // refused: what counts is the store object that a revision came from, not equal content.
    auto otherStore = vek::FragmentBasedProjectRevisionStore::Create(history.fragments);
    EXPECT_EQ("i_first must originate from the same revision store as i_last", ExportImportMessage([&] {
                  vek::ProjectRevisionChain(otherStore->GetRevisionById(history.line[0].GetId()), history.line[2]);
              }));
}

TEST(ProjectRevisionExporter, WritesEachMissingFragmentOnceBeforeItsFirstRevision)
{
    History history;
    const vek::ProjectRevision empty = history.revisions->GetRevisionById(vek::NullRevisionId);
    vek::ProjectRevisionExporter exporter(history.fragments);
    // The chain begins with R2, and neither R2 nor its parent R1 has been added, so a receiver
    // could not attach it. The refused call must leave nothing behind, as the records counted
    // below come from the next call alone.
    EXPECT_EQ("First element of revision sequence or its parent must have been added already.",
              ExportImportMessage(
                  [&] { exporter.AddRevisions(vek::ProjectRevisionChain(history.line[1], history.line[2])); }));
    exporter.AddRevisions(vek::ProjectRevisionChain(empty, history.line[2]));
    std::ostringstream stream;
    ASSERT_EQ(0, exporter.Export(stream));
    std::ostringstream again;
    exporter.Export(again);
    EXPECT_EQ(stream.str(), again.str()) << "exporting twice writes the same stream";

    // Walk the records: 4 distinct fragments, 3 revisions, no record for the empty revision.
    std::istringstream input(stream.str());
    // Skips the four bytes of the stream header, so that the loop starts at the type of the first
    // record and runs until -1 marks the end.
    input.ignore(4);
    std::vector<int> types;
    int type;
    while ((type = vek::revisionstream::records::ReadNextRecordType(input)) != -1) {
        types.push_back(type);
        // 30 marks a fragment, whose header is followed by the mime type and the content; both
        // lengths must be skipped to reach the next record. Whatever else comes is read as a
        // revision, which holds only because no base revision was added and so no base record
        // occurs.
        if (type == 30) {
            vek::revisionstream::records::FragmentHeader header;
            vek::revisionstream::records::ReadRecordBody(input, header);
            input.ignore(header.mimeTypeLength + header.contentLength);
        } else {
            vek::revisionstream::records::RevisionHeader header;
            vek::revisionstream::records::ReadRecordBody(input, header);
            input.ignore(header.documentLength);
        }
    }
    // R1 brings its planning and mesh (30, 30, 20), R2 only its new planning (30, 20) and R3 only
    // the empty fragment (30, 20). Fragments that an earlier revision brought are not repeated.
    EXPECT_EQ((std::vector<int>{30, 30, 20, 30, 20, 30, 20}), types);

    vek::ProjectRevisionExporter based(history.fragments);
    based.AddBaseRevisions(vek::ProjectRevisionChain(history.line[0]));
    // R1 is the first element of this chain and a base revision as well. Being known already, it
    // satisfies the rule on the first element but gets no revision record.
    based.AddRevisions(vek::ProjectRevisionChain(history.line[0], history.line[2]));
    std::ostringstream delta;
    ASSERT_EQ(0, based.Export(delta));
    EXPECT_EQ(std::string::npos, delta.str().find(std::string(1500, 'm'))) << "base fragments are never sent";
    EXPECT_EQ(10, delta.str()[4]) << "the base record first; R1 itself is only a base record";

    vek::ProjectRevisionExporter moved(std::move(based));
    std::ostringstream movedDelta;
    moved.Export(movedDelta);
    EXPECT_EQ(delta.str(), movedDelta.str());
    std::ostringstream emptied;
    based.Export(emptied);
    // The length is given because the header ends in a zero byte, at which a string made from the
    // literal alone would stop.
    EXPECT_EQ(std::string("VRS\0", 4), emptied.str()) << "a moved-from exporter is empty";
}

TEST(ProjectRevisionExporter, ResultCodes)
{
    History history;
    vek::ProjectRevisionExporter exporter(history.fragments);
    // R1 can be added to a new exporter without a base, unlike R2 in the test above, because its
    // parent is the empty revision.
    exporter.AddRevisions(vek::ProjectRevisionChain(history.line[0]));
    std::ostringstream failed;
    // The output has failed before the first byte is written, which gives the code 1; a fragment
    // that the source cannot deliver gives 2 below.
    failed.setstate(std::ios::failbit);
    EXPECT_EQ(1, exporter.Export(failed));

    // A revision naming a fragment the source lacks.
    vek::FragmentIndex index = history.line[2].GetIndex();
    index.SetNamedFragmentId("Lost", vek::FragmentId(vek::Sha256Hash::CalculateHash("lost")));
    // The revision store takes an index that names a fragment it does not hold, so the gap comes
    // to light only when the export tries to read that fragment.
    const vek::ProjectRevision broken = history.revisions->AddRevision(index, history.line[2]);
    vek::ProjectRevisionExporter missing(history.fragments);
    // With R3 as the base, the lost fragment is the only one left to send, so nothing else can
    // cause the result.
    missing.AddBaseRevisions(vek::ProjectRevisionChain(history.line[2]));
    missing.AddRevisions(vek::ProjectRevisionChain(broken));
    std::ostringstream partial;
    EXPECT_EQ(2, missing.Export(partial));
    EXPECT_EQ("ip_fragment_source cannot be nullptr",
              ExportImportMessage([] { vek::ProjectRevisionExporter(nullptr); }));
}

TEST(ProjectRevisionImporter, DeltaRoundTripBetweenProjectFiles)
{
    TestSupport::TempDir dir("vek-delta");
    vek::EncryptionKey key{};
    key.fill(0x5a);
    const auto open = [&](const std::string& i_name, Mode i_mode) {
        return std::make_shared<vek::SQLite3FragmentStore>(dir.file(i_name).string(), dir.path().string() + "/", key,
                                                           i_mode);
    };

    vek::ProjectRevisionId r1;
    {
        // The inner scope releases the log and the store before the database file is copied below,
        // so the copies are taken from a file that this test no longer holds open.
        auto base = open("base.vantorel", Mode::CreateNew);
        vek::ProjectLog log = vek::ProjectLog::OpenOrCreate(vek::FragmentBasedProjectRevisionStore::Create(base));
        vek::FragmentIndex index;
        index.SetNamedFragmentId("Planning", Put(*base, "<Planning>1</Planning>"));
        index.SetNamedFragmentId("Scan", Put(*base, std::string(20000, 's'), "image/jpeg"));
        r1 = log.Commit(index).GetId();
    }
    // Both copies start from R1: one is worked on and exported, the other receives the result, as
    // two people with the same project file would do.
    std::filesystem::copy_file(dir.file("base.vantorel"), dir.file("work.vantorel"));
    std::filesystem::copy_file(dir.file("base.vantorel"), dir.file("target.vantorel"));

    std::string delta;
    vek::ProjectRevisionId r2;
    vek::ProjectRevisionId r3;
    std::set<std::string> newFragments;
    {
        auto work = open("work.vantorel", Mode::OpenExisting);
        auto revisions = vek::FragmentBasedProjectRevisionStore::Create(work);
        vek::ProjectLog log = vek::ProjectLog::Open(revisions);
        vek::FragmentIndex index = log.GetHead().GetIndex();
        index.RemoveNamedFragmentId("Planning");
        index.SetNamedFragmentId("Planning", Put(*work, "<Planning>2</Planning>"));
        index.SetNamedFragmentId("Implant", Put(*work, std::string(5000, 'i'), "application/octet-stream"));
        r2 = log.Commit(index).GetId();
        index.RemoveNamedFragmentId("Planning");
        index.SetNamedFragmentId("Planning", Put(*work, "<Planning>3</Planning>"));
        index.SetNamedFragmentId("Note", Put(*work, ""));
        r3 = log.Commit(index).GetId();
        // Gathers what the delta should carry. R3's index gives its planning, the scan, the
        // implant and the note; R2's planning is added by hand because R3 replaced it.
        for (const auto& entry : log.GetHead().GetIndex()) {
            newFragments.insert(entry.second.ToString());
        }
        newFragments.insert(revisions->GetRevisionById(r2).GetIndex().GetFragmentIdByName("Planning").ToString());

        vek::ProjectRevisionExporter exporter(work);
        const vek::ProjectRevision first = revisions->GetRevisionById(r1);
        exporter.AddBaseRevisions(vek::ProjectRevisionChain(first));
        exporter.AddRevisions(vek::ProjectRevisionChain(first, log.GetHead()));
        std::ostringstream stream;
        ASSERT_EQ(0, exporter.Export(stream));
        delta = stream.str();
    }
    // The scan came with R1 and must not be sent. Its id is computed anew from mime type, content
    // hash and length, which leaves four expected fragments: two plannings, the implant and the
    // empty note.
    newFragments.erase(vek::FragmentInfo("image/jpeg", vek::Sha256Hash::CalculateHash(std::string(20000, 's')), 20000)
                           .CalculateId()
                           .ToString());

    auto target = open("target.vantorel", Mode::OpenExisting);
    auto targetRevisions = vek::FragmentBasedProjectRevisionStore::Create(target);
    vek::revisionstream::ImportingRevisionStreamHandler handler(targetRevisions);
    std::istringstream input(delta);
    vek::revisionstream::Read(input, handler);
    // The ids are those of the work file, in the order of the stream: a revision keeps its id when
    // it is imported elsewhere.
    EXPECT_EQ((std::vector<vek::ProjectRevisionId>{r2, r3}), Ids(handler.GetImportedRevisions()));
    std::set<std::string> imported;
    for (const auto& id : handler.GetImportedFragmentIds()) {
        imported.insert(id.ToString());
    }
    EXPECT_EQ(newFragments, imported) << "each new fragment once, the empty one included";
    EXPECT_TRUE(handler.GetSkippedFragmentIds().empty());

    vek::ProjectLog targetLog = vek::ProjectLog::Open(targetRevisions);
    EXPECT_EQ(r1, targetLog.GetHead().GetId()) << "importing never moves the head";
    // Moving the head is a step of its own, which the caller takes after the import; the new
    // head's id is then found in the HEAD property.
    ASSERT_TRUE(targetLog.UpdateHead(targetRevisions->GetRevisionById(r3)));
    EXPECT_EQ(r3.ToString(), target->GetProperty("HEAD", ""));

    vek::ProjectRevisionImporter importer(targetRevisions);
    // Importing the same delta again succeeds with 0 and adds nothing. The handler below shows
    // why: both revisions and all four fragments are reported as skipped.
    std::istringstream again(delta);
    EXPECT_EQ(0, importer.Import(again));
    EXPECT_TRUE(importer.GetImportedRevisions().empty());
    vek::revisionstream::ImportingRevisionStreamHandler skipping(targetRevisions);
    std::istringstream third(delta);
    vek::revisionstream::Read(third, skipping);
    EXPECT_EQ((std::vector<vek::ProjectRevisionId>{r2, r3}), skipping.GetSkippedRevisionIds());
    EXPECT_EQ(newFragments.size(), skipping.GetSkippedFragmentIds().size());
    EXPECT_TRUE(skipping.GetImportedFragmentIds().empty());
}

TEST(ProjectRevisionImporter, ResultCodesAndFormatErrors)
{
    History history;
    vek::ProjectRevisionExporter exporter(history.fragments);
    exporter.AddBaseRevisions(vek::ProjectRevisionChain(history.line[0]));
    exporter.AddRevisions(vek::ProjectRevisionChain(history.line[0], history.line[2]));
    std::ostringstream stream;
    exporter.Export(stream);
    const std::string delta = stream.str();

    // A target without R1.
    auto bare = vek::FragmentBasedProjectRevisionStore::Create(vek::MemoryFragmentStore::Create());
    vek::revisionstream::ImportingRevisionStreamHandler handler(bare);
    std::istringstream input(delta);
    // A missing base is no format error: Read returns without throwing and the handler names the
    // revision it lacks. The importer reports the same case as 3, so that a caller can tell it
    // from a malformed stream.
    vek::revisionstream::Read(input, handler);
    ASSERT_TRUE(handler.GetMissingBaseRevisionId().has_value());
    EXPECT_EQ(history.line[0].GetId(), *handler.GetMissingBaseRevisionId());
    vek::ProjectRevisionImporter importer(bare);
    std::istringstream again(delta);
    EXPECT_EQ(3, importer.Import(again));
    EXPECT_TRUE(importer.GetImportedRevisions().empty());

    // Duplicate revision records, and a revision whose parent never came.
    std::string withoutBase = std::string("VRS\0", 4) + delta.substr(4 + 33);
    std::string duplicated = delta + delta.substr(4 + 33);
    // Each call copies the history's fragments, in which its revisions are kept too, so the target
    // already knows R1. A parent must nevertheless be introduced by the stream itself, or the
    // stream without its base record would not be refused.
    const auto target = [&history] {
        return vek::FragmentBasedProjectRevisionStore::Create(vek::MemoryFragmentStore::Create(*history.fragments));
    };
    struct Case
    {
        std::string stream;
        int result;
        std::string message;
    };
    // The last case drops a single byte, so the document of R3, the final record, ends too early.
    // The code is 1 for each of the three; only the message tells them apart.
    const Case cases[] = {
        {duplicated, 1, "Bad format (duplicate revisions)"},
        {withoutBase, 1, "Bad format (unknown parent revision)"},
        {delta.substr(0, delta.size() - 1), 1, "Unexpected end of stream while reading revision definition"},
    };
    for (const Case& test : cases) {
        vek::ProjectRevisionImporter caseImporter(target());
        std::istringstream caseInput(test.stream);
        EXPECT_EQ(test.result, caseImporter.Import(caseInput));
        vek::revisionstream::ImportingRevisionStreamHandler caseHandler(target());
        std::istringstream messageInput(test.stream);
        EXPECT_EQ(test.message, ExportImportMessage([&] { vek::revisionstream::Read(messageInput, caseHandler); }));
    }

    // An input stream that fails gives 2.
    class FailingBuffer : public std::stringbuf
    {
    public:
        explicit FailingBuffer(const std::string& i_bytes) : std::stringbuf(i_bytes) {}

    protected:
        // The first call is let through and a later one throws, like a device that fails while it
        // is being read.
        int_type underflow() override
        {
            if (++m_calls > 1) {
                throw std::runtime_error("device lost");
            }
            return std::stringbuf::underflow();
        }
        std::streamsize xsgetn(char* o_data, std::streamsize i_count) override
        {
            // Throws where a string buffer would hand out fewer bytes than asked for. That
            // shortfall would look like a cut-off stream, which gives 1, and not like a read
            // error.
            if (gptr() + i_count > egptr()) {
                throw std::runtime_error("device lost");
            }
            return std::stringbuf::xsgetn(o_data, i_count);
        }

    private:
        int m_calls = 0;
    };
    FailingBuffer failing(delta.substr(0, 100));
    // An istream catches what its buffer throws and sets its bad bit, by which a failed device can
    // be told from a plain end of the data.
    std::istream failingInput(&failing);
    vek::ProjectRevisionImporter failingImporter(target());
    EXPECT_EQ(2, failingImporter.Import(failingInput));
    EXPECT_EQ("ip_target cannot be nullptr", ExportImportMessage([] { vek::ProjectRevisionImporter(nullptr); }));
}

TEST(ProjectRevisionImporter, MimeTypesTheStoreRefusesAndNamesGivenTwiceAreMalformed)
{
    History history;
    const auto scratch = vek::MemoryFragmentStore::Create();
    const vek::Fragment planning = scratch->GetFragmentById(Put(*scratch, "<Planning>1</Planning>"));
    const auto target = [&history] {
        return vek::FragmentBasedProjectRevisionStore::Create(vek::MemoryFragmentStore::Create(*history.fragments));
    };
    struct Case
    {
        const char* name;
        std::string stream;
        std::string message;
    };
    std::vector<Case> cases;
    // A zero byte inside the type, a carriage return, and nothing but white space. The first needs
    // its length of 8 given, or the string would end after "text".
    for (const std::string& mimeType : {std::string("text\0xml", 8), std::string("text\rxml"), std::string(" \t")}) {
        const vek::FragmentInfo info(mimeType, planning.GetInfo().GetContentHash(),
                                     planning.GetInfo().GetContentLength());
        std::ostringstream stream;
        vek::revisionstream::WriteHeader(stream);
        std::istringstream content("<Planning>1</Planning>");
        // The id is computed from the same info that is written, and hash and length fit the
        // content, so the mime type is the only thing wrong with the record.
        vek::revisionstream::WriteFragment(stream, info.CalculateId(), info, content);
        cases.push_back({"refused mime type", stream.str(), "Bad format (invalid fragment mime type)"});
    }
    {
        // Two names of one length, then the second renamed as the first in the document's bytes.
        vek::FragmentIndex index;
        index.SetNamedFragmentId("Name1", Put(*history.fragments, "one"));
        index.SetNamedFragmentId("Name2", Put(*history.fragments, "two"));
        const vek::ProjectRevision revision = history.log.Commit(index);
        vek::ProjectRevisionExporter exporter(history.fragments);
        // The new revision was committed on top of R3, so R3 is the base and only this revision
        // and its two fragments follow.
        exporter.AddBaseRevisions(vek::ProjectRevisionChain(history.line[2]));
        exporter.AddRevisions(vek::ProjectRevisionChain(history.line[2], revision));
        std::ostringstream stream;
        exporter.Export(stream);
        std::string bytes = stream.str();
        const std::size_t second = bytes.find("Name2");
        ASSERT_NE(std::string::npos, second);
        // Offset 4 is the digit of "Name2"; changing it to 1 keeps every length in the stream
        // valid, so the reader gets as far as the document and finds the same name twice.
        bytes[second + 4] = '1';
        cases.push_back({"name given twice", bytes, "Corrupt revision definition"});
    }
    for (const Case& test : cases) {
        SCOPED_TRACE(test.name);
        vek::ProjectRevisionImporter importer(target());
        std::istringstream input(test.stream);
        EXPECT_EQ(vek::ProjectRevisionImporter::MalformedStream, importer.Import(input));
        vek::revisionstream::ImportingRevisionStreamHandler handler(target());
        std::istringstream messageInput(test.stream);
        EXPECT_EQ(test.message, ExportImportMessage([&] { vek::revisionstream::Read(messageInput, handler); }));
    }
}

TEST(ProjectRevisionImporter, AlteredFragmentContentIsRefusedAndNotAdded)
{
    History history;
    const vek::ProjectRevision empty = history.revisions->GetRevisionById(vek::NullRevisionId);
    // A target holding R1, brought over by a stream of its own.
    vek::ProjectRevisionExporter first(history.fragments);
    first.AddRevisions(vek::ProjectRevisionChain(empty, history.line[0]));
    std::ostringstream firstStream;
    first.Export(firstStream);
    // The target starts empty and gets R1 by import. A copy of the history would already hold R2's
    // planning, and the check that the altered fragment was not added could not hold.
    auto target = vek::MemoryFragmentStore::Create();
    auto targetRevisions = vek::FragmentBasedProjectRevisionStore::Create(target);
    vek::ProjectRevisionImporter importer(targetRevisions);
    std::istringstream firstInput(firstStream.str());
    ASSERT_EQ(0, importer.Import(firstInput));
    EXPECT_EQ(std::vector<vek::ProjectRevisionId>{history.line[0].GetId()}, Ids(importer.GetImportedRevisions()));

    vek::ProjectRevisionExporter exporter(history.fragments);
    exporter.AddBaseRevisions(vek::ProjectRevisionChain(history.line[0]));
    exporter.AddRevisions(vek::ProjectRevisionChain(history.line[0], history.line[1]));
    std::ostringstream stream;
    exporter.Export(stream);
    std::string delta = stream.str();
    const std::size_t planning = delta.find("<Planning>2</Planning>");
    ASSERT_NE(std::string::npos, planning);
    // "<Planning>" is 10 characters long, so this turns the 2 behind it into a 9. The length stays
    // the same, and only the content hash can reveal the change.
    delta[planning + 10] = '9';

    vek::revisionstream::ImportingRevisionStreamHandler handler(targetRevisions);
    std::istringstream input(delta);
    EXPECT_EQ("Bad format (fragment content hash mismatch)",
              ExportImportMessage([&] { vek::revisionstream::Read(input, handler); }));
    // The fragment is looked up by the id it would have had. Neither it nor R2, which comes after
    // it in the stream, may reach the target once the hash does not match.
    EXPECT_FALSE(target->HasFragmentWithId(history.line[1].GetIndex().GetFragmentIdByName("Planning")));
    EXPECT_TRUE(handler.GetImportedRevisions().empty());
    EXPECT_FALSE(targetRevisions->HasRevisionWithId(history.line[1].GetId()));
}

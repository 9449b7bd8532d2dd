// Every truncation and a bit flip at every byte of an exported delta: the import gives the specified result
// and message, never crashes or hangs, and never adds a revision or fragment that differs from the original.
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

#include <gtest/gtest.h>

#include <set>
#include <sstream>
#include <stdexcept>

namespace {

// The part of a record that a byte belongs to, split as finely as the expected failures differ.
// The bit flip sweep prints the value as a number in its trace, so 5 there means Document and 11
// means Content.
enum class Field
{
    Header,
    Type,
    BaseId,
    RevisionId,
    DocumentLength,
    Document,
    FragmentId,
    ContentHash,
    MimeTypeLength,
    ContentLength,
    MimeType,
    Content
};

// Covers the range from begin up to but not including end, so a part of zero length, such as the
// content of an empty fragment, matches no offset.
struct Segment
{
    std::size_t begin;
    std::size_t end;
    Field field;
};

// The fields of the stream by offset, and the offsets where records start.
struct Layout
{
    std::vector<Segment> segments;
    std::vector<std::size_t> recordStarts;
    // Offsets just past each revision's document; a cut at or after one of them leaves that
    // revision whole.
    std::vector<std::size_t> revisionEnds;

    // For a cut, this names the part whose first missing byte lies at the cut. The length of the
    // stream itself lies in no segment and throws, so a caller must deal with the uncut stream
    // beforehand.
    Field FieldAt(std::size_t i_offset) const
    {
        for (const Segment& segment : segments) {
            if (i_offset >= segment.begin && i_offset < segment.end) {
                return segment.field;
            }
        }
        throw std::logic_error("offset outside the stream");
    }
};

// Walks an undamaged stream with the library's record functions while keeping its own running
// offset. The add calls must follow the byte order of the record, because each segment starts
// where the previous one ended: a base record right after the header gives Type from 4 to 5 and
// BaseId from 5 to 37.
Layout Describe(const std::string& i_stream)
{
    namespace records = vek::revisionstream::records;
    Layout layout;
    layout.segments.push_back({0, 4, Field::Header});
    std::istringstream input(i_stream);
    input.ignore(4);
    std::size_t offset = 4;
    const auto add = [&](std::size_t i_size, Field i_field) {
        layout.segments.push_back({offset, offset + i_size, i_field});
        offset += i_size;
    };
    int type;
    // The offset is stored before the type is read, so the end of the stream is recorded as a
    // start too. EveryTruncation relies on this to treat the uncut stream as a clean boundary.
    while (layout.recordStarts.push_back(offset), (type = records::ReadNextRecordType(input)) != -1) {
        add(1, Field::Type);
        if (type == records::BaseRevisionRecord) {
            records::BaseRevision record;
            records::ReadRecordBody(input, record);
            add(32, Field::BaseId);
        } else if (type == records::RevisionRecord) {
            records::RevisionHeader header;
            records::ReadRecordBody(input, header);
            add(32, Field::RevisionId);
            add(4, Field::DocumentLength);
            add(header.documentLength, Field::Document);
            // ReadRecordBody has consumed only the id and the length, so the document must be
            // skipped here or the next type would be read from inside it.
            input.ignore(header.documentLength);
            layout.revisionEnds.push_back(offset);
        } else {
            records::FragmentHeader header;
            records::ReadRecordBody(input, header);
            add(32, Field::FragmentId);
            add(32, Field::ContentHash);
            add(4, Field::MimeTypeLength);
            add(4, Field::ContentLength);
            add(header.mimeTypeLength, Field::MimeType);
            add(header.contentLength, Field::Content);
            input.ignore(header.mimeTypeLength + header.contentLength);
        }
    }
    return layout;
}

// The empty string is absent, so a check against this set still demands a failure.
const std::set<std::string> everyReaderMessage = {
    "Input stream does not start with revision stream header",
    "Error reading from input stream",
    "Unexpected end of stream while reading fragment mime type",
    "Unexpected end of stream while reading fragment content",
    "Unexpected end of stream while reading revision definition",
    "Corrupt fragment definition",
    "Corrupt revision definition",
    "Unknown record type in stream",
    "stream data not a valid XML document",
    "stream data not a valid Revision XML document",
    "invalid parent revision hash",
    "invalid fragment id",
    "Bad format (duplicate revisions)",
    "Bad format (unknown parent revision)",
    "Error reading fragment contents from input stream.",
    "Bad format (truncated stream?)",
    "Bad format (fragment content hash mismatch)",
};

// Any one of the returned messages is acceptable, since which bit is flipped depends on the
// offset. An empty string stands for a read that ends without an exception.
std::set<std::string> ExpectedFlipMessages(Field i_field)
{
    switch (i_field) {
    case Field::Header:
        return {"Input stream does not start with revision stream header"};
    // One flipped bit cannot turn a type into another known one: the type bytes 10, 20 and 30
    // differ pairwise in at least two bits, as 10 and 30 do in the bits worth 4 and 16.
    case Field::Type:
        return {"Unknown record type in stream"};
    // The reader raises nothing for an unfamiliar base id; the refusal shows only in the
    // importer's result code, which the sweep checks separately.
    case Field::BaseId:
        return {""};
    case Field::RevisionId:
        return {"Corrupt revision definition"};
    // The fragment id is calculated from the mime type, content hash and content length, so a
    // change to one of these or to the id itself breaks the match before the content matters.
    case Field::FragmentId:
    case Field::ContentHash:
    case Field::ContentLength:
    case Field::MimeType:
        return {"Corrupt fragment definition"};
    // The mime type has to be read before the id can be compared. A length that became too large
    // can therefore run off the end of the stream first, while other wrong lengths give a
    // definition that does not match.
    case Field::MimeTypeLength:
        return {"Corrupt fragment definition", "Unexpected end of stream while reading fragment mime type"};
    // The definition still agrees with its id here, so the damage appears only once the content
    // itself is hashed.
    case Field::Content:
        return {"Bad format (fragment content hash mismatch)"};
    case Field::Document:
        // A changed declaration leaves the revision's content, and so its id, as it was.
        return {"",
                "Corrupt revision definition",
                "stream data not a valid XML document",
                "stream data not a valid Revision XML document",
                "invalid parent revision hash",
                "invalid fragment id"};
    // The outcome depends on the bit: a small change moves the point where the next record is
    // expected, while a flip in the highest byte can push the length past the reader's size limit.
    case Field::DocumentLength:
        return everyReaderMessage;
    }
    return {};
}

// Takes the field of the first byte that was cut off. The default covers the fixed-size ids, hash
// and lengths; Type does not occur, as a cut there falls on a record boundary and is valid.
std::string ExpectedTruncationMessage(Field i_firstMissing)
{
    switch (i_firstMissing) {
    case Field::Header:
        return "Input stream does not start with revision stream header";
    case Field::MimeType:
        return "Unexpected end of stream while reading fragment mime type";
    // This text comes with the importing handler used here; RevisionStreamTest, with a handler
    // that does not check its reads, expects a different one for a cut in the content.
    case Field::Content:
        return "Error reading fragment contents from input stream.";
    case Field::Document:
        return "Unexpected end of stream while reading revision definition";
    default:
        return "Error reading from input stream";
    }
}

vek::FragmentId RevisionStreamSweepPut(const vek::FragmentStore& i_store, const std::string& i_content,
                                       const std::string& i_mimeType)
{
    vek::FragmentBuilder builder = i_store.AddFragment(i_mimeType);
    builder.GetOutputStream() << i_content;
    return builder.Bake().GetId();
}

// SetUp builds one delta from r1 to r3 for each test, and Import then runs a damaged variant of
// it. Import is const and works on new stores, so thousands of variants can share the same fixture
// without affecting each other.
class RevisionStreamSweep : public ::testing::Test
{
protected:
    void SetUp() override
    {
        auto fragments = vek::MemoryFragmentStore::Create();
        auto revisions = vek::FragmentBasedProjectRevisionStore::Create(fragments);
        vek::ProjectLog log = vek::ProjectLog::OpenOrCreate(revisions);
        vek::FragmentIndex index;
        index.SetNamedFragmentId(
            "Planning", RevisionStreamSweepPut(*fragments, "<Planning><Name>base</Name></Planning>", "text/xml"));
        const vek::ProjectRevision r1 = log.Commit(index);
        // Taken between the first and second commit, so an import target starts with r1 and
        // nothing that the delta is meant to bring.
        m_base = vek::MemoryFragmentStore::Create(*fragments);

        std::string mesh(700, '\0');
        for (std::size_t i = 0; i < mesh.size(); ++i) {
            // Multiples of 7 modulo 256 run through all byte values before repeating (index 36
            // gives 252, index 37 gives 3), so 700 bytes include zeros and line breaks that text
            // handling would spoil.
            mesh[i] = static_cast<char>(i * 7);
        }
        index.SetNamedFragmentId("Mesh", RevisionStreamSweepPut(*fragments, mesh, "application/octet-stream"));
        index.RemoveNamedFragmentId("Planning");
        index.SetNamedFragmentId(
            "Planning", RevisionStreamSweepPut(*fragments, "<Planning><Name>second</Name></Planning>", "text/xml"));
        const vek::ProjectRevision r2 = log.Commit(index);
        // Puts a fragment without content into the delta, where the record ends directly after its
        // mime type.
        index.SetNamedFragmentId("Empty", RevisionStreamSweepPut(*fragments, "", "text/plain"));
        const vek::ProjectRevision r3 = log.Commit(index);
        // Only the revisions after the base belong here. Assigning a list replaces the elements
        // and keeps the comparator given at the declaration.
        m_originalRevisions = {r2.GetId(), r3.GetId()};

        vek::ProjectRevisionExporter exporter(fragments);
        exporter.AddBaseRevisions(vek::ProjectRevisionChain(r1));
        exporter.AddRevisions(vek::ProjectRevisionChain(r1, r3));
        std::ostringstream stream;
        ASSERT_EQ(0, exporter.Export(stream));
        m_delta = stream.str();
        m_layout = Describe(m_delta);
        // The index of r3 differs from that of r2 only by the added "Empty", so it names the
        // fragments of both revisions.
        for (const auto& entry : r3.GetIndex()) {
            m_originalFragments.insert(entry.second);
        }
    }

    // The result and the imported ids come from the importer, the message from a separate reader
    // run over the same bytes. The message stays empty when that run throws no runtime_error.
    struct Outcome
    {
        int result;
        std::string message;
        std::vector<vek::ProjectRevisionId> imported;
    };

    // Imports into a fresh copy of the base, through the importer for its result code and through the
    // reader for its message, and checks that nothing foreign entered the target.
    Outcome Import(const std::string& i_stream) const
    {
        Outcome outcome;
        {
            vek::ProjectRevisionImporter importer(
                vek::FragmentBasedProjectRevisionStore::Create(vek::MemoryFragmentStore::Create(*m_base)));
            std::istringstream input(i_stream);
            outcome.result = importer.Import(input);
            for (const auto& revision : importer.GetImportedRevisions()) {
                outcome.imported.push_back(revision.GetId());
            }
        }
        // A second new store keeps what the importer has already added from influencing the reader
        // run.
        auto target = vek::FragmentBasedProjectRevisionStore::Create(vek::MemoryFragmentStore::Create(*m_base));
        vek::revisionstream::ImportingRevisionStreamHandler handler(target);
        std::istringstream input(i_stream);
        try {
            vek::revisionstream::Read(input, handler);
        } catch (const std::runtime_error& error) {
            outcome.message = error.what();
        }
        // This runs after a failed read as well, so fragments stored before the damage was met are
        // checked too. Reading the bytes back proves that the stored content, and not just the id,
        // is right.
        for (const auto& id : handler.GetImportedFragmentIds()) {
            EXPECT_EQ(1u, m_originalFragments.count(id)) << "a foreign fragment entered the target";
            const vek::Fragment fragment = target->GetFragments()->GetFragmentById(id);
            vek::FragmentInputStream content = fragment.GetInputStream();
            const std::string bytes((std::istreambuf_iterator<char>(content)), std::istreambuf_iterator<char>());
            EXPECT_EQ(fragment.GetInfo().GetContentHash(), vek::Sha256Hash::CalculateHash(bytes));
        }
        for (const auto& id : outcome.imported) {
            EXPECT_EQ(1u, m_originalRevisions.count(id)) << "a foreign revision entered the target";
        }
        return outcome;
    }

    std::shared_ptr<vek::MemoryFragmentStore> m_base;
    std::string m_delta;
    Layout m_layout;
    // The comparator must be supplied here, because a default-constructed std::function is empty
    // and throws when the set calls it.
    std::set<vek::ProjectRevisionId, std::function<bool(const vek::ProjectRevisionId&, const vek::ProjectRevisionId&)>>
        m_originalRevisions{[](const vek::ProjectRevisionId& a, const vek::ProjectRevisionId& b) {
            return a.GetHash().GetHash() < b.GetHash().GetHash();
        }};
    std::set<vek::FragmentId, std::function<bool(const vek::FragmentId&, const vek::FragmentId&)>> m_originalFragments{
        [](const vek::FragmentId& a, const vek::FragmentId& b) {
            return a.GetHash().GetHash() < b.GetHash().GetHash();
        }};
};

} // namespace

TEST_F(RevisionStreamSweep, EveryTruncation)
{
    ASSERT_GT(m_delta.size(), 1500u);
    // The last round uses the whole stream, which must import without error like a cut at any
    // other record boundary.
    for (std::size_t cut = 0; cut <= m_delta.size(); ++cut) {
        SCOPED_TRACE("cut at " + std::to_string(cut));
        const Outcome outcome = Import(m_delta.substr(0, cut));
        const bool boundary = cut >= 4 && std::find(m_layout.recordStarts.begin(), m_layout.recordStarts.end(), cut) !=
                                              m_layout.recordStarts.end();
        // Revisions that ended before the cut must be imported even when the import as a whole
        // fails, so a failure does not undo earlier records.
        std::size_t complete = 0;
        for (std::size_t end : m_layout.revisionEnds) {
            complete += end <= cut ? 1 : 0;
        }
        EXPECT_EQ(complete, outcome.imported.size());
        if (boundary) {
            EXPECT_EQ(0, outcome.result);
            EXPECT_EQ("", outcome.message);
        } else {
            EXPECT_EQ(1, outcome.result);
            EXPECT_EQ(ExpectedTruncationMessage(m_layout.FieldAt(cut)), outcome.message);
        }
    }
}

TEST_F(RevisionStreamSweep, SingleBitFlipAtEveryByte)
{
    for (std::size_t offset = 0; offset < m_delta.size(); ++offset) {
        std::string flipped = m_delta;
        // Flips one bit per byte and moves to the next bit with each offset; offset 10, for
        // example, gets the mask 4.
        flipped[offset] = static_cast<char>(flipped[offset] ^ (1 << (offset % 8)));
        const Field field = m_layout.FieldAt(offset);
        SCOPED_TRACE("flip at " + std::to_string(offset) + ", field " + std::to_string(static_cast<int>(field)));
        const Outcome outcome = Import(flipped);
        const std::set<std::string> allowed = ExpectedFlipMessages(field);
        EXPECT_EQ(1u, allowed.count(outcome.message)) << outcome.message;
        // This case has to come first: its message is empty as well, and the next branch would
        // expect result 0 instead of 3.
        if (field == Field::BaseId) {
            EXPECT_EQ(3, outcome.result);
            EXPECT_TRUE(outcome.imported.empty());
        } else if (outcome.message.empty()) {
            EXPECT_EQ(0, outcome.result);
        } else {
            EXPECT_EQ(1, outcome.result);
        }
    }
}

/*
 * Checks the revision stream writer and reader against each other and against fixed byte
 * positions, entirely in memory. The writer functions build records in string streams, Read parses
 * them and passes each record to a RecordingHandler, and RevisionStreamMessage turns a thrown
 * error into text that can be compared. Damaged input is made by cutting or overwriting a sample
 * stream at offsets that follow from the record sizes, so a change to the record layout or to
 * SampleStream must be carried into those offsets.
 */
#include "vek/revisions/NullRevisionId.h"
#include "vek/revisions/RevisionStream/RevisionStreamReader.h"
#include "vek/revisions/RevisionStream/RevisionStreamWriter.h"

#include <gtest/gtest.h>

#include <sstream>
#include <stdexcept>
#include <vector>

namespace {

using namespace vek::revisionstream;

// Records what it was handed; reads `contentToRead` bytes of each fragment and stops after `stopAfter` records.
class RecordingHandler : public IRevisionStreamHandler
{
public:
    // Holds one text per record in the order of arrival; its size also serves as the record
    // counter for stopAfter.
    std::vector<std::string> calls;
    std::size_t contentToRead = std::string::npos;
    std::size_t stopAfter = std::string::npos;

    bool HandleBaseRevision(const vek::ProjectRevisionId& i_id) override
    {
        calls.push_back("base " + i_id.ToString().substr(0, 8));
        // The record just stored is already counted, so with stopAfter 2 the first call returns
        // true and the second false.
        return calls.size() < stopAfter;
    }
    bool HandleRevision(const vek::ProjectRevisionId& i_id, vek::ProjectRevisionInfo) override
    {
        calls.push_back("revision " + i_id.ToString().substr(0, 8));
        return calls.size() < stopAfter;
    }
    bool HandleFragment(const vek::FragmentId&, const vek::FragmentInfo& i_info, std::istream& io_content) override
    {
        // The declared length is the upper bound, so the default npos reads the whole content,
        // while a limit of 1 takes only "o" from "one" and leaves the rest in the stream.
        std::string content(std::min<std::size_t>(contentToRead, static_cast<std::size_t>(i_info.GetContentLength())),
                            '\0');
        io_content.read(&content[0], static_cast<std::streamsize>(content.size()));
        calls.push_back("fragment " + i_info.GetMimeType() + " " + content);
        return calls.size() < stopAfter;
    }
};

vek::FragmentInfo InfoOf(const std::string& i_content, const std::string& i_mimeType)
{
    return vek::FragmentInfo(i_mimeType, vek::Sha256Hash::CalculateHash(i_content),
                             static_cast<std::int64_t>(i_content.size()));
}

// Calculates the id from the same info it writes, so the record is consistent and later damage is
// the only cause of a failure.
void AddFragment(std::ostream& io_stream, const std::string& i_content, const std::string& i_mimeType)
{
    std::istringstream content(i_content);
    const vek::FragmentInfo info = InfoOf(i_content, i_mimeType);
    WriteFragment(io_stream, info.CalculateId(), info, content);
}

// Equal arguments give an equal id, which lets a test rebuild the revision inside SampleStream and
// compare ids.
vek::ProjectRevisionInfo RevisionOf(const std::string& i_name, const std::string& i_content)
{
    vek::FragmentIndex index;
    index.SetNamedFragmentId(i_name, InfoOf(i_content, "text/xml").CalculateId());
    return vek::ProjectRevisionInfo(index, vek::NullRevisionId);
}

// Only runtime_error becomes text; an exception of another type reaches the test framework and
// fails the test.
std::string RevisionStreamMessage(const std::string& i_stream, IRevisionStreamHandler& io_handler)
{
    std::istringstream input(i_stream);
    try {
        Read(input, io_handler);
    } catch (const std::runtime_error& error) {
        return error.what();
    }
    return "no error";
}

std::string RevisionStreamMessage(const std::string& i_stream)
{
    RecordingHandler handler;
    return RevisionStreamMessage(i_stream, handler);
}

// Header, base revision, fragment "one", revision naming it, fragment "two".
std::string SampleStream()
{
    // The header takes bytes 0 to 3 and the base record 4 to 36, so fragment "one" starts at 37,
    // its mime type at 110 and its content at 118.
    std::ostringstream stream;
    WriteHeader(stream);
    WriteBaseRevision(stream, vek::NullRevisionId);
    AddFragment(stream, "one", "text/xml");
    const vek::ProjectRevisionInfo revision = RevisionOf("n", "one");
    WriteRevision(stream, revision.CalculateId(), revision);
    AddFragment(stream, "two", "text/plain");
    return stream.str();
}

} // namespace

TEST(RevisionStream, LayoutOfTheRecords)
{
    std::ostringstream header;
    WriteHeader(header);
    // The explicit length keeps the terminating zero byte, which is part of the header and would
    // otherwise be dropped.
    EXPECT_EQ(std::string("VRS\0", 4), header.str());

    std::ostringstream base;
    WriteBaseRevision(base, vek::NullRevisionId);
    ASSERT_EQ(33u, base.str().size());
    EXPECT_EQ(10, base.str()[0]);
    EXPECT_EQ(0, base.str().compare(1, 32,
                                    std::string(vek::NullRevisionId.GetHash().GetHash().begin(),
                                                vek::NullRevisionId.GetHash().GetHash().end())));

    std::ostringstream empty;
    AddFragment(empty, "", "");
    // One type byte, two hashes of 32 bytes and two lengths of 4 bytes make 73.
    EXPECT_EQ(73u, empty.str().size()) << "no mime type, no content";
    EXPECT_EQ(30, empty.str()[0]);

    // A document of exactly 300 bytes.
    std::string name = "x";
    vek::ProjectRevisionInfo info = RevisionOf(name, "c");
    std::ostringstream probe;
    WriteRevision(probe, info.CalculateId(), info);
    // The 37 bytes before the document are its type, id and length. Each added character lengthens
    // the document by one byte, so a probe document of 200 bytes would get 100 more. The probe
    // must not exceed 300 bytes, as the subtraction is unsigned.
    name += std::string(300 - (probe.str().size() - 37), 'x');
    info = RevisionOf(name, "c");
    std::ostringstream revision;
    WriteRevision(revision, info.CalculateId(), info);
    ASSERT_EQ(337u, revision.str().size());
    EXPECT_EQ(20, revision.str()[0]);
    // 300 is 0x012c, stored with the lowest byte first. A length above 255 is needed to make the
    // byte order visible.
    EXPECT_EQ(std::string("\x2c\x01\x00\x00", 4), revision.str().substr(33, 4));
}

TEST(RevisionStream, ReadsRecordsInOrder)
{
    RecordingHandler handler;
    EXPECT_EQ("no error", RevisionStreamMessage(SampleStream(), handler));
    const vek::ProjectRevisionInfo revision = RevisionOf("n", "one");
    EXPECT_EQ((std::vector<std::string>{"base " + vek::NullRevisionId.ToString().substr(0, 8), "fragment text/xml one",
                                        "revision " + revision.CalculateId().ToString().substr(0, 8),
                                        "fragment text/plain two"}),
              handler.calls);

    RecordingHandler none;
    EXPECT_EQ("no error", RevisionStreamMessage(std::string("VRS\0", 4), none));
    EXPECT_TRUE(none.calls.empty()) << "a stream of only the header is valid";
}

TEST(RevisionStream, HandlerMayLeaveContentOrStop)
{
    // Both contents are three bytes long, so these limits leave all or part of each unread, and
    // the next record is found only if the reader moves past the remainder.
    for (std::size_t read : {std::size_t(0), std::size_t(1)}) {
        RecordingHandler handler;
        handler.contentToRead = read;
        EXPECT_EQ("no error", RevisionStreamMessage(SampleStream(), handler));
        EXPECT_EQ(4u, handler.calls.size()) << "the reader skips what the handler left";
    }
    RecordingHandler stopping;
    stopping.stopAfter = 2;
    std::istringstream input(SampleStream());
    // Read is called directly because the test must look at the input stream afterwards, which
    // RevisionStreamMessage keeps to itself.
    Read(input, stopping);
    EXPECT_EQ(2u, stopping.calls.size());
    EXPECT_NE(std::char_traits<char>::eof(), input.peek()) << "bytes after the stopping record stay unread";
}

TEST(RevisionStream, DamagedStreamsFailWithTheirTexts)
{
    const std::string stream = SampleStream();
    const std::size_t fragmentStart = 4 + 33;
    std::string mimeAltered = stream;
    // Offset 73 within the record is the first byte of the mime type, so "text/xml" becomes
    // "Text/xml" and no longer fits the id.
    mimeAltered[fragmentStart + 73] = 'T';
    std::string lengthAltered = stream;
    // Offset 69 is the lowest byte of the content length, raised here from 3 to 4.
    lengthAltered[fragmentStart + 69] = 4;
    std::string typeAltered = stream;
    const std::string documentBytes = "<Name>n</Name>";
    const std::size_t namePosition = stream.find(documentBytes);
    std::string renamed = stream;
    // Skips the six characters of the opening tag and changes the name from n to m. The document
    // stays well formed, so only the comparison with the revision id can reveal the change.
    renamed[namePosition + 6] = 'm';
    std::string contentAltered = stream;
    contentAltered[fragmentStart + 73 + 8] = 'O';

    struct Case
    {
        std::string stream;
        std::string message;
    };
    // The three cuts fall inside a field: 20 in the fragment id, 75 after two bytes of the mime
    // type, and 83 after two of the three content bytes.
    std::vector<Case> cases = {
        {"", "Input stream does not start with revision stream header"},
        {"VRS", "Input stream does not start with revision stream header"},
        {std::string("VRT\0", 4), "Input stream does not start with revision stream header"},
        {stream.substr(0, fragmentStart + 20), "Error reading from input stream"},
        {stream.substr(0, fragmentStart + 75), "Unexpected end of stream while reading fragment mime type"},
        {stream.substr(0, fragmentStart + 83), "Unexpected end of stream while reading fragment content"},
        {mimeAltered, "Corrupt fragment definition"},
        {lengthAltered, "Corrupt fragment definition"},
        {renamed, "Corrupt revision definition"},
    };
    // 255 becomes -1 where char is signed, the same value that marks the end of the records, so it
    // must be reported as a type and not taken for a regular end.
    for (int type : {0, 11, 255}) {
        cases.push_back({std::string("VRS\0", 4) + static_cast<char>(type), "Unknown record type in stream"});
    }
    for (const Case& test : cases) {
        EXPECT_EQ(test.message, RevisionStreamMessage(test.stream)) << test.stream.size();
    }
    RecordingHandler handler;
    EXPECT_EQ("no error", RevisionStreamMessage(contentAltered, handler)) << "content is the handler's to check";

    // The length bytes mean 0x05000001, or 80 MiB and one byte. No document follows, so the
    // expected text also shows that the limit is checked before the reader tries to read that
    // much.
    std::string oversized =
        std::string("VRS\0", 4) + static_cast<char>(20) + std::string(32, 'i') + std::string("\x01\x00\x00\x05", 4);
    EXPECT_EQ("Corrupt revision definition", RevisionStreamMessage(oversized))
        << "a document above 64 MiB is refused at once";
}

TEST(RevisionStream, IndentedRevisionDocumentIsAccepted)
{
    const vek::ProjectRevisionInfo info = RevisionOf("n", "one");
    std::ostringstream canonical;
    WriteRevision(canonical, info.CalculateId(), info);
    std::string document = canonical.str().substr(37);
    std::string indented;
    for (char c : document) {
        // Adds white space only where one tag directly follows another, so text such as the
        // fragment name is left as it was.
        if (c == '<' && !indented.empty() && indented.back() == '>') {
            indented += "\n  ";
        }
        indented += c;
    }
    const auto length = static_cast<std::uint32_t>(indented.size());
    // Keeps the type and the id of the canonical form. The stream is accepted only if the id is
    // compared with the parsed revision and not with the bytes of the document.
    std::string record = canonical.str().substr(0, 33);
    for (int shift = 0; shift < 32; shift += 8) {
        // Writes the new length with the lowest byte first; a length of 300 would give 0x2c, 0x01
        // and two zeros.
        record += static_cast<char>((length >> shift) & 0xff);
    }
    RecordingHandler handler;
    EXPECT_EQ("no error", RevisionStreamMessage(std::string("VRS\0", 4) + record + indented, handler));
    EXPECT_EQ(1u, handler.calls.size());
}

TEST(RevisionStream, WriterChecksContentAgainstTheInfo)
{
    std::ostringstream output;
    std::istringstream content("abc");
    // 4294967296 is one more than the four-byte length field can hold.
    EXPECT_THROW(
        WriteFragment(output, vek::FragmentId(), vek::FragmentInfo("m", vek::Sha256Hash(), 4294967296LL), content),
        std::out_of_range);
    EXPECT_TRUE(output.str().empty()) << "nothing is written for an oversized fragment";

    // Has the same length as "abc", so only the hash can tell the two apart.
    std::istringstream other("abd");
    try {
        WriteFragment(output, vek::FragmentId(), InfoOf("abc", "m"), other);
        FAIL();
    } catch (const std::runtime_error& error) {
        EXPECT_STREQ("Provided fragment contents do not match specified content hash", error.what());
    }
    std::istringstream longer("abcd");
    // The hash fits all four bytes while the length says three, which separates the length check
    // from the hash check.
    vek::FragmentInfo wrongLength("m", vek::Sha256Hash::CalculateHash("abcd"), 3);
    try {
        WriteFragment(output, vek::FragmentId(), wrongLength, longer);
        FAIL();
    } catch (const std::runtime_error& error) {
        EXPECT_STREQ("Provided fragment content length does not match specified length", error.what());
    }
}

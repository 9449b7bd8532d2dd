/*
 * Checks the magic, then reads one record after another until the input ends or the handler
 * answers false. Each variable-length part is read through a substream limited to the length in
 * its header, so neither a parser nor a handler can run into the next record. Ids are recomputed
 * from the decoded data before the handler is called. After a handler returns true, the rest of
 * its substream is skipped, which leaves the input at the next record type.
 */
#include "vek/revisions/RevisionStream/RevisionStreamReader.h"

#include "vek/revisions/Internal/ProjectRevisionSerializerXml.h"
#include "vek/revisions/Internal/RevisionStreamRecords.h"
#include "vek/revisions/RevisionStream/RevisionStreamWriter.h"

#include "VekUtility/BufferStream.h"
#include "VekUtility/DelegatingInputStreamBuffer.h"
#include "VekUtility/Utf8StreamWrappers.h"

#include <cstring>
#include <limits>
#include <stdexcept>

namespace vek::revisionstream {
namespace {

// Delivers exactly `remaining` bytes of the underlying stream, then end of file.
class SubstreamReader
{
public:
    SubstreamReader(std::istream& io_source, std::uint64_t i_length) : m_source(&io_source), m_remaining(i_length) {}

    void operator()(char*& io_begin, char* i_end)
    {
        // Takes the smaller of what is left and the room offered: with 100 bytes left and room for
        // 4096, it asks the source for 100.
        const std::uint64_t wanted = std::min<std::uint64_t>(m_remaining, static_cast<std::uint64_t>(i_end - io_begin));
        if (wanted == 0) {
            return;
        }
        m_source->read(io_begin, static_cast<std::streamsize>(wanted));
        const auto got = static_cast<std::uint64_t>(m_source->gcount());
        if (got < wanted) {
            // The istream around this buffer catches the exception and sets badbit, which is how
            // SkipRest and ReadRevision tell a cut stream from a normal end. With nothing
            // remaining, a later call does not touch the source again.
            m_remaining = 0;
            throw std::runtime_error("Unexpected end of stream");
        }
        m_remaining -= got;
        io_begin += got;
    }

private:
    std::istream* m_source;
    std::uint64_t m_remaining;
};

using Substream = BufferStream<std::basic_istream, char>;

Substream MakeSubstream(std::istream& io_source, std::uint64_t i_length)
{
    return Substream(
        std::make_unique<DelegatingInputStreamBuffer<SubstreamReader>>(SubstreamReader(io_source, i_length)));
}

// Reads and drops what is left; false when the substream could not deliver it.
bool SkipRest(Substream& io_substream)
{
    if (io_substream.bad()) {
        return false;
    }
    // The maximum count means no limit to ignore(), so it runs to the end of the substream;
    // reaching that end sets eofbit, not badbit.
    io_substream.ignore(std::numeric_limits<std::streamsize>::max());
    return !io_substream.bad();
}

const char* const ReadError = "Error reading from input stream";

// Returns false when the handler stopped reading.
bool ReadFragment(std::istream& io_stream, IRevisionStreamHandler& io_handler)
{
    records::FragmentHeader header;
    if (!records::ReadRecordBody(io_stream, header)) {
        throw std::runtime_error(ReadError);
    }
    std::string mimeType;
    {
        // However far the text wrapper reads ahead, it cannot take bytes of the content that
        // follows.
        Substream mimeStream = MakeSubstream(io_stream, header.mimeTypeLength);
        Utf8InputStreamWrapper text(mimeStream);
        char chunk[512];
        while (text.read(chunk, sizeof chunk) || text.gcount() > 0) {
            mimeType.append(chunk, static_cast<std::size_t>(text.gcount()));
        }
    }
    if (mimeType.size() != header.mimeTypeLength) {
        throw std::runtime_error("Unexpected end of stream while reading fragment mime type");
    }
    const FragmentInfo info(std::move(mimeType), header.contentHash, header.contentLength);
    // Covers mime type, content hash and length, but not the content bytes: comparing those with
    // the hash is left to the handler, as ImportingRevisionStreamHandler does.
    if (info.CalculateId() != header.id) {
        throw std::runtime_error("Corrupt fragment definition");
    }
    Substream content = MakeSubstream(io_stream, header.contentLength);
    // Stopping here leaves unread content in the input, so it does not stand at a record boundary
    // afterwards.
    if (!io_handler.HandleFragment(header.id, info, content)) {
        return false;
    }
    if (!SkipRest(content)) {
        throw std::runtime_error("Unexpected end of stream while reading fragment content");
    }
    return true;
}

bool ReadRevision(std::istream& io_stream, IRevisionStreamHandler& io_handler)
{
    records::RevisionHeader header;
    if (!records::ReadRecordBody(io_stream, header)) {
        throw std::runtime_error(ReadError);
    }
    // Documents are read whole into memory: a damaged length must not ask for gigabytes.
    if (header.documentLength > MaximumRevisionDocumentLength) {
        throw std::runtime_error("Corrupt revision definition");
    }
    Substream document = MakeSubstream(io_stream, header.documentLength);
    ProjectRevisionInfo info;
    try {
        Utf8InputStreamWrapper text(document);
        info = internal::ProjectRevisionSerializerXml::Deserialize(text);
    } catch (const std::runtime_error&) {
        // A document cut short is a truncated stream, whatever the parser made of it.
        if (document.bad()) {
            throw std::runtime_error("Unexpected end of stream while reading revision definition");
        }
        throw;
    } catch (const std::logic_error&) {
        // The index refuses a name given twice; in a stream that is damage like any other.
        throw std::runtime_error("Corrupt revision definition");
    }
    if (info.CalculateId() != header.id) {
        throw std::runtime_error("Corrupt revision definition");
    }
    if (!io_handler.HandleRevision(header.id, info)) {
        return false;
    }
    // The parser may finish before the last byte of the document, and the next record starts only
    // after it.
    if (!SkipRest(document)) {
        throw std::runtime_error("Unexpected end of stream while reading revision definition");
    }
    return true;
}

bool ReadBaseRevision(std::istream& io_stream, IRevisionStreamHandler& io_handler)
{
    records::BaseRevision record;
    if (!records::ReadRecordBody(io_stream, record)) {
        throw std::runtime_error(ReadError);
    }
    return io_handler.HandleBaseRevision(record.id);
}

bool AtEnd(std::istream& io_stream)
{
    // Peeking consumes nothing, so a record type that is there can still be read; input that ends
    // between two records is a complete stream.
    return io_stream.peek() == std::char_traits<char>::eof();
}

} // namespace

void Read(std::istream& io_stream, IRevisionStreamHandler& io_handler)
{
    char magic[4] = {};
    // Compared as four raw bytes because the last one is NUL, where a string comparison would
    // stop.
    if (!io_stream.read(magic, 4) || std::memcmp(magic, "VRS\0", 4) != 0) {
        throw std::runtime_error("Input stream does not start with revision stream header");
    }
    while (!AtEnd(io_stream)) {
        bool goOn = true;
        switch (records::ReadNextRecordType(io_stream)) {
        case records::FragmentRecord:
            goOn = ReadFragment(io_stream, io_handler);
            break;
        case records::RevisionRecord:
            goOn = ReadRevision(io_stream, io_handler);
            break;
        case records::BaseRevisionRecord:
            goOn = ReadBaseRevision(io_stream, io_handler);
            break;
        case -1:
            throw std::runtime_error(ReadError);
        default:
            throw std::runtime_error("Unknown record type in stream");
        }
        if (!goOn) {
            return;
        }
    }
}

} // namespace vek::revisionstream

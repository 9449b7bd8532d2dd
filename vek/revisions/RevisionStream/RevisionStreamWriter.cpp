/*
 * Writes the records that RevisionStreamReader.cpp reads back: a fixed header carrying the
 * lengths, then the variable parts. The caller writes the stream header first and orders the
 * records so that parents precede children, since nothing here remembers what was written. Lengths
 * are known before a record starts; fragment content is then hashed on its way out and judged at
 * the end.
 */
#include "vek/revisions/RevisionStream/RevisionStreamWriter.h"

#include "vek/revisions/Internal/ProjectRevisionSerializerXml.h"
#include "vek/revisions/Internal/RevisionStreamRecords.h"
#include "vek/revisions/RevisionStream/CheckedOutputStream.h"

#include "VekCrypto/Sha256OutputStreamBuffer.h"
#include "VekUtility/BufferStream.h"
#include "VekUtility/Utf8StreamWrappers.h"

#include <limits>
#include <sstream>
#include <stdexcept>

namespace vek::revisionstream {

void WriteHeader(std::ostream& io_stream)
{
    // The count is given because the NUL belongs to the magic and would end a plain string.
    io_stream.write("VRS\0", 4);
}

void WriteBaseRevision(std::ostream& io_stream, const ProjectRevisionId& i_id)
{
    CheckedOutputStream output(io_stream, records::BaseRevisionSize);
    records::WriteRecord(output, records::BaseRevision{i_id});
}

void WriteRevision(std::ostream& io_stream, const ProjectRevisionId& i_id, const ProjectRevisionInfo& i_info)
{
    std::ostringstream document;
    {
        // The inner scope ends the wrapper before the bytes are taken from the document, so
        // nothing it might still hold is missed.
        Utf8OutputStreamWrapper text(document);
        internal::ProjectRevisionSerializerXml::Serialize(i_info, text);
    }
    const std::string bytes = document.str();
    if (bytes.size() > MaximumRevisionDocumentLength) {
        throw std::out_of_range("Revision definition too long");
    }
    const auto length = static_cast<std::uint32_t>(bytes.size());
    CheckedOutputStream output(io_stream, records::RevisionHeaderSize + length);
    records::WriteRecord(output, records::RevisionHeader{i_id, length});
    output.write(bytes.data(), static_cast<std::streamsize>(length));
}

void WriteFragment(std::ostream& io_stream, const FragmentId& i_id, const FragmentInfo& i_info,
                   std::istream& io_content)
{
    // The header stores both lengths in 32 bits: 4294967295 is accepted, and one byte more is
    // refused before anything is written.
    constexpr std::int64_t largest = std::numeric_limits<std::uint32_t>::max();
    if (i_info.GetContentLength() > largest || static_cast<std::int64_t>(i_info.GetMimeType().size()) > largest) {
        throw std::out_of_range("Fragment content too long");
    }
    const auto mimeTypeLength = static_cast<std::uint32_t>(i_info.GetMimeType().size());
    const auto contentLength = static_cast<std::uint32_t>(i_info.GetContentLength());
    CheckedOutputStream output(io_stream, records::FragmentHeaderSize + mimeTypeLength + contentLength);
    records::WriteRecord(output, records::FragmentHeader{i_id, i_info.GetContentHash(), mimeTypeLength, contentLength});
    output.write(i_info.GetMimeType().data(), static_cast<std::streamsize>(mimeTypeLength));

    BufferStream<std::basic_ostream, char, Sha256OutputStreamBuffer> hashing(
        std::make_unique<Sha256OutputStreamBuffer>(output.GetStream(), 256));
    char chunk[4096];
    // Content of exactly 4096 bytes takes one successful read and one that delivers 0 bytes, which
    // ends the loop.
    while (io_content.read(chunk, sizeof chunk) || io_content.gcount() > 0) {
        hashing.write(chunk, io_content.gcount());
    }
    // Bytes still held by the stream must reach the hashing buffer before its hash and count are
    // read.
    hashing.flush();
    if (hashing.GetBuffer()->hash() != i_info.GetContentHash()) {
        throw std::runtime_error("Provided fragment contents do not match specified content hash");
    }
    if (hashing.GetBuffer()->bytes_written() != i_info.GetContentLength()) {
        throw std::runtime_error("Provided fragment content length does not match specified length");
    }
}

} // namespace vek::revisionstream

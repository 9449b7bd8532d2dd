/*
 * Reads and writes the fixed-size heads of stream records, field by field instead of as whole
 * structs, so padding and the byte order of the machine do not matter. A reader first calls
 * ReadNextRecordType and then picks the ReadRecordBody overload for that type, while WriteRecord
 * writes the type byte itself. The lengths only announce sizes; the bytes they count are not
 * handled here. Each read order must match the write order of the same record.
 */
#include "vek/revisions/Internal/RevisionStreamRecords.h"

namespace vek::revisionstream::records {
namespace {

bool ReadHash(std::istream& io_stream, Sha256Hash& o_hash)
{
    // Read into a local buffer, so a short read leaves o_hash unchanged.
    Sha256Hash::Bytes bytes{};
    if (!io_stream.read(reinterpret_cast<char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()))) {
        return false;
    }
    o_hash = Sha256Hash(bytes);
    return true;
}

template <typename T> bool ReadId(std::istream& io_stream, HashBasedObjectId<T>& o_id)
{
    Sha256Hash hash;
    if (!ReadHash(io_stream, hash)) {
        return false;
    }
    o_id = HashBasedObjectId<T>(hash);
    return true;
}

bool ReadLength(std::istream& io_stream, std::uint32_t& o_length)
{
    unsigned char bytes[4];
    if (!io_stream.read(reinterpret_cast<char*>(bytes), 4)) {
        return false;
    }
    // Lowest byte first: 2C 01 00 00 gives 44 + 256 = 300. Each byte is widened before its shift,
    // since a shift by 24 in a signed int could reach the sign bit.
    o_length = static_cast<std::uint32_t>(bytes[0]) | (static_cast<std::uint32_t>(bytes[1]) << 8) |
               (static_cast<std::uint32_t>(bytes[2]) << 16) | (static_cast<std::uint32_t>(bytes[3]) << 24);
    return true;
}

void WriteType(CheckedOutputStream& io_stream, RecordType i_type)
{
    // One byte on the wire, so a new RecordType value must stay within 0 to 255.
    const char type = static_cast<char>(i_type);
    io_stream.write(&type, 1);
}

void WriteHash(CheckedOutputStream& io_stream, const Sha256Hash& i_hash)
{
    io_stream.write(reinterpret_cast<const char*>(i_hash.GetHash().data()),
                    static_cast<std::streamsize>(i_hash.GetHash().size()));
}

void WriteLength(CheckedOutputStream& io_stream, std::uint32_t i_length)
{
    const char bytes[4] = {static_cast<char>(i_length & 0xff), static_cast<char>((i_length >> 8) & 0xff),
                           static_cast<char>((i_length >> 16) & 0xff), static_cast<char>((i_length >> 24) & 0xff)};
    io_stream.write(bytes, 4);
}

} // namespace

int ReadNextRecordType(std::istream& io_stream)
{
    char type = 0;
    if (!io_stream.read(&type, 1)) {
        return -1;
    }
    // Going through unsigned char turns byte FF into 255, which stays distinct from the -1 for a
    // failed read.
    return static_cast<unsigned char>(type);
}

bool ReadRecordBody(std::istream& io_stream, BaseRevision& o_record)
{
    return ReadId(io_stream, o_record.id);
}

bool ReadRecordBody(std::istream& io_stream, RevisionHeader& o_record)
{
    return ReadId(io_stream, o_record.id) && ReadLength(io_stream, o_record.documentLength);
}

bool ReadRecordBody(std::istream& io_stream, FragmentHeader& o_record)
{
    // && reads from left to right and stops at the first short read; fields before it are already
    // filled, so the record must not be used after false.
    return ReadId(io_stream, o_record.id) && ReadHash(io_stream, o_record.contentHash) &&
           ReadLength(io_stream, o_record.mimeTypeLength) && ReadLength(io_stream, o_record.contentLength);
}

void WriteRecord(CheckedOutputStream& io_stream, const BaseRevision& i_record)
{
    WriteType(io_stream, BaseRevisionRecord);
    WriteHash(io_stream, i_record.id.GetHash());
}

void WriteRecord(CheckedOutputStream& io_stream, const RevisionHeader& i_record)
{
    WriteType(io_stream, RevisionRecord);
    WriteHash(io_stream, i_record.id.GetHash());
    WriteLength(io_stream, i_record.documentLength);
}

void WriteRecord(CheckedOutputStream& io_stream, const FragmentHeader& i_record)
{
    // Type, two hashes and two lengths: 1 + 32 + 32 + 4 + 4 = 73 bytes, which FragmentHeaderSize
    // must equal.
    WriteType(io_stream, FragmentRecord);
    WriteHash(io_stream, i_record.id.GetHash());
    WriteHash(io_stream, i_record.contentHash);
    WriteLength(io_stream, i_record.mimeTypeLength);
    WriteLength(io_stream, i_record.contentLength);
}

} // namespace vek::revisionstream::records

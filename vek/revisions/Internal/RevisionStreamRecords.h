#pragma once

#include "vek/revisions/HashBasedObjectId.h"
#include "vek/revisions/RevisionStream/CheckedOutputStream.h"

#include "VekCrypto/Sha256Hash.h"
#include "VekRevisionsExport.h"

#include <cstdint>
#include <istream>

// The fixed parts of the records of a revision stream. Ids and hashes travel as their 32 raw bytes, lengths
// as unsigned 32-bit little-endian integers.
namespace vek::revisionstream::records {

enum RecordType : int
{
    BaseRevisionRecord = 10,
    RevisionRecord = 20,
    FragmentRecord = 30
};

struct BaseRevision
{
    ProjectRevisionId id;
};

struct RevisionHeader
{
    ProjectRevisionId id;
    std::uint32_t documentLength = 0;
};

struct FragmentHeader
{
    FragmentId id;
    Sha256Hash contentHash;
    std::uint32_t mimeTypeLength = 0;
    std::uint32_t contentLength = 0;
};

constexpr std::uint64_t BaseRevisionSize = 33;
constexpr std::uint64_t RevisionHeaderSize = 37;
constexpr std::uint64_t FragmentHeaderSize = 73;

// The next type byte, or -1 when none can be read.
VEKREVISIONS_EXPORT int ReadNextRecordType(std::istream& io_stream);

// The fields after the type byte; false on a short read.
VEKREVISIONS_EXPORT bool ReadRecordBody(std::istream& io_stream, BaseRevision& o_record);
VEKREVISIONS_EXPORT bool ReadRecordBody(std::istream& io_stream, RevisionHeader& o_record);
VEKREVISIONS_EXPORT bool ReadRecordBody(std::istream& io_stream, FragmentHeader& o_record);

// The type byte and the fields.
VEKREVISIONS_EXPORT void WriteRecord(CheckedOutputStream& io_stream, const BaseRevision& i_record);
VEKREVISIONS_EXPORT void WriteRecord(CheckedOutputStream& io_stream, const RevisionHeader& i_record);
VEKREVISIONS_EXPORT void WriteRecord(CheckedOutputStream& io_stream, const FragmentHeader& i_record);

} // namespace vek::revisionstream::records

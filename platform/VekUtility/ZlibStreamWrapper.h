#pragma once

#include "VekUtility/BufferStream.h"
#include "VekUtilityExport.h"

#include <istream>
#include <memory>
#include <ostream>

namespace vek {

// zlib-format (deflate with header and checksum) compressing and decompressing streams.
// Compressed data is complete once the compressing stream is destroyed. A decompressing stream whose source
// is damaged, or ends before the compressed data does, fails with its bad bit set.
// Threads: each stream is used by one thread at a time.
class VEKUTILITY_EXPORT ZlibStreamWrapper
{
public:
    using OutputStream = BufferStream<std::basic_ostream, char>;
    using InputStream = BufferStream<std::basic_istream, char>;

    // Writes into io_destination, which must outlive the returned stream.
    static OutputStream Compress(std::ostream& io_destination);
    // Owns its destination and destroys it after the compressed data is complete.
    static OutputStream Compress(std::unique_ptr<std::ostream> ip_destination);

    // Reads from io_source, which must outlive the returned stream.
    static InputStream Decompress(std::istream& io_source);
    // Owns its source.
    static InputStream Decompress(std::unique_ptr<std::istream> ip_source);

    ZlibStreamWrapper() = delete;
};

} // namespace vek

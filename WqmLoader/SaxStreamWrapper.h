#pragma once

#include "WqmLoaderExport.h"

#include "VekUtility/BufferStream.h"

#include <istream>
#include <memory>

namespace vantorel {

// Input streams that decipher the word cipher of implant mesh files while they are read. The cipher's word grid
// starts where the source stands when it is wrapped; the stream reads on once and cannot seek.
// Threads: each stream is used by one thread at a time.
class WQMLOADER_EXPORT SaxStreamWrapper
{
public:
    using InputStream = vek::BufferStream<std::basic_istream, char>;

    // Borrows io_source, which must outlive the returned stream.
    static InputStream Create(std::istream& io_source, unsigned int i_key);
    // Owns ip_source and deletes it with the returned stream; throws std::invalid_argument when it is null.
    static InputStream Create(std::unique_ptr<std::istream> ip_source, unsigned int i_key);

    SaxStreamWrapper() = delete;
};

} // namespace vantorel

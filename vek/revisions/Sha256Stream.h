#pragma once

#include "VekCrypto/Sha256OutputStreamBuffer.h"
#include "VekRevisionsExport.h"
#include "VekUtility/BufferStream.h"

#include <cstddef>
#include <memory>
#include <ostream>
#include <stdexcept>
#include <utility>

namespace vek {

// An output stream that hashes and counts every byte and passes it on to a sink it owns.
using Sha256Stream = BufferStream<std::basic_ostream, char, Sha256OutputStreamBuffer>;

// A null sink throws std::invalid_argument.
VEKREVISIONS_EXPORT Sha256Stream CreateSha256Stream(std::unique_ptr<std::ostream> ip_sink, std::size_t i_bufferSize);

// Moves the sink onto the heap; a sink whose bad bit is set throws std::invalid_argument.
template <typename Sink> Sha256Stream CreateSha256Stream(Sink i_sink)
{
    if (i_sink.bad()) {
        throw std::invalid_argument("i_sink is bad");
    }
    return CreateSha256Stream(std::make_unique<Sink>(std::move(i_sink)), 256);
}

} // namespace vek

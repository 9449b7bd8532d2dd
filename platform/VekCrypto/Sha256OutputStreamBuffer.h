#pragma once

#include "VekCrypto/Sha256Hash.h"
#include "VekCryptoExport.h"

#include <cstdint>
#include <memory>
#include <ostream>
#include <streambuf>
#include <vector>

namespace vek {

// An output stream buffer that hashes and counts every byte and passes it on to a sink stream, owned or
// borrowed. Synchronising passes the pending bytes on and flushes the sink. A sink that fails makes the put
// fail, so the stream in front of the buffer goes bad. An owned sink is destroyed after the pending bytes
// reached it. Threads: used by one thread at a time.
class VEKCRYPTO_EXPORT Sha256OutputStreamBuffer : public std::streambuf
{
public:
    Sha256OutputStreamBuffer(std::ostream& io_sink, std::size_t i_bufferSize);
    Sha256OutputStreamBuffer(std::unique_ptr<std::ostream> ip_sink, std::size_t i_bufferSize);
    ~Sha256OutputStreamBuffer() override;

    Sha256OutputStreamBuffer(const Sha256OutputStreamBuffer&) = delete;
    Sha256OutputStreamBuffer& operator=(const Sha256OutputStreamBuffer&) = delete;

    // The SHA-256 of every byte written so far; pending bytes are passed on first.
    Sha256Hash hash();
    // The number of bytes written so far.
    std::int64_t bytes_written() const;

protected:
    int_type overflow(int_type i_character) override;
    std::streamsize xsputn(const char_type* ip_data, std::streamsize i_count) override;
    int sync() override;

private:
    bool Drain();

    struct DigestContext;
    std::unique_ptr<DigestContext> m_digest;
    std::unique_ptr<std::ostream> m_ownedSink;
    std::ostream& m_sink;
    std::vector<char> m_buffer;
    std::int64_t m_hashedCount = 0;
};

} // namespace vek

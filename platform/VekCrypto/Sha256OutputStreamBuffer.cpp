/*
 * Keeps a running SHA-256 and a count of the bytes put into it while passing the same bytes to a
 * sink. Small writes gather in the put area until Drain() hashes, counts and forwards them; a
 * write at least as large as the buffer goes directly to the digest and the sink, after a drain
 * that keeps the bytes in order. Bytes enter the digest before the sink is written, so they count
 * even if the sink then fails.
 */
#include "VekCrypto/Sha256OutputStreamBuffer.h"

#include <openssl/evp.h>
#include <stdexcept>

namespace vek {

struct Sha256OutputStreamBuffer::DigestContext
{
    DigestContext() : context(EVP_MD_CTX_new())
    {
        if (context == nullptr || EVP_DigestInit_ex(context, EVP_sha256(), nullptr) != 1) {
            // The destructor does not run when the constructor throws, so the context is freed
            // here; freeing null does nothing.
            EVP_MD_CTX_free(context);
            throw std::runtime_error("SHA-256 initialisation failed");
        }
    }
    ~DigestContext() { EVP_MD_CTX_free(context); }
    DigestContext(const DigestContext&) = delete;
    DigestContext& operator=(const DigestContext&) = delete;

    EVP_MD_CTX* context;
};

// A size of 0 becomes 1, because overflow() needs room for its character after draining.
Sha256OutputStreamBuffer::Sha256OutputStreamBuffer(std::ostream& io_sink, std::size_t i_bufferSize)
    : m_digest(std::make_unique<DigestContext>()), m_sink(io_sink), m_buffer(i_bufferSize > 0 ? i_bufferSize : 1)
{
    setp(m_buffer.data(), m_buffer.data() + m_buffer.size());
}

Sha256OutputStreamBuffer::Sha256OutputStreamBuffer(std::unique_ptr<std::ostream> ip_sink, std::size_t i_bufferSize)
    : Sha256OutputStreamBuffer(
          *[&ip_sink]() -> std::ostream* {
              // Runs before the delegated constructor, so a null pointer is refused before it is
              // dereferenced.
              if (!ip_sink) {
                  throw std::invalid_argument("ip_sink cannot be nullptr");
              }
              return ip_sink.get();
          }(),
          i_bufferSize)
{
    // Moving transfers the pointer and not the stream, so m_sink still refers to the same object.
    m_ownedSink = std::move(ip_sink);
}

Sha256OutputStreamBuffer::~Sha256OutputStreamBuffer()
{
    // The members are still alive here, so an owned sink can take the pending bytes.
    try {
        Drain();
    } catch (...) {
    }
}

Sha256Hash Sha256OutputStreamBuffer::hash()
{
    Drain();
    // Finalising ends a digest, so it is done on a copy and m_digest can take further bytes.
    DigestContext copy;
    Sha256Hash::Bytes bytes{};
    unsigned int length = 0;
    if (EVP_MD_CTX_copy_ex(copy.context, m_digest->context) != 1 ||
        EVP_DigestFinal_ex(copy.context, bytes.data(), &length) != 1 || length != bytes.size()) {
        throw std::runtime_error("SHA-256 calculation failed");
    }
    return Sha256Hash(bytes);
}

std::int64_t Sha256OutputStreamBuffer::bytes_written() const
{
    return m_hashedCount + (pptr() - pbase());
}

Sha256OutputStreamBuffer::int_type Sha256OutputStreamBuffer::overflow(int_type i_character)
{
    if (!Drain()) {
        return traits_type::eof();
    }
    if (!traits_type::eq_int_type(i_character, traits_type::eof())) {
        *pptr() = traits_type::to_char_type(i_character);
        pbump(1);
    }
    return traits_type::not_eof(i_character);
}

std::streamsize Sha256OutputStreamBuffer::xsputn(const char_type* ip_data, std::streamsize i_count)
{
    // Large writes skip the copy into the buffer.
    if (i_count < static_cast<std::streamsize>(m_buffer.size())) {
        return std::streambuf::xsputn(ip_data, i_count);
    }
    if (!Drain()) {
        return 0;
    }
    if (EVP_DigestUpdate(m_digest->context, ip_data, static_cast<std::size_t>(i_count)) != 1) {
        throw std::runtime_error("SHA-256 calculation failed");
    }
    m_hashedCount += i_count;
    return m_sink.write(ip_data, i_count) ? i_count : 0;
}

int Sha256OutputStreamBuffer::sync()
{
    if (!Drain()) {
        return -1;
    }
    return m_sink.flush() ? 0 : -1;
}

bool Sha256OutputStreamBuffer::Drain()
{
    const std::size_t pending = static_cast<std::size_t>(pptr() - pbase());
    if (pending == 0) {
        // Lets an earlier sink failure show even with nothing pending.
        return m_sink.good();
    }
    if (EVP_DigestUpdate(m_digest->context, pbase(), pending) != 1) {
        throw std::runtime_error("SHA-256 calculation failed");
    }
    m_hashedCount += static_cast<std::int64_t>(pending);
    // Moves the put pointer back but leaves the bytes in m_buffer for the write below; a failed
    // write therefore does not get them hashed twice.
    setp(m_buffer.data(), m_buffer.data() + m_buffer.size());
    return static_cast<bool>(m_sink.write(m_buffer.data(), static_cast<std::streamsize>(pending)));
}

} // namespace vek

/*
 * Decrypts a chunked stream while it is read, through an input stream whose buffer pulls from the
 * source on demand. The buffer first reads a nonce, then opens one sealed chunk at a time and
 * hands out its plain bytes once the cipher has accepted it. Errors are thrown in the buffer and,
 * with badbit in the exception mask, reach the reader as exceptions. The source is held by
 * reference and must outlive the wrapper.
 */
#include "VekCrypto/EncryptedInputStreamWrapper.h"

#include "VekCrypto/internal/StreamCipher.h"

#include <openssl/crypto.h>
#include <stdexcept>
#include <streambuf>
#include <vector>

namespace vek {

class EncryptedInputStreamWrapper::Buffer : public std::streambuf
{
public:
    Buffer(std::istream& io_source, const EncryptionKey& i_key)
        : m_source(io_source), m_key(i_key), m_sealed(internal::ChunkSize + internal::TagSize + 1),
          m_plain(internal::ChunkSize)
    {
        // An empty get area sends the first read to underflow(); the source is not touched before
        // that.
        setg(m_plain.data(), m_plain.data(), m_plain.data());
    }

    ~Buffer() override
    {
        OPENSSL_cleanse(m_key.data(), m_key.size());
        OPENSSL_cleanse(m_plain.data(), m_plain.size());
    }

    bool Ended() const { return m_ended; }

protected:
    int_type underflow() override
    {
        if (gptr() < egptr()) {
            return traits_type::to_int_type(*gptr());
        }
        // Remembered so that a later read throws again, even after the caller clears the stream's
        // state, rather than reporting a normal end.
        if (m_failed) {
            throw std::runtime_error("Encrypted data is damaged or was written with another key");
        }
        if (m_ended) {
            return traits_type::eof();
        }
        try {
            NextChunk();
        } catch (...) {
            m_failed = true;
            throw;
        }
        // A last chunk that holds only its tag has no plain bytes, so the end is reported at once.
        return gptr() < egptr() ? traits_type::to_int_type(*gptr()) : traits_type::eof();
    }

private:
    std::size_t ReadSource(unsigned char* op_bytes, std::size_t i_count)
    {
        // A short read is not an error here: gcount() tells how much came, and the caller decides
        // what that means.
        m_source.read(reinterpret_cast<char*>(op_bytes), static_cast<std::streamsize>(i_count));
        if (m_source.bad()) {
            throw std::runtime_error("Failed to read encrypted data");
        }
        return static_cast<std::size_t>(m_source.gcount());
    }

    void NextChunk()
    {
        if (!m_cipher) {
            EncryptionNonce nonce{};
            if (ReadSource(nonce.data(), nonce.size()) != nonce.size()) {
                throw std::runtime_error("Encrypted data is truncated");
            }
            m_cipher = std::make_unique<internal::StreamCipher>(m_key, nonce, false);
            // One byte beyond a full sealed chunk tells whether this chunk is the last.
            m_pending = ReadSource(m_sealed.data(), m_sealed.size());
        }
        const std::size_t sealedSize = internal::ChunkSize + internal::TagSize;
        // If exactly sealedSize bytes are left, this chunk is the last; with sealedSize + 1
        // pending, another one follows.
        const bool last = m_pending <= sealedSize;
        const std::size_t size = last ? m_pending : sealedSize;
        // The size is checked first: fewer bytes than a tag would make the subtraction below wrap
        // round.
        if (size < internal::TagSize ||
            !m_cipher->OpenChunk(m_sealed.data(), size, last, reinterpret_cast<unsigned char*>(m_plain.data()))) {
            throw std::runtime_error("Encrypted data is damaged or was written with another key");
        }
        setg(m_plain.data(), m_plain.data(), m_plain.data() + (size - internal::TagSize));
        if (last) {
            m_ended = true;
        } else {
            // The extra byte is the first of the next chunk. It moves to the front, the read fills
            // in behind it, and the 1 counts it.
            m_sealed[0] = m_sealed[sealedSize];
            m_pending = 1 + ReadSource(m_sealed.data() + 1, m_sealed.size() - 1);
        }
    }

    std::istream& m_source;
    EncryptionKey m_key;
    std::unique_ptr<internal::StreamCipher> m_cipher;
    std::vector<unsigned char> m_sealed;
    std::size_t m_pending = 0;
    std::vector<char> m_plain;
    bool m_ended = false;
    bool m_failed = false;
};

EncryptedInputStreamWrapper::EncryptedInputStreamWrapper(std::istream& io_source, const EncryptionKey& i_key)
    : std::istream(nullptr), m_buffer(std::make_unique<Buffer>(io_source, i_key))
{
    // The base starts with a null buffer, which sets badbit. rdbuf() clears that state, so it must
    // come before exceptions(), which would otherwise throw.
    rdbuf(m_buffer.get());
    exceptions(badbit);
}

EncryptedInputStreamWrapper::~EncryptedInputStreamWrapper() = default;

bool EncryptedInputStreamWrapper::close()
{
    try {
        // True only at the accepted last chunk with all plain bytes read. sgetc() may open one
        // more chunk to find out, and an error there counts as false.
        return !bad() && m_buffer->sgetc() == traits_type::eof() && m_buffer->Ended();
    } catch (...) {
        return false;
    }
}

} // namespace vek

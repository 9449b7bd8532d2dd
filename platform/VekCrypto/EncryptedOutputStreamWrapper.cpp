/*
 * Collects written bytes into chunks of internal::ChunkSize and sends each one sealed to the sink,
 * after the nonce, which goes out unencrypted on construction. The put area is the plain chunk
 * itself, so a put that finds it full lands in overflow(), which seals it and starts again.
 * Finish() seals the rest as the last chunk, called by close() or else by the destructor. The sink
 * must outlive the buffer, which still uses it while being destroyed.
 */
#include "VekCrypto/EncryptedOutputStreamWrapper.h"

#include "VekCrypto/SecureRandom.h"
#include "VekCrypto/internal/StreamCipher.h"

#include <openssl/crypto.h>
#include <streambuf>
#include <vector>

namespace vek {

class EncryptedOutputStreamWrapper::Buffer : public std::streambuf
{
public:
    Buffer(std::ostream& io_sink, const EncryptionKey& i_key, const EncryptionNonce& i_nonce)
        : m_sink(io_sink), m_cipher(i_key, i_nonce, true), m_plain(internal::ChunkSize),
          m_sealed(internal::ChunkSize + internal::TagSize)
    {
        m_sink.write(reinterpret_cast<const char*>(i_nonce.data()), static_cast<std::streamsize>(i_nonce.size()));
        setp(m_plain.data(), m_plain.data() + m_plain.size());
    }

    ~Buffer() override
    {
        // An exception must not leave a destructor, so a caller who needs the outcome calls
        // close() first.
        try {
            Finish();
        } catch (...) {
        }
        OPENSSL_cleanse(m_plain.data(), m_plain.size());
    }

    bool Finish()
    {
        if (!m_finished) {
            // Set before sealing, so that the destructor does not seal the same chunk again if
            // Seal() throws.
            m_finished = true;
            Seal(true);
            // Without a put area each later put reaches overflow(), which refuses it.
            setp(nullptr, nullptr);
            m_sink.flush();
        }
        return m_sink.good();
    }

protected:
    int_type overflow(int_type i_character) override
    {
        // A full chunk waits for the next byte: 65536 bytes give just a last chunk, 65537 a full
        // one and a last one of 1 byte.
        if (m_finished || !Seal(false)) {
            return traits_type::eof();
        }
        if (!traits_type::eq_int_type(i_character, traits_type::eof())) {
            *pptr() = traits_type::to_char_type(i_character);
            pbump(1);
        }
        return traits_type::not_eof(i_character);
    }

    // Chunks other than the last must be full, so synchronising only flushes the sink.
    int sync() override { return m_sink.flush() ? 0 : -1; }

private:
    bool Seal(bool i_last)
    {
        const std::size_t size = static_cast<std::size_t>(pptr() - pbase());
        m_cipher.SealChunk(reinterpret_cast<const unsigned char*>(m_plain.data()), size, i_last, m_sealed.data());
        // Resets the put pointer, so the size has to be taken before it.
        setp(m_plain.data(), m_plain.data() + m_plain.size());
        return static_cast<bool>(m_sink.write(reinterpret_cast<const char*>(m_sealed.data()),
                                              static_cast<std::streamsize>(size + internal::TagSize)));
    }

    std::ostream& m_sink;
    internal::StreamCipher m_cipher;
    std::vector<char> m_plain;
    std::vector<unsigned char> m_sealed;
    bool m_finished = false;
};

namespace {

EncryptionNonce FreshNonce()
{
    EncryptionNonce nonce{};
    FillWithSecureRandomData(nonce.data(), nonce.size());
    return nonce;
}

} // namespace

EncryptedOutputStreamWrapper::EncryptedOutputStreamWrapper(std::ostream& io_sink, const EncryptionKey& i_key)
    : EncryptedOutputStreamWrapper(io_sink, i_key, FreshNonce())
{
}

EncryptedOutputStreamWrapper::EncryptedOutputStreamWrapper(std::ostream& io_sink, const EncryptionKey& i_key,
                                                           const EncryptionNonce& i_nonce)
    : std::ostream(nullptr), m_buffer(std::make_unique<Buffer>(io_sink, i_key, i_nonce))
{
    // The base is built before m_buffer and starts bad with a null buffer; rdbuf() clears that
    // state, so the sink is checked afterwards.
    rdbuf(m_buffer.get());
    if (!io_sink.good()) {
        setstate(badbit);
    }
}

EncryptedOutputStreamWrapper::~EncryptedOutputStreamWrapper() = default;

bool EncryptedOutputStreamWrapper::close()
{
    if (!m_buffer->Finish()) {
        setstate(badbit);
        return false;
    }
    return good();
}

} // namespace vek

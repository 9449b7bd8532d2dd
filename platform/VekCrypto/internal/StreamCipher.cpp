/*
 * Seals and opens the chunks of one stream with AES-256-GCM on a single OpenSSL context. The
 * constructor sets the key once; each chunk then sets its own nonce, which ChunkNonce() derives
 * from the stream's nonce, the chunk counter and the last flag. Sealing and opening must therefore
 * go through the chunks in the same order from the first, and the counter advances only after a
 * success.
 */
#include "VekCrypto/internal/StreamCipher.h"

#include <openssl/evp.h>
#include <stdexcept>

namespace vek::internal {
namespace {

EVP_CIPHER_CTX* Context(void* ip_context)
{
    return static_cast<EVP_CIPHER_CTX*>(ip_context);
}

} // namespace

StreamCipher::StreamCipher(const EncryptionKey& i_key, const EncryptionNonce& i_nonce, bool i_encrypt)
    : m_context(EVP_CIPHER_CTX_new()), m_nonce(i_nonce)
{
    // Sets cipher and key only; later calls pass null for both to keep them and supply just the
    // nonce.
    const int initialised =
        m_context == nullptr
            ? 0
            : (i_encrypt ? EVP_EncryptInit_ex(Context(m_context), EVP_aes_256_gcm(), nullptr, i_key.data(), nullptr)
                         : EVP_DecryptInit_ex(Context(m_context), EVP_aes_256_gcm(), nullptr, i_key.data(), nullptr));
    if (initialised != 1) {
        EVP_CIPHER_CTX_free(Context(m_context));
        throw std::runtime_error("Cipher initialisation failed");
    }
}

StreamCipher::~StreamCipher()
{
    EVP_CIPHER_CTX_free(Context(m_context));
}

void StreamCipher::ChunkNonce(bool i_last, unsigned char* op_nonce) const
{
    // The counter has four bytes in the nonce; a larger one would wrap and repeat a nonce under
    // the same key.
    if (m_counter > 0xffffffffu) {
        throw std::runtime_error("Encrypted stream too long");
    }
    for (std::size_t i = 0; i < m_nonce.size(); ++i) {
        op_nonce[i] = m_nonce[i];
    }
    // Counter 258 (0x0102) changes byte 9 by 1 and byte 10 by 2.
    op_nonce[7] ^= static_cast<unsigned char>(m_counter >> 24);
    op_nonce[8] ^= static_cast<unsigned char>(m_counter >> 16);
    op_nonce[9] ^= static_cast<unsigned char>(m_counter >> 8);
    op_nonce[10] ^= static_cast<unsigned char>(m_counter);
    op_nonce[11] ^= i_last ? 1 : 0;
}

void StreamCipher::SealChunk(const unsigned char* ip_plain, std::size_t i_size, bool i_last, unsigned char* op_output)
{
    unsigned char nonce[12];
    ChunkNonce(i_last, nonce);
    int length = 0;
    int finalLength = 0;
    // The tag exists only after the final call. GCM cipher text is as long as the plain text, so
    // the tag goes at op_output + i_size.
    if (EVP_EncryptInit_ex(Context(m_context), nullptr, nullptr, nullptr, nonce) != 1 ||
        EVP_EncryptUpdate(Context(m_context), op_output, &length, ip_plain, static_cast<int>(i_size)) != 1 ||
        EVP_EncryptFinal_ex(Context(m_context), op_output + length, &finalLength) != 1 ||
        EVP_CIPHER_CTX_ctrl(Context(m_context), EVP_CTRL_GCM_GET_TAG, static_cast<int>(TagSize), op_output + i_size) !=
            1) {
        throw std::runtime_error("Encryption failed");
    }
    ++m_counter;
}

// Plain bytes are written to op_plain before the tag is checked, so the caller must not use them
// when the result is false.
bool StreamCipher::OpenChunk(const unsigned char* ip_sealed, std::size_t i_size, bool i_last, unsigned char* op_plain)
{
    // Also keeps the subtraction for plainSize from wrapping around.
    if (i_size < TagSize) {
        return false;
    }
    unsigned char nonce[12];
    ChunkNonce(i_last, nonce);
    const std::size_t plainSize = i_size - TagSize;
    unsigned char tag[TagSize];
    for (std::size_t i = 0; i < TagSize; ++i) {
        tag[i] = ip_sealed[plainSize + i];
    }
    int length = 0;
    int finalLength = 0;
    if (EVP_DecryptInit_ex(Context(m_context), nullptr, nullptr, nullptr, nonce) != 1 ||
        EVP_DecryptUpdate(Context(m_context), op_plain, &length, ip_sealed, static_cast<int>(plainSize)) != 1 ||
        EVP_CIPHER_CTX_ctrl(Context(m_context), EVP_CTRL_GCM_SET_TAG, static_cast<int>(TagSize), tag) != 1) {
        throw std::runtime_error("Decryption failed");
    }
    if (EVP_DecryptFinal_ex(Context(m_context), op_plain + length, &finalLength) != 1) {
        return false;
    }
    ++m_counter;
    return true;
}

} // namespace vek::internal

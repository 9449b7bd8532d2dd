#pragma once

#include "VekCrypto/EncryptionKey.h"

#include <cstddef>
#include <cstdint>

namespace vek::internal {

// Layout of an encrypted stream: the 12-byte nonce, then chunks of AES-256-GCM cipher text, each followed by
// its 16-byte tag. Every chunk but the last holds exactly ChunkSize plain bytes; the last holds the rest
// (none only for empty data). Chunk i is sealed under the nonce with the big-endian i xor-ed into bytes 7..10
// and 1 xor-ed into byte 11 for the last chunk, so chunks cannot be reordered, dropped or cut off without
// the tag check failing. Each chunk is checked before any of its plain bytes is handed out.
constexpr std::size_t ChunkSize = 65536;
constexpr std::size_t TagSize = 16;

// One AES-256-GCM context bound to a key.
class StreamCipher
{
public:
    StreamCipher(const EncryptionKey& i_key, const EncryptionNonce& i_nonce, bool i_encrypt);
    ~StreamCipher();
    StreamCipher(const StreamCipher&) = delete;
    StreamCipher& operator=(const StreamCipher&) = delete;

    // Seals i_size plain bytes into op_output (i_size + TagSize bytes).
    void SealChunk(const unsigned char* ip_plain, std::size_t i_size, bool i_last, unsigned char* op_output);
    // Opens a sealed chunk of i_size bytes (at least TagSize) into op_plain; false when the tag does not match.
    bool OpenChunk(const unsigned char* ip_sealed, std::size_t i_size, bool i_last, unsigned char* op_plain);

private:
    void ChunkNonce(bool i_last, unsigned char* op_nonce) const;

    void* m_context;
    EncryptionNonce m_nonce;
    std::uint64_t m_counter = 0;
};

} // namespace vek::internal

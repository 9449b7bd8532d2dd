/*
 * Checks the encrypting and decrypting streams against each other through string streams, and the
 * secure random source on its own. Encrypt() and Decrypt() carry a whole text through one stream
 * each, and the tests compare the result or alter the encrypted bytes in between. The altered
 * positions are worked out from the stream layout: a 12-byte nonce, then chunks that each end in a
 * 16-byte tag.
 */
#include "VekCrypto/EncryptedInputStreamWrapper.h"
#include "VekCrypto/EncryptedOutputStreamWrapper.h"
#include "VekCrypto/SecureRandom.h"

#include <gtest/gtest.h>

#include <random>
#include <sstream>
#include <stdexcept>

namespace {

// Has to equal internal::ChunkSize, since the expected sizes and the cut positions are calculated
// from it.
constexpr std::size_t Chunk = 65536;

// Gives consecutive byte values, so MakeKey(4) holds 4 to 35 and differs from MakeKey(5) at each
// position.
vek::EncryptionKey MakeKey(unsigned char i_first)
{
    vek::EncryptionKey key{};
    for (std::size_t i = 0; i < key.size(); ++i) {
        key[i] = static_cast<unsigned char>(i_first + i);
    }
    return key;
}

// Seeded with the size, so a given length yields the same bytes on every run and a failure can be
// repeated.
std::string Noise(std::size_t i_size)
{
    std::mt19937 random(static_cast<unsigned>(i_size));
    std::string bytes(i_size, '\0');
    for (char& byte : bytes) {
        byte = static_cast<char>(random() & 0xff);
    }
    return bytes;
}

std::string Encrypt(const std::string& i_plain, const vek::EncryptionKey& i_key)
{
    std::ostringstream sink;
    {
        // The inner scope destroys the stream before the sink is read, because the destructor
        // seals the last chunk.
        vek::EncryptedOutputStreamWrapper stream(sink, i_key);
        stream.write(i_plain.data(), static_cast<std::streamsize>(i_plain.size()));
    }
    return sink.str();
}

// Reads the whole plain text in pieces, as callers do; throws what the decrypting stream throws.
std::string Decrypt(const std::string& i_encrypted, const vek::EncryptionKey& i_key, bool* op_closed = nullptr)
{
    std::istringstream source(i_encrypted);
    vek::EncryptedInputStreamWrapper stream(source, i_key);
    std::string plain;
    char piece[1024];
    // A short read fails the stream but still delivers bytes, so gcount() keeps the tail: 1025
    // bytes arrive as 1024 and then 1.
    while (stream.read(piece, sizeof piece) || stream.gcount() > 0) {
        plain.append(piece, static_cast<std::size_t>(stream.gcount()));
    }
    if (op_closed) {
        *op_closed = stream.close();
    }
    return plain;
}

} // namespace

TEST(EncryptedStreams, RoundTripAcrossChunkBoundaries)
{
    const auto key = MakeKey(1);
    for (std::size_t size : {std::size_t(0), std::size_t(1), std::size_t(1023), Chunk - 1, Chunk, Chunk + 1, 3 * Chunk,
                             std::size_t(200000)}) {
        const std::string plain = Noise(size);
        const std::string encrypted = Encrypt(plain, key);
        // Rounds up: 65537 bytes need (65537 + 65535) / 65536 = 2 chunks. Empty data still has
        // one, the sealed last chunk.
        const std::size_t chunks = size == 0 ? 1 : (size + Chunk - 1) / Chunk;
        // One plain byte, for example, becomes 12 + 1 + 16 = 29 bytes.
        EXPECT_EQ(12 + size + 16 * chunks, encrypted.size()) << size;
        bool closed = false;
        EXPECT_EQ(plain, Decrypt(encrypted, key, &closed)) << size;
        EXPECT_TRUE(closed) << size;
        // The plain text must not show through. Short data is left out, as a single byte could
        // turn up in the output by chance.
        EXPECT_EQ(std::string::npos, plain.size() > 64 ? encrypted.find(plain.substr(0, 64)) : std::string::npos);
    }
}

TEST(EncryptedStreams, FreshNonceMakesEveryEncryptionDifferent)
{
    const auto key = MakeKey(2);
    EXPECT_NE(Encrypt("same data", key), Encrypt("same data", key));
    vek::EncryptionNonce nonce{};
    std::ostringstream first;
    std::ostringstream second;
    {
        vek::EncryptedOutputStreamWrapper a(first, key, nonce);
        vek::EncryptedOutputStreamWrapper b(second, key, nonce);
        a << "same data";
        b << "same data";
    }
    EXPECT_EQ(first.str(), second.str()) << "a given nonce makes the output reproducible";
}

TEST(EncryptedStreams, CloseCompletesTheOutputOnce)
{
    const auto key = MakeKey(3);
    std::ostringstream sink;
    vek::EncryptedOutputStreamWrapper stream(sink, key);
    stream << "closed early";
    EXPECT_TRUE(stream.close());
    // Taken before the late write, so that decrypting it proves close() alone completed the
    // output.
    const std::string complete = sink.str();
    stream << "more";
    EXPECT_TRUE(stream.bad()) << "nothing is written after close";
    EXPECT_EQ("closed early", Decrypt(complete, key));
}

TEST(EncryptedStreams, WrongKeyDamageAndTruncationThrowRuntimeError)
{
    const auto key = MakeKey(4);
    // Two full chunks and a last one of 500 bytes, 131632 bytes once encrypted.
    const std::string plain = Noise(2 * Chunk + 500);
    const std::string encrypted = Encrypt(plain, key);

    EXPECT_THROW(Decrypt(encrypted, MakeKey(5)), std::runtime_error);

    const std::size_t sealedChunk = Chunk + 16;
    // Cut inside the nonce, inside a tag, exactly at a chunk boundary (a whole chunk dropped) and one byte short.
    for (std::size_t cut : {std::size_t(0), std::size_t(11), std::size_t(12), 12 + sealedChunk - 1, 12 + sealedChunk,
                            12 + 2 * sealedChunk, encrypted.size() - 1}) {
        EXPECT_THROW(Decrypt(encrypted.substr(0, cut), key), std::runtime_error) << "cut at " << cut;
    }
    // These fall in the nonce, the first chunk's cipher text, the second chunk's cipher text and
    // the final tag.
    for (std::size_t position : {std::size_t(0), std::size_t(20), 12 + sealedChunk + 5, encrypted.size() - 1}) {
        std::string flipped = encrypted;
        flipped[position] ^= 0x01;
        EXPECT_THROW(Decrypt(flipped, key), std::runtime_error) << "flip at " << position;
    }
    std::string swapped = encrypted;
    // Both chunks are full and equally long, so the layout stays valid and only the counter in
    // their nonces tells them apart.
    std::swap_ranges(swapped.begin() + 12, swapped.begin() + 12 + sealedChunk, swapped.begin() + 12 + sealedChunk);
    EXPECT_THROW(Decrypt(swapped, key), std::runtime_error) << "reordered chunks";
    EXPECT_THROW(Decrypt(encrypted + "x", key), std::runtime_error) << "trailing garbage";
}

TEST(EncryptedStreams, CloseReportsUnreadOrDamagedData)
{
    const auto key = MakeKey(6);
    const std::string encrypted = Encrypt("twelve bytes", key);
    {
        std::istringstream source(encrypted);
        vek::EncryptedInputStreamWrapper stream(source, key);
        char first[4];
        // Takes 4 of the 12 plain bytes, which leaves 8.
        stream.read(first, 4);
        EXPECT_FALSE(stream.close()) << "plain bytes are left unread";
    }
    {
        std::istringstream source(encrypted);
        vek::EncryptedInputStreamWrapper stream(source, MakeKey(7));
        // Nothing was read before, so close() itself has to find the mismatch, and report it
        // without throwing.
        EXPECT_FALSE(stream.close()) << "another key";
    }
    std::string damaged = encrypted;
    // The last byte belongs to the tag, so the cipher text itself is unchanged.
    damaged.back() ^= 0x40;
    std::istringstream source(damaged);
    vek::EncryptedInputStreamWrapper stream(source, key);
    EXPECT_FALSE(stream.close());
}

TEST(SecureRandom, FillsBytes)
{
    std::array<unsigned char, 64> first{};
    std::array<unsigned char, 64> second{};
    vek::FillWithSecureRandomData(first.data(), first.size());
    vek::FillWithSecureRandomData(second.data(), second.size());
    // Two 64-byte random fills coincide with a chance of 1 in 2^512, so this does not fail by
    // accident.
    EXPECT_NE(first, second);
    // Passes by not throwing: null is allowed when the count is zero.
    vek::FillWithSecureRandomData(nullptr, 0);
}

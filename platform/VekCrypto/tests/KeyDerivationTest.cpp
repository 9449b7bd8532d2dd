/*
 * Checks the key derivation against known results, compared as hexadecimal text, and checks that
 * an iteration count of zero is refused.
 */
#include "VekCrypto/KeyDerivation.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <stdexcept>
#include <string>

namespace {

std::string hexOf(const unsigned char* bytes, std::size_t count)
{
    std::string text;
    // Room for two digits and the terminating zero that snprintf writes.
    char digits[3];
    for (std::size_t i = 0; i < count; ++i) {
        std::snprintf(digits, sizeof digits, "%02x", bytes[i]);
        text += digits;
    }
    return text;
}

// The published PBKDF2-HMAC-SHA1 vectors; a longer key begins with the shorter one.
TEST(KeyDerivation, GivesThePublishedVectors)
{
    const struct
    {
        const char* passphrase;
        const char* salt;
        unsigned iterations;
        const char* first20;
    } cases[] = {
        {"password", "salt", 1, "0c0420aeb2698345cf5eac70bf2d83c965ad8ee6"},
        {"password", "salt", 2, "ea600e44311f192490414fa62d3027f05da0c066"},
        {"password", "salt", 4096, "4b26e5f19ecd8cad1b1bff6b7839d8b12183b633"},
    };
    for (const auto& c : cases) {
        // Names the iteration count in a failure message, which tells the cases apart.
        SCOPED_TRACE(c.iterations);
        const vek::EncryptionKey key = vek::DeriveKeyPbkdf2HmacSha1(c.passphrase, std::strlen(c.passphrase),
                                                                    reinterpret_cast<const unsigned char*>(c.salt),
                                                                    std::strlen(c.salt), c.iterations);
        // PBKDF2 builds the key from 20-byte HMAC-SHA1 blocks, so the 32 bytes are one whole block
        // and 12 bytes of a second; the vectors cover the first.
        EXPECT_EQ(c.first20, hexOf(key.data(), 20));
    }
}

TEST(KeyDerivation, ZeroIterationsAreRefused)
{
    const unsigned char salt[16] = {};
    // The count is checked before any derivation, so the passphrase and salt do not matter here.
    EXPECT_THROW(vek::DeriveKeyPbkdf2HmacSha1("x", 1, salt, sizeof salt, 0), std::invalid_argument);
}

} // namespace

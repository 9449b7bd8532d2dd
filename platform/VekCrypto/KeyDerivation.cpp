/*
 * Derives a key through OpenSSL's PBKDF2 after checking that the iteration count and both sizes
 * fit the int parameters it takes.
 */
#include "VekCrypto/KeyDerivation.h"

#include <openssl/evp.h>

#include <climits>
#include <stdexcept>

namespace vek {

EncryptionKey DeriveKeyPbkdf2HmacSha1(const void* ip_passphrase, std::size_t i_passphraseSize,
                                      const unsigned char* ip_salt, std::size_t i_saltSize, unsigned i_iterations)
{
    if (i_iterations == 0 || i_iterations > INT_MAX) {
        throw std::invalid_argument("i_iterations must be between 1 and INT_MAX");
    }
    // The casts to int below would turn larger sizes into other values.
    if (i_passphraseSize > INT_MAX || i_saltSize > INT_MAX) {
        throw std::invalid_argument("passphrase or salt too long");
    }
    EncryptionKey key{};
    if (PKCS5_PBKDF2_HMAC_SHA1(static_cast<const char*>(ip_passphrase), static_cast<int>(i_passphraseSize), ip_salt,
                               static_cast<int>(i_saltSize), static_cast<int>(i_iterations),
                               static_cast<int>(key.size()), key.data()) != 1) {
        // Thrown instead of returning, so a caller cannot go on with the zero-filled key.
        throw std::runtime_error("Key derivation failed");
    }
    return key;
}

} // namespace vek

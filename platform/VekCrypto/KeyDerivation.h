#pragma once

#include "VekCrypto/EncryptionKey.h"
#include "VekCryptoExport.h"

#include <cstddef>

namespace vek {

// PBKDF2 with HMAC-SHA1 over the passphrase and the salt, i_iterations rounds, giving a 256-bit key. Slow on purpose:
// tens of milliseconds at the iteration counts used for stored files. Throws std::invalid_argument for a zero
// iteration count and std::runtime_error when the derivation fails. Any thread.
VEKCRYPTO_EXPORT EncryptionKey DeriveKeyPbkdf2HmacSha1(const void* ip_passphrase, std::size_t i_passphraseSize,
                                                       const unsigned char* ip_salt, std::size_t i_saltSize,
                                                       unsigned i_iterations);

} // namespace vek

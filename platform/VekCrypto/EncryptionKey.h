#pragma once

#include <array>

namespace vek {

// A 256-bit key of the encrypting and decrypting streams.
using EncryptionKey = std::array<unsigned char, 32>;

// The 96-bit nonce that starts every encrypted stream; a key must never see the same nonce twice.
using EncryptionNonce = std::array<unsigned char, 12>;

} // namespace vek

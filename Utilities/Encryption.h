#pragma once

#include "UtilitiesExport.h"

#include <QByteArray>

#include <array>

namespace Utilities {

// Encryption of small data kept on disk or in settings (the orders cache, a remembered user name), framed only by
// the authenticated encrypting streams of the crypto library: the result is exactly what the stream writes.
//
// An empty result stands for failure; empty data is never encrypted. Threads: any thread, no shared state.
class UTILITIES_EXPORT Encryption
{
public:
    using Key = std::array<unsigned char, 32>;

    Encryption() = delete;

    // A fresh random nonce for every call, so two encryptions of the same data differ.
    static QByteArray encrypt(const QByteArray& data, const Key& key);
    // Empty unless the whole data was authenticated with the key and read to its very end.
    static QByteArray decrypt(const QByteArray& data, const Key& key);

    // count bytes from the operating system's secure random source; empty for a count of 0 or less, or when the
    // source fails.
    static QByteArray generateSecureRandomData(int count);

    // The key that a 32-bit seed stands for: byte i is the low byte of the i-th output of an MT19937 generator
    // seeded with the seed. Stored data depends on these exact bytes, so the derivation never changes. It is
    // obfuscation, not secrecy: a 32-bit seed can be searched in seconds. No new secret may use it; new keys come
    // from generateSecureRandomData.
    static Key generateRandomKey(unsigned int seed);
};

} // namespace Utilities

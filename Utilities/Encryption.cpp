/*
 * Encrypts and decrypts byte arrays in memory by passing them through the crypto library's stream
 * wrappers over string streams, and makes secure random bytes and seed-derived keys. A
 * std::runtime_error from the library becomes an empty result. Decryption is given just the data
 * and the key, so the nonce has to travel within the encrypted data.
 */
#include "Utilities/Encryption.h"

#include "VekCrypto/EncryptedInputStreamWrapper.h"
#include "VekCrypto/EncryptedOutputStreamWrapper.h"
#include "VekCrypto/SecureRandom.h"

#include <random>
#include <sstream>
#include <stdexcept>
#include <string>

namespace Utilities {

namespace {

constexpr int ReadChunkSize = 1024;

} // namespace

QByteArray Encryption::encrypt(const QByteArray& data, const Key& key)
{
    if (data.isEmpty())
        return QByteArray();
    try {
        vek::EncryptionNonce nonce{};
        vek::FillWithSecureRandomData(nonce.data(), nonce.size());
        std::ostringstream sink;
        vek::EncryptedOutputStreamWrapper encrypting(sink, key, nonce);
        encrypting.write(data.constData(), data.size());
        // Closing finishes the encrypted stream, so it must come before the sink is read; if
        // either failed, the incomplete output is dropped.
        if (!encrypting.close() || !sink)
            return QByteArray();
        const std::string encrypted = sink.str();
        return QByteArray(encrypted.data(), static_cast<int>(encrypted.size()));
    } catch (const std::runtime_error&) {
        return QByteArray();
    }
}

QByteArray Encryption::decrypt(const QByteArray& data, const Key& key)
{
    if (data.isEmpty())
        return QByteArray();
    QByteArray result;
    try {
        std::istringstream source(std::string(data.constData(), static_cast<std::size_t>(data.size())));
        vek::EncryptedInputStreamWrapper decrypting(source, key);
        result.reserve(data.size());
        char chunk[ReadChunkSize];
        while (decrypting) {
            decrypting.read(chunk, ReadChunkSize);
            // Appends the count actually read, not the chunk size: 2500 bytes of plain text arrive
            // as 1024, 1024 and 452.
            result.append(chunk, static_cast<int>(decrypting.gcount()));
        }
        // A stream that stopped early, or whose end was not authenticated, yields nothing: a partial plain text
        // must not pass for the whole.
        if (!decrypting.close())
            return QByteArray();
    } catch (const std::runtime_error&) {
        return QByteArray();
    }
    return result;
}

QByteArray Encryption::generateSecureRandomData(int count)
{
    // Also keeps a negative count from turning into a huge size in the cast below.
    if (count <= 0)
        return QByteArray();
    QByteArray bytes(count, '\0');
    try {
        vek::FillWithSecureRandomData(reinterpret_cast<unsigned char*>(bytes.data()), static_cast<std::size_t>(count));
    } catch (const std::runtime_error&) {
        return QByteArray();
    }
    return bytes;
}

Encryption::Key Encryption::generateRandomKey(unsigned int seed)
{
    std::mt19937 generator(static_cast<std::mt19937::result_type>(seed));
    Key key{};
    // The mask keeps the low byte of each output: 0x12345678 gives 0x78.
    for (unsigned char& byte : key)
        byte = static_cast<unsigned char>(generator() & 0xffu);
    return key;
}

} // namespace Utilities

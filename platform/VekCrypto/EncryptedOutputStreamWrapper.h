#pragma once

#include "VekCrypto/EncryptionKey.h"
#include "VekCryptoExport.h"

#include <memory>
#include <ostream>

namespace vek {

// An output stream that writes the authenticated encryption of what it is given into a sink stream: the
// nonce first, then sealed chunks. The output is complete after close() or destruction; a failure to write
// into the sink leaves the sink failed and this stream bad.
// Threads: used by one thread at a time, together with the sink.
class VEKCRYPTO_EXPORT EncryptedOutputStreamWrapper : public std::ostream
{
public:
    // A fresh nonce from the secure random source.
    EncryptedOutputStreamWrapper(std::ostream& io_sink, const EncryptionKey& i_key);
    EncryptedOutputStreamWrapper(std::ostream& io_sink, const EncryptionKey& i_key, const EncryptionNonce& i_nonce);
    ~EncryptedOutputStreamWrapper() override;

    EncryptedOutputStreamWrapper(const EncryptedOutputStreamWrapper&) = delete;
    EncryptedOutputStreamWrapper& operator=(const EncryptedOutputStreamWrapper&) = delete;

    // Completes the encrypted output; true when all of it reached the sink. Nothing can be written after it.
    bool close();

private:
    class Buffer;
    std::unique_ptr<Buffer> m_buffer;
};

} // namespace vek

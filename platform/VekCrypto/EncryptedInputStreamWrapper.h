#pragma once

#include "VekCrypto/EncryptionKey.h"
#include "VekCryptoExport.h"

#include <istream>
#include <memory>

namespace vek {

// An input stream that yields the plain bytes of what EncryptedOutputStreamWrapper wrote with the same key,
// ending exactly after the last plain byte. Every chunk is authenticated before its bytes are handed out;
// data written with another key, damaged, reordered or cut short makes reading throw std::runtime_error
// (the stream's exception mask includes the bad bit), so no forged or partial plain text reads as complete.
// Threads: used by one thread at a time, together with the source.
class VEKCRYPTO_EXPORT EncryptedInputStreamWrapper : public std::istream
{
public:
    EncryptedInputStreamWrapper(std::istream& io_source, const EncryptionKey& i_key);
    ~EncryptedInputStreamWrapper() override;

    EncryptedInputStreamWrapper(const EncryptedInputStreamWrapper&) = delete;
    EncryptedInputStreamWrapper& operator=(const EncryptedInputStreamWrapper&) = delete;

    // True only when every plain byte has been read and the whole data was found intact; never throws.
    bool close();

private:
    class Buffer;
    std::unique_ptr<Buffer> m_buffer;
};

} // namespace vek

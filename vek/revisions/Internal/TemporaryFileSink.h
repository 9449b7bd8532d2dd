#pragma once

#include "VekCrypto/EncryptedOutputStreamWrapper.h"
#include "VekCrypto/EncryptionKey.h"
#include "VekUtility/ExclusiveFileOutputStream.h"
#include "VekUtility/Optional.h"

#include <memory>
#include <ostream>
#include <string>

namespace vek::internal {

// A newly created file that takes a fragment's content, encrypted when a key is given. The file is created
// exclusively, by the sink or by the caller's FileLock whose descriptor the sink writes through; when that fails
// the sink is not open and writes nothing.
class TemporaryFileSink : public std::ostream
{
public:
    TemporaryFileSink(const std::string& i_path, const vek::optional<EncryptionKey>& i_key);
    TemporaryFileSink(int i_descriptor, const vek::optional<EncryptionKey>& i_key);
    ~TemporaryFileSink() override;

    bool IsOpen() const { return m_file.is_open() || m_finished; }

    // Completes the encryption and closes the file; true when every byte reached the file.
    bool Finish();

private:
    void Open(const vek::optional<EncryptionKey>& i_key);

    ExclusiveFileOutputStream m_file;
    std::unique_ptr<EncryptedOutputStreamWrapper> m_encrypted;
    bool m_finished = false;
    bool m_finishedWell = false;
};

} // namespace vek::internal

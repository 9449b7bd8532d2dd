/*
 * Routes a stream's bytes into a new file, through an encrypting wrapper when there is a key, and
 * closes both layers once, at the latest on destruction.
 */
#include "vek/revisions/Internal/TemporaryFileSink.h"

namespace vek::internal {

TemporaryFileSink::TemporaryFileSink(const std::string& i_path, const vek::optional<EncryptionKey>& i_key)
    : std::ostream(nullptr), m_file(i_path)
{
    Open(i_key);
}

TemporaryFileSink::TemporaryFileSink(int i_descriptor, const vek::optional<EncryptionKey>& i_key)
    : std::ostream(nullptr), m_file(i_descriptor)
{
    Open(i_key);
}

void TemporaryFileSink::Open(const vek::optional<EncryptionKey>& i_key)
{
    if (!m_file.good()) {
        setstate(badbit);
        return;
    }
    if (i_key) {
        m_encrypted = std::make_unique<EncryptedOutputStreamWrapper>(m_file, *i_key);
    }
    // Setting a buffer also clears the badbit that constructing the stream with nullptr had set.
    rdbuf(m_encrypted ? m_encrypted->rdbuf() : m_file.rdbuf());
}

TemporaryFileSink::~TemporaryFileSink()
{
    try {
        Finish();
    } catch (...) {
    }
}

bool TemporaryFileSink::Finish()
{
    if (m_finished) {
        return m_finishedWell;
    }
    m_finished = true;
    if (!m_file.is_open()) {
        return false;
    }
    bool good = flush().good();
    if (m_encrypted) {
        // close() stands first so that it runs even after a failed flush; the wrapper must end
        // before the file closes under it.
        good = m_encrypted->close() && good;
    }
    good = m_file.close() && good;
    m_finishedWell = good;
    return good;
}

} // namespace vek::internal

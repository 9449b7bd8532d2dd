/*
 * Turns keys into the hexadecimal text the cipher takes, in fixed buffers without a terminator, so
 * data() must be used with size().
 */
#include "vek/revisions/Internal/SQLite3Cipher.h"

#include <string.h>

namespace vek::internal {

namespace {

void WriteHex(const EncryptionKey& i_key, char* op_text)
{
    static const char digits[] = "0123456789abcdef";
    for (std::size_t i = 0; i < i_key.size(); ++i) {
        // High half first: byte 0xa7 becomes 'a', then '7'.
        op_text[2 * i] = digits[i_key[i] >> 4];
        op_text[2 * i + 1] = digits[i_key[i] & 0x0f];
    }
}

} // namespace

CipherPassphrase::CipherPassphrase(const EncryptionKey& i_key)
{
    WriteHex(i_key, m_text);
}

CipherPassphrase::~CipherPassphrase()
{
    // Unlike a plain memset on a dying buffer, this call is not optimised away.
    explicit_bzero(m_text, sizeof m_text);
}

CipherRawKey::CipherRawKey(const EncryptionKey& i_pageKey)
{
    m_text[0] = 'x';
    m_text[1] = '\'';
    WriteHex(i_pageKey, m_text + 2);
    m_text[sizeof m_text - 1] = '\'';
}

CipherRawKey::~CipherRawKey()
{
    explicit_bzero(m_text, sizeof m_text);
}

} // namespace vek::internal

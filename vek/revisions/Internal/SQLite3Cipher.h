#pragma once

#include "VekCrypto/EncryptionKey.h"
#include "VekRevisionsExport.h"

#include <cstddef>

// How the store keys the database library's cipher: the store key as a passphrase that the library derives a page
// key from, or such a page key given raw, which the library takes as it is.
namespace vek::internal {

// The iterations of the library's key derivation that the store sets (PRAGMA kdf_iter), and that a page key derived
// outside the library must use as well.
constexpr unsigned CipherKeyDerivationIterations = 64000;

// The passphrase of a store key: its 32 bytes as 64 lower-case hexadecimal digits. Wiped when it goes.
class VEKREVISIONS_EXPORT CipherPassphrase
{
public:
    explicit CipherPassphrase(const EncryptionKey& i_key);
    ~CipherPassphrase();
    CipherPassphrase(const CipherPassphrase&) = delete;
    CipherPassphrase& operator=(const CipherPassphrase&) = delete;

    const char* data() const { return m_text; }
    std::size_t size() const { return sizeof m_text; }

private:
    char m_text[64];
};

// A page key as the library takes it raw: x'<64 hexadecimal digits>'. Wiped when it goes.
class VEKREVISIONS_EXPORT CipherRawKey
{
public:
    explicit CipherRawKey(const EncryptionKey& i_pageKey);
    ~CipherRawKey();
    CipherRawKey(const CipherRawKey&) = delete;
    CipherRawKey& operator=(const CipherRawKey&) = delete;

    const char* data() const { return m_text; }
    std::size_t size() const { return sizeof m_text; }

private:
    char m_text[67];
};

} // namespace vek::internal

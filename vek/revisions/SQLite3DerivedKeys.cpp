#include "vek/revisions/SQLite3DerivedKeys.h"

#include "vek/revisions/Internal/SQLite3Cipher.h"

#include "VekCrypto/KeyDerivation.h"
#include "VekUtility/OpenedFile.h"

#include <atomic>
#include <cerrno>
#include <string.h>

#include <unistd.h>

namespace vek {

namespace {

std::atomic<std::uint64_t> derivations{0};

} // namespace

SQLite3DerivedKeys::~SQLite3DerivedKeys()
{
    if (!m_entries.empty()) {
        explicit_bzero(m_entries.data(), m_entries.size() * sizeof(Entry));
    }
}

vek::optional<SQLite3DerivedKeys::Salt> SQLite3DerivedKeys::ReadSalt(int i_descriptor)
{
    Salt salt{};
    ssize_t count = 0;
    do {
        count = ::pread(i_descriptor, salt.data(), salt.size(), 0);
    } while (count < 0 && errno == EINTR);
    if (count != static_cast<ssize_t>(salt.size())) {
        return vek::nullopt;
    }
    return salt;
}

vek::optional<SQLite3DerivedKeys::Salt> SQLite3DerivedKeys::ReadSalt(const std::string& i_path)
{
    // A pipe put at the name since the library opened the file must not hold the reading up: it holds no salt.
    const OpenedFile file = OpenedFile::Open(i_path);
    return file.IsOpen() ? ReadSalt(file.GetDescriptor()) : vek::nullopt;
}

EncryptionKey SQLite3DerivedKeys::Get(const EncryptionKey& i_storeKey, const Salt& i_salt)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    for (const Entry& entry : m_entries) {
        if (entry.salt == i_salt && entry.storeKey == i_storeKey) {
            return entry.pageKey;
        }
    }
    // The library derives from the passphrase text, not from the key bytes.
    internal::CipherPassphrase passphrase(i_storeKey);
    const EncryptionKey pageKey = DeriveKeyPbkdf2HmacSha1(passphrase.data(), passphrase.size(), i_salt.data(),
                                                          i_salt.size(), internal::CipherKeyDerivationIterations);
    derivations.fetch_add(1, std::memory_order_relaxed);
    // Growing the vector moves the entries: the old storage is released without wiping, so room is made first.
    if (m_entries.size() == m_entries.capacity()) {
        std::vector<Entry> larger;
        larger.reserve(m_entries.empty() ? 2 : 2 * m_entries.size());
        larger.insert(larger.end(), m_entries.begin(), m_entries.end());
        if (!m_entries.empty()) {
            explicit_bzero(m_entries.data(), m_entries.size() * sizeof(Entry));
        }
        m_entries.swap(larger);
    }
    m_entries.push_back(Entry{i_storeKey, i_salt, pageKey});
    return pageKey;
}

std::uint64_t SQLite3DerivedKeys::GetDerivationCount()
{
    return derivations.load(std::memory_order_relaxed);
}

void SQLite3DerivedKeys::CountLibraryDerivation()
{
    derivations.fetch_add(1, std::memory_order_relaxed);
}

} // namespace vek

#pragma once

#include "VekCrypto/EncryptionKey.h"
#include "VekRevisionsExport.h"
#include "VekUtility/Optional.h"

#include <array>
#include <cstdint>
#include <mutex>
#include <string>
#include <vector>

namespace vek {

// The page keys of encrypted project stores, derived from the store key and a database file's salt (its first 16
// bytes) exactly as the database library derives them from its passphrase, once per salt: a derivation takes tens of
// milliseconds by design, and a program opens one file several times (reading it, the save's copy, the save's
// checks). A store given these keys opens each file with the key of that file's own salt, so it reads what the
// passphrase reads and nothing else: a file with another salt gets a derivation of its own. The keys are held in
// memory only, never written or logged, and wiped when the object goes.
//
// Threads: any thread.
class VEKREVISIONS_EXPORT SQLite3DerivedKeys
{
public:
    using Salt = std::array<unsigned char, 16>;

    SQLite3DerivedKeys() = default;
    ~SQLite3DerivedKeys();
    SQLite3DerivedKeys(const SQLite3DerivedKeys&) = delete;
    SQLite3DerivedKeys& operator=(const SQLite3DerivedKeys&) = delete;

    // The page key of the files with this salt under the store key, derived on the first request.
    EncryptionKey Get(const EncryptionKey& i_storeKey, const Salt& i_salt);

    // The salt of the database file open at the descriptor, read without moving its offset; nothing for a file too
    // short to hold one.
    static vek::optional<Salt> ReadSalt(int i_descriptor);
    // The salt of the database file at the path, opened without waiting on a pipe put at the name; nothing for
    // anything but a regular file, or for one too short to hold a salt.
    static vek::optional<Salt> ReadSalt(const std::string& i_path);

    // How many page keys this process has derived so far, here or in the database library from a passphrase: lets
    // tests and benchmarks see that a file was not derived again.
    static std::uint64_t GetDerivationCount();
    // Counts a derivation that the database library makes for a connection keyed with the passphrase.
    static void CountLibraryDerivation();

private:
    struct Entry
    {
        EncryptionKey storeKey;
        Salt salt;
        EncryptionKey pageKey;
    };

    std::mutex m_mutex;
    std::vector<Entry> m_entries;
};

} // namespace vek

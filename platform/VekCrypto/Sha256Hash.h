#pragma once

#include "VekCryptoExport.h"

#include <array>
#include <cstddef>
#include <functional>
#include <iosfwd>
#include <string>

namespace vek {

// A SHA-256 value. Its text is always 64 lower-case hexadecimal digits; the text constructor also accepts
// upper-case digits. The default value is all zero bytes.
class VEKCRYPTO_EXPORT Sha256Hash
{
public:
    using Bytes = std::array<unsigned char, 32>;

    Sha256Hash() = default;
    explicit Sha256Hash(const Bytes& i_bytes) : m_bytes(i_bytes) {}
    // Throws std::invalid_argument unless IsValidHashString(i_text).
    explicit Sha256Hash(const std::string& i_text);

    static bool IsValidHashString(const std::string& i_text);
    static Sha256Hash CalculateHash(const std::string& i_text);
    static Sha256Hash CalculateHash(const void* ip_data, std::size_t i_size);

    const Bytes& GetHash() const { return m_bytes; }
    std::string ToString() const;
    explicit operator std::string() const { return ToString(); }

    bool operator==(const Sha256Hash& i_other) const { return m_bytes == i_other.m_bytes; }
    bool operator!=(const Sha256Hash& i_other) const { return m_bytes != i_other.m_bytes; }

private:
    Bytes m_bytes{};
};

VEKCRYPTO_EXPORT std::ostream& operator<<(std::ostream& io_stream, const Sha256Hash& i_hash);

} // namespace vek

namespace std {
template <> struct hash<vek::Sha256Hash>
{
    std::size_t operator()(const vek::Sha256Hash& i_hash) const noexcept
    {
        // The bytes are uniformly distributed already.
        std::size_t value = 0;
        for (std::size_t i = 0; i < sizeof value; ++i) {
            value = (value << 8) | i_hash.GetHash()[i];
        }
        return value;
    }
};
} // namespace std

/*
 * Calculates SHA-256 values through OpenSSL and converts them to and from hexadecimal text.
 * Validation and parsing share HexValue(), so the text constructor accepts exactly what
 * IsValidHashString() does.
 */
#include "VekCrypto/Sha256Hash.h"

#include <openssl/evp.h>
#include <ostream>
#include <stdexcept>

namespace vek {
namespace {

// Gives -1 for anything but a hexadecimal digit, which IsValidHashString() relies on.
int HexValue(char i_digit)
{
    if (i_digit >= '0' && i_digit <= '9') {
        return i_digit - '0';
    }
    if (i_digit >= 'a' && i_digit <= 'f') {
        return i_digit - 'a' + 10;
    }
    if (i_digit >= 'A' && i_digit <= 'F') {
        return i_digit - 'A' + 10;
    }
    return -1;
}

} // namespace

Sha256Hash::Sha256Hash(const std::string& i_text)
{
    // Guarantees 64 digits, so the index 2 * i + 1 below stays within the text and no -1 enters
    // the sum.
    if (!IsValidHashString(i_text)) {
        throw std::invalid_argument("i_text is not a valid SHA-256 hash string");
    }
    for (std::size_t i = 0; i < m_bytes.size(); ++i) {
        // The first digit of a pair is the high half: "3f" gives 3 * 16 + 15 = 63.
        m_bytes[i] = static_cast<unsigned char>(HexValue(i_text[2 * i]) * 16 + HexValue(i_text[2 * i + 1]));
    }
}

bool Sha256Hash::IsValidHashString(const std::string& i_text)
{
    if (i_text.size() != 64) {
        return false;
    }
    for (char digit : i_text) {
        if (HexValue(digit) < 0) {
            return false;
        }
    }
    return true;
}

Sha256Hash Sha256Hash::CalculateHash(const std::string& i_text)
{
    return CalculateHash(i_text.data(), i_text.size());
}

Sha256Hash Sha256Hash::CalculateHash(const void* ip_data, std::size_t i_size)
{
    Bytes bytes{};
    unsigned int length = 0;
    if (EVP_Digest(ip_data, i_size, bytes.data(), &length, EVP_sha256(), nullptr) != 1 || length != bytes.size()) {
        throw std::runtime_error("SHA-256 calculation failed");
    }
    return Sha256Hash(bytes);
}

std::string Sha256Hash::ToString() const
{
    static const char digits[] = "0123456789abcdef";
    std::string text(64, '0');
    for (std::size_t i = 0; i < m_bytes.size(); ++i) {
        // High half first, as the constructor reads it: 0xa5 becomes 'a' and then '5'.
        text[2 * i] = digits[m_bytes[i] >> 4];
        text[2 * i + 1] = digits[m_bytes[i] & 0x0f];
    }
    return text;
}

std::ostream& operator<<(std::ostream& io_stream, const Sha256Hash& i_hash)
{
    return io_stream << i_hash.ToString();
}

} // namespace vek

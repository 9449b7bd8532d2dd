/*
 * Derives a 32-bit key from a password and undoes the cipher on single values or on byte blocks,
 * with the arithmetic taken from SaxCipher.h. The caller makes the key once with GenerateKey and
 * passes it to DecryptValue or Decrypt. BitMix stands apart and uses no key.
 */
#include "WqmLoader/SaxDecryption.h"

#include "WqmLoader/internal/SaxCipher.h"

#include <sstream>
#include <stdexcept>

namespace vantorel {

unsigned int SaxDecryption::GenerateKey(const std::string& i_password)
{
    // Formatted extraction skips white space, so blanks do not change the key.
    std::istringstream characters(i_password);
    std::uint32_t state = Internal::SaxKeyStart;
    std::uint32_t previous = Internal::SaxChainStart;
    char character = 0;
    while (characters >> character) {
        // Going through signed char makes byte 0xE9 add 0xFFFFFFE9 whether or not plain char is
        // signed. The product wraps at 32 bits: a previous value of 0x41 followed by 'B' gives
        // 0x4142.
        const std::uint32_t chained = static_cast<std::uint32_t>(static_cast<signed char>(character)) + 256u * previous;
        state = Internal::SaxMix<std::uint32_t>(state, chained);
        previous = chained;
    }
    return state;
}

template <typename T> T SaxDecryption::DecryptValue(T i_value, unsigned int i_key)
{
    // Multiplying by an odd number can be undone modulo a power of two, so the multiplier has to
    // be odd.
    return Internal::SaxUnmix<T>(i_value, Internal::InverseOfOdd(Internal::KeyMultiplier<T>(i_key)));
}

// The template body is visible only here, so other sources can link just these three types.
template WQMLOADER_EXPORT std::uint32_t SaxDecryption::DecryptValue<std::uint32_t>(std::uint32_t, unsigned int);
template WQMLOADER_EXPORT std::uint16_t SaxDecryption::DecryptValue<std::uint16_t>(std::uint16_t, unsigned int);
template WQMLOADER_EXPORT std::uint8_t SaxDecryption::DecryptValue<std::uint8_t>(std::uint8_t, unsigned int);

void SaxDecryption::Decrypt(unsigned char* op_data, const unsigned char* ip_data, unsigned long i_count,
                            unsigned int i_key)
{
    // The null checks come before the count, so a null buffer throws even for zero bytes.
    if (op_data == nullptr) {
        throw std::invalid_argument("op_data == nullptr");
    }
    if (ip_data == nullptr) {
        throw std::invalid_argument("ip_data == nullptr");
    }
    if (i_count == 0) {
        return;
    }
    Internal::SaxDecryptBlock(op_data, ip_data, i_count, Internal::SaxKeyInverses(i_key));
}

unsigned int SaxDecryption::BitMix(unsigned int i_value, unsigned long i_bitCount)
{
    if (i_bitCount == 0) {
        return 0;
    }
    if (i_bitCount <= 32) {
        // A count of 0 has returned already, as shifting by 32 is undefined. Value 3 with count 4
        // gives 0xC0000000 >> 28 = 12.
        return Internal::ReverseBits32(i_value) >> (32 - i_bitCount);
    }
    // Bits above the value's width are zero; the reversal of the low i_bitCount bits keeps what fits.
    unsigned int reversed = 0;
    // With count 33, bit 0 is shifted out and bit 1 ends as bit 31.
    for (unsigned long bit = 0; bit < i_bitCount; ++bit) {
        reversed = (reversed << 1) | (bit < 32 ? (i_value >> bit) & 1u : 0u);
    }
    return reversed;
}

} // namespace vantorel

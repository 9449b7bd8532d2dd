#pragma once

#include "WqmLoaderExport.h"

#include <cstdint>
#include <string>

namespace vantorel {

// The word cipher of implant mesh files: the key derived from a password, and the deciphering of single values
// and of byte blocks. Every value deciphers by itself, whatever its position.
// Threads: stateless; any thread.
class WQMLOADER_EXPORT SaxDecryption
{
public:
    // Blanks in the password do not count; an empty password gives the start value.
    static unsigned int GenerateKey(const std::string& i_password);

    // For std::uint32_t, std::uint16_t and std::uint8_t; narrower values use the key's low bits.
    template <typename T> static T DecryptValue(T i_value, unsigned int i_key);

    // Deciphers i_count bytes into op_data, which may be ip_data itself: whole 32-bit words from the first byte,
    // then a 16-bit and an 8-bit remainder. Throws std::invalid_argument for a null buffer.
    static void Decrypt(unsigned char* op_data, const unsigned char* ip_data, unsigned long i_count,
                        unsigned int i_key);

    // The low i_bitCount bits of the value in reverse order (bit 0 becomes bit i_bitCount - 1).
    static unsigned int BitMix(unsigned int i_value, unsigned long i_bitCount);

    SaxDecryption() = delete;
};

extern template WQMLOADER_EXPORT std::uint32_t SaxDecryption::DecryptValue<std::uint32_t>(std::uint32_t, unsigned int);
extern template WQMLOADER_EXPORT std::uint16_t SaxDecryption::DecryptValue<std::uint16_t>(std::uint16_t, unsigned int);
extern template WQMLOADER_EXPORT std::uint8_t SaxDecryption::DecryptValue<std::uint8_t>(std::uint8_t, unsigned int);

} // namespace vantorel

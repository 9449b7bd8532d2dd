#pragma once

#include <cstddef>
#include <cstdint>

// The word cipher of implant mesh files, shared by the reader and the test writer: its constants, the forward
// mixing step (used by the key derivation and by the writer) and the steps that undo it.
namespace vantorel {
namespace Internal {

// Per value width: XOR constants X1, X2, X3, the middle XOR constant M, and the multiplier A (odd) and
// increment C of a linear congruential step modulo 2^w.
template <typename T> struct SaxConstants;

template <> struct SaxConstants<std::uint32_t>
{
    static constexpr std::uint32_t X1 = 0x5a3c96e1u;
    static constexpr std::uint32_t X2 = 0xc3a5695au;
    static constexpr std::uint32_t X3 = 0x1e2d4b87u;
    static constexpr std::uint32_t M = 0x9e3779b9u;
    static constexpr std::uint32_t A = 0x2c9277b5u;
    static constexpr std::uint32_t C = 0x6b43a9b5u;
};

template <> struct SaxConstants<std::uint16_t>
{
    static constexpr std::uint16_t X1 = 0xa5c3u;
    static constexpr std::uint16_t X2 = 0x3c5au;
    static constexpr std::uint16_t X3 = 0x96e1u;
    static constexpr std::uint16_t M = 0x79b9u;
    static constexpr std::uint16_t A = 0x77b5u;
    static constexpr std::uint16_t C = 0x3a9bu;
};

template <> struct SaxConstants<std::uint8_t>
{
    static constexpr std::uint8_t X1 = 0xc5u;
    static constexpr std::uint8_t X2 = 0x5au;
    static constexpr std::uint8_t X3 = 0x3cu;
    static constexpr std::uint8_t M = 0xb9u;
    static constexpr std::uint8_t A = 0x6du;
    static constexpr std::uint8_t C = 0x9bu;
};

// The key derivation starts from the 32-bit M and chains from the 32-bit X1.
constexpr std::uint32_t SaxKeyStart = SaxConstants<std::uint32_t>::M;
constexpr std::uint32_t SaxChainStart = SaxConstants<std::uint32_t>::X1;

// Arithmetic runs in 32 bits and is cut to the value's width after each step: narrower unsigned types would
// be promoted to int, whose products overflow.
template <typename T> constexpr T Truncate(std::uint32_t i_value)
{
    return static_cast<T>(i_value);
}

constexpr std::uint32_t ReverseBits32(std::uint32_t i_value)
{
    i_value = ((i_value >> 1) & 0x55555555u) | ((i_value & 0x55555555u) << 1);
    i_value = ((i_value >> 2) & 0x33333333u) | ((i_value & 0x33333333u) << 2);
    i_value = ((i_value >> 4) & 0x0f0f0f0fu) | ((i_value & 0x0f0f0f0fu) << 4);
    i_value = ((i_value >> 8) & 0x00ff00ffu) | ((i_value & 0x00ff00ffu) << 8);
    return (i_value >> 16) | (i_value << 16);
}

// Reverses the order of all bits of the value's width.
template <typename T> constexpr T ReverseBits(T i_value)
{
    return Truncate<T>(ReverseBits32(i_value) >> (32 - 8 * sizeof(T)));
}

// a^-1 modulo 2^w for an odd a, as the alternating sum 1 - (a-1) + (a-1)^2 - ...; a - 1 is even, so the terms
// reach 0 within w steps.
template <typename T> constexpr T InverseOfOdd(T i_odd)
{
    const std::uint32_t even = Truncate<T>(i_odd - 1u);
    std::uint32_t term = 1;
    std::uint32_t sum = 0;
    bool subtract = false;
    while (Truncate<T>(term) != 0) {
        sum = subtract ? sum - term : sum + term;
        subtract = !subtract;
        term = Truncate<T>(term * even);
    }
    return Truncate<T>(sum);
}

// The key multiplier of a width, from the key's low bits: the key when odd, key + A otherwise, always odd.
template <typename T> constexpr T KeyMultiplier(std::uint32_t i_key)
{
    const T key = Truncate<T>(i_key);
    const T multiplier = (key & 1u) != 0 ? key : Truncate<T>(key + SaxConstants<T>::A);
    return Truncate<T>(multiplier | 1u);
}

// The forward mixing step E(key, value) at the value's width.
template <typename T> constexpr T SaxMix(T i_value, std::uint32_t i_key)
{
    using K = SaxConstants<T>;
    std::uint32_t v = Truncate<T>(i_value ^ K::X1);
    v = Truncate<T>(K::A * v + K::C);
    v = ReverseBits<T>(Truncate<T>(v));
    v = Truncate<T>(v ^ K::M);
    v = Truncate<T>(std::uint32_t{KeyMultiplier<T>(i_key)} * v + K::C);
    v = Truncate<T>(v ^ K::X2);
    v = Truncate<T>(K::A * v + K::C);
    v = ReverseBits<T>(Truncate<T>(v));
    return Truncate<T>(v ^ K::X3);
}

// The inverses a key needs at each width, computed once per key.
struct SaxKeyInverses
{
    explicit SaxKeyInverses(std::uint32_t i_key)
        : Multiplier32(InverseOfOdd(KeyMultiplier<std::uint32_t>(i_key))),
          Multiplier16(InverseOfOdd(KeyMultiplier<std::uint16_t>(i_key))),
          Multiplier8(InverseOfOdd(KeyMultiplier<std::uint8_t>(i_key)))
    {
    }

    std::uint32_t Multiplier32;
    std::uint16_t Multiplier16;
    std::uint8_t Multiplier8;
};

// Undoes SaxMix given the inverse of the key multiplier at the value's width.
template <typename T> inline T SaxUnmix(T i_value, T i_multiplierInverse)
{
    using K = SaxConstants<T>;
    constexpr std::uint32_t inverseA = InverseOfOdd<T>(K::A);
    std::uint32_t v = Truncate<T>(i_value ^ K::X3);
    v = ReverseBits<T>(Truncate<T>(v));
    v = Truncate<T>((v - K::C) * inverseA);
    v = Truncate<T>(v ^ K::X2);
    v = Truncate<T>((v - K::C) * std::uint32_t{i_multiplierInverse});
    v = Truncate<T>(v ^ K::M);
    v = ReverseBits<T>(Truncate<T>(v));
    v = Truncate<T>((v - K::C) * inverseA);
    return Truncate<T>(v ^ K::X1);
}

// Deciphers i_count bytes from ip_data into op_data (which may be the same buffer): whole 32-bit words from the
// first byte, then a 16-bit and an 8-bit remainder, each value least significant byte first.
inline void SaxDecryptBlock(unsigned char* op_data, const unsigned char* ip_data, std::size_t i_count,
                            const SaxKeyInverses& i_inverses)
{
    std::size_t offset = 0;
    for (; offset + 4 <= i_count; offset += 4) {
        const std::uint32_t word = std::uint32_t{ip_data[offset]} | std::uint32_t{ip_data[offset + 1]} << 8 |
                                   std::uint32_t{ip_data[offset + 2]} << 16 | std::uint32_t{ip_data[offset + 3]} << 24;
        const std::uint32_t plain = SaxUnmix<std::uint32_t>(word, i_inverses.Multiplier32);
        op_data[offset] = static_cast<unsigned char>(plain);
        op_data[offset + 1] = static_cast<unsigned char>(plain >> 8);
        op_data[offset + 2] = static_cast<unsigned char>(plain >> 16);
        op_data[offset + 3] = static_cast<unsigned char>(plain >> 24);
    }
    if ((i_count & 2u) != 0) {
        const std::uint16_t half =
            static_cast<std::uint16_t>(std::uint32_t{ip_data[offset]} | std::uint32_t{ip_data[offset + 1]} << 8);
        const std::uint16_t plain = SaxUnmix<std::uint16_t>(half, i_inverses.Multiplier16);
        op_data[offset] = static_cast<unsigned char>(plain);
        op_data[offset + 1] = static_cast<unsigned char>(plain >> 8);
        offset += 2;
    }
    if ((i_count & 1u) != 0) {
        op_data[offset] = SaxUnmix<std::uint8_t>(ip_data[offset], i_inverses.Multiplier8);
    }
}

} // namespace Internal
} // namespace vantorel

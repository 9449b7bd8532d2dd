#pragma once

#include <cstdint>
#include <type_traits>

namespace vek {

// A set of flags of the enumeration E held in 32 bits. A is a subset of B when (A & B) == A.
template <class E> class Flags
{
public:
    using Bits = std::uint32_t;

    constexpr Flags() = default;
    constexpr Flags(E i_flag) : m_bits(static_cast<Bits>(i_flag)) {}
    constexpr explicit Flags(Bits i_bits) : m_bits(i_bits) {}

    constexpr Bits GetBits() const { return m_bits; }
    constexpr explicit operator Bits() const { return m_bits; }

    constexpr Flags operator|(Flags i_other) const { return Flags(m_bits | i_other.m_bits); }
    constexpr Flags operator&(Flags i_other) const { return Flags(m_bits & i_other.m_bits); }
    Flags& operator|=(Flags i_other)
    {
        m_bits |= i_other.m_bits;
        return *this;
    }
    Flags& operator&=(Flags i_other)
    {
        m_bits &= i_other.m_bits;
        return *this;
    }

    constexpr bool operator==(Flags i_other) const { return m_bits == i_other.m_bits; }
    constexpr bool operator!=(Flags i_other) const { return m_bits != i_other.m_bits; }

private:
    Bits m_bits = 0;
};

// An enumeration opts in to `A | B` giving Flags<E> with VEK_FLAG_ENUM(E), so other enumerations keep their
// own meaning of |. Enumerations of a nested namespace bring it in with `using vek::operator|;`.
template <class E> struct IsFlagEnum : std::false_type
{
};

template <class E, class = std::enable_if_t<IsFlagEnum<E>::value>> constexpr Flags<E> operator|(E i_a, E i_b)
{
    return Flags<E>(i_a) | Flags<E>(i_b);
}

} // namespace vek

#define VEK_FLAG_ENUM(E)                                                                                               \
    template <> struct vek::IsFlagEnum<E> : std::true_type                                                             \
    {                                                                                                                  \
    };

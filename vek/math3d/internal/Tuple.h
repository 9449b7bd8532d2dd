/*
 * Provides fixed-size storage, element access and iteration for the types derived from it, with no
 * arithmetic of its own. Indices are not checked, so callers keep them below N.
 */
#pragma once

#include <cstddef>
#include <type_traits>

namespace vek {
namespace Internal {

// N components of T in one plain array: the storage shared by points and vectors.
template <typename T, std::size_t N> class Tuple
{
public:
    using value_type = T;

    // The empty braces zero every component; without them arithmetic types would start
    // indeterminate.
    constexpr Tuple() : m_values{} {}

    // Takes part in overload resolution only for exactly N arguments. The casts permit mixed
    // argument types, which brace initialization could otherwise reject as narrowing.
    template <typename... TComponents, typename = std::enable_if_t<sizeof...(TComponents) == N>>
    constexpr Tuple(TComponents... i_components) : m_values{static_cast<T>(i_components)...}
    {
    }

    static constexpr std::size_t size() { return N; }

    constexpr T& operator[](std::size_t i_axis) { return m_values[i_axis]; }
    constexpr const T& operator[](std::size_t i_axis) const { return m_values[i_axis]; }

    constexpr T& x() { return m_values[0]; }
    constexpr const T& x() const { return m_values[0]; }
    constexpr T& y()
    {
        // Member bodies of a template are instantiated only when used, so a one-component tuple
        // compiles until y() is called.
        static_assert(N >= 2, "no y component");
        return m_values[1];
    }
    constexpr const T& y() const
    {
        static_assert(N >= 2, "no y component");
        return m_values[1];
    }
    constexpr T& z()
    {
        static_assert(N >= 3, "no z component");
        return m_values[2];
    }
    constexpr const T& z() const
    {
        static_assert(N >= 3, "no z component");
        return m_values[2];
    }

    T* data() { return m_values; }
    const T* data() const { return m_values; }
    T* begin() { return m_values; }
    T* end() { return m_values + N; }
    const T* begin() const { return m_values; }
    const T* end() const { return m_values + N; }

protected:
    T m_values[N];
};

// Stops at the first differing axis. Testing the negated equality makes NaN count as different.
template <typename TTuple> bool AllComponentsEqual(const TTuple& i_left, const TTuple& i_right)
{
    for (std::size_t axis = 0; axis < TTuple::size(); ++axis) {
        if (!(i_left[axis] == i_right[axis])) {
            return false;
        }
    }
    return true;
}

} // namespace Internal
} // namespace vek

/*
 * Wraps a Vector whose components are checked once, at construction. Both explicit constructors
 * end in the same loop, and later access is const, so only assigning another Size can change the
 * components.
 */
#pragma once

#include "vek/math3d/Vector.h"

#include <cstddef>
#include <stdexcept>

namespace vek {

// An extent of N components, none of them negative (NaN is let through).
template <typename T, std::size_t N> class Size
{
public:
    // Zero along every axis, since Tuple zero-fills its array.
    Size() = default;

    // Components are cast to T before the sign check: Size<int, 2>(-0.5, 1) holds (0, 1) and does
    // not throw.
    template <typename... TComponents, typename = std::enable_if_t<sizeof...(TComponents) == N>>
    explicit Size(TComponents... i_components) : Size(Vector<T, N>(i_components...))
    {
    }

    explicit Size(const Vector<T, N>& i_size) : m_components(i_size)
    {
        for (const T component : i_size) {
            if (component < T(0)) {
                throw std::invalid_argument("None of the components of i_size can be strictly negative!");
            }
        }
    }

    static constexpr std::size_t size() { return N; }
    const T& operator[](std::size_t i_axis) const { return m_components[i_axis]; }
    const Vector<T, N>& GetAsVector() const { return m_components; }

    bool operator==(const Size& i_other) const { return m_components == i_other.m_components; }
    bool operator!=(const Size& i_other) const { return m_components != i_other.m_components; }

private:
    Vector<T, N> m_components;
};

} // namespace vek

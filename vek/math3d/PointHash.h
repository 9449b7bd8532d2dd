#pragma once

#include "vek/math3d/Point.h"

#include <cstdint>
#include <cstring>
#include <functional>
#include <type_traits>

namespace std {

// Coordinates hash to their bit patterns, both zeros to 0, so that points equal by == hash alike.
template <typename T> struct hash<vek::Point<T, 3>>
{
    static_assert(std::is_floating_point<T>::value, "points of floating-point coordinates only");

    std::size_t operator()(const vek::Point<T, 3>& i_point) const
    {
        std::size_t result = 0;
        for (const T coordinate : i_point) {
            result ^= HashCoordinate(coordinate);
        }
        return result;
    }

private:
    static std::size_t HashCoordinate(T i_coordinate)
    {
        if (i_coordinate == T(0)) {
            return 0;
        }
        using Bits = std::conditional_t<sizeof(T) == 4, std::uint32_t, std::uint64_t>;
        Bits bits;
        std::memcpy(&bits, &i_coordinate, sizeof(bits));
        return static_cast<std::size_t>(bits);
    }
};

} // namespace std

#pragma once

#include <cstddef>
#include <cstdint>
#include <limits>

// Work sizes come from counts stored in the project file: they are summed in 64 bits and saturate, so a damaged
// count can neither wrap a size negative nor make the reported units overtake the announced total.
namespace Loading {
namespace Builders {
namespace internal {

constexpr std::uint64_t saturatingAdd(std::uint64_t i_left, std::uint64_t i_right)
{
    return i_left > std::numeric_limits<std::uint64_t>::max() - i_right ? std::numeric_limits<std::uint64_t>::max()
                                                                        : i_left + i_right;
}

constexpr std::uint64_t saturatingMultiply(std::uint64_t i_left, std::uint64_t i_right)
{
    return i_right != 0 && i_left > std::numeric_limits<std::uint64_t>::max() / i_right
               ? std::numeric_limits<std::uint64_t>::max()
               : i_left * i_right;
}

constexpr int toWorkSize(std::uint64_t i_units)
{
    return i_units > static_cast<std::uint64_t>(std::numeric_limits<int>::max()) ? std::numeric_limits<int>::max()
                                                                                 : static_cast<int>(i_units);
}

// Room reserved ahead for a count read from the file; a damaged count must not reserve memory that nothing fills.
constexpr std::size_t cappedReservation(std::size_t i_count)
{
    return i_count < 4096 ? i_count : 4096;
}

} // namespace internal
} // namespace Builders
} // namespace Loading

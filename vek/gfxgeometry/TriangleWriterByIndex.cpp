#include "vek/gfxgeometry/TriangleWriterByIndex.h"

#include <utility>

namespace vek {

namespace {

// Bit k of the table index is the flag of the attribute with value 2^k.
template <std::size_t Bits> constexpr TriangleWriter WriterFor()
{
    return &TriangleWriterByIndex<(Bits & 1) != 0, (Bits & 2) != 0, (Bits & 4) != 0, (Bits & 8) != 0,
                                  (Bits & 16) != 0>::Write;
}

template <std::size_t... Bits> constexpr std::array<TriangleWriter, 32> MakeWriters(std::index_sequence<Bits...>)
{
    return {WriterFor<Bits>()...};
}

constexpr std::array<TriangleWriter, 32> kWriters = MakeWriters(std::make_index_sequence<32>());

} // namespace

TriangleWriter GetTriangleWriter(Flags<VertexAttribute> i_requested)
{
    return kWriters[i_requested.GetBits() & 31u];
}

} // namespace vek

#pragma once

#include "vek/math3d/CubeElementIds.h"
#include "vek/math3d/internal/CubeIteration.h"

#include <cstdint>
#include <stdexcept>

namespace vek {
namespace Internal {

template <typename TOver> struct CubeEdgePolicy;

// Over the volume the edges along axis k take positions 4k to 4k + 3; within them bit 0 of the position is
// the high bit of axis k + 1 and bit 1 that of axis k + 2. Over one orientation only its four edges.
template <> struct CubeEdgePolicy<CubeElementIds::Cube>
{
    using Element = CubeElementIds::Edge;
    static constexpr std::uint32_t WholeCube = 7;

    static std::uint32_t Axis(std::uint32_t i_single_axis) { return CubeTopology::CountBits(i_single_axis - 1); }

    static std::uint32_t Size(std::uint32_t i_space)
    {
        if (i_space == 7) {
            return 12;
        }
        if (CubeTopology::CountBits(i_space) == 1 && i_space < 8) {
            return 4;
        }
        throw std::invalid_argument("[CubeEdgeIterator] CubeEdgeIterable has invalid space");
    }

    static Element At(std::uint32_t i_space, std::uint32_t i_position)
    {
        const std::uint32_t axis = Size(i_space) == 12 ? i_position / 4 : Axis(i_space);
        return Element(((1u << axis) << 3) | CubeTopology::RotateAxes(i_position & 3u, axis + 1));
    }

    // The edge's own axis decides, not the iterable's orientation.
    static std::uint32_t IndexOf(std::uint32_t i_space, Element i_edge)
    {
        const std::uint32_t axis = Axis(CubeTopology::GetSpanningAxes(i_edge));
        const std::uint32_t position = CubeTopology::RotateAxes(CubeTopology::GetHighBits(i_edge), 2 - axis);
        return i_space == 7 ? 4 * axis + position : position;
    }
};

// Position 0 along u at v = 0, 1 along u at v = 1, 2 along v at u = 0, 3 along v at u = 1, with u = m + 1
// and v = m + 2 the local axes of a face with normal axis m.
template <> struct CubeEdgePolicy<CubeElementIds::Face>
{
    using Element = CubeElementIds::Edge;
    static constexpr std::uint32_t WholeCube = 7;

    static std::uint32_t NormalAxis(std::uint32_t i_face)
    {
        return CubeTopology::CountBits((7u ^ CubeTopology::GetSpanningAxes(i_face)) - 1);
    }
    static std::uint32_t Size(std::uint32_t) { return 4; }

    static Element At(std::uint32_t i_face, std::uint32_t i_position)
    {
        const std::uint32_t normal = NormalAxis(i_face);
        const std::uint32_t along = CubeTopology::RotateAxes(1u << normal, ((i_position >> 1) & 1u) + 1);
        const std::uint32_t across = CubeTopology::GetSpanningAxes(i_face) ^ along;
        const std::uint32_t high = CubeTopology::GetHighBits(i_face) | ((i_position & 1u) ? across : 0u);
        return Element((along << 3) | high);
    }

    static std::uint32_t IndexOf(std::uint32_t i_face, Element i_edge)
    {
        const std::uint32_t normal = NormalAxis(i_face);
        const std::uint32_t u = 1u << ((normal + 1) % 3);
        const std::uint32_t along = CubeTopology::GetSpanningAxes(i_edge);
        const std::uint32_t across = CubeTopology::GetSpanningAxes(i_face) ^ along;
        const std::uint32_t first = along == u ? 0u : 2u;
        return first + ((i_edge & across) != 0 ? 1u : 0u);
    }
};

} // namespace Internal

template <typename TOver> using CubeEdgeIterator = Internal::CubeIterator<Internal::CubeEdgePolicy<TOver>>;

template <typename TOver> class CubeEdgeIterable;

template <>
class CubeEdgeIterable<CubeElementIds::Cube>
    : public Internal::CubeIterable<Internal::CubeEdgePolicy<CubeElementIds::Cube>>
{
public:
    CubeEdgeIterable() : CubeIterable(7) {}
    explicit CubeEdgeIterable(CubeSpaceIds::Orientation i_orientation) : CubeIterable(i_orientation) {}

    std::uint32_t GetSpace() const { return GetState(); }
};

template <>
class CubeEdgeIterable<CubeElementIds::Face>
    : public Internal::CubeIterable<Internal::CubeEdgePolicy<CubeElementIds::Face>>
{
public:
    explicit CubeEdgeIterable(CubeElementIds::Face i_face) : CubeIterable(i_face) {}
};

} // namespace vek

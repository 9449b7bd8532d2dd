#pragma once

// Reading a cube edge's element id (vek/math3d/CubeElementIds.h): bits 0 to 2 hold the fixed coordinates of
// the edge, which are 0 along the axis it spans, and bit 3 + k says that it spans axis k.

namespace vek {
namespace CubeEdge {

// The corner the edge starts from (0 to 7).
constexpr unsigned LowCorner(unsigned i_edge)
{
    return i_edge & 7u;
}

// The axis the edge spans (0, 1 or 2): its spanning bit 8, 16 or 32 shifted down by four.
constexpr unsigned Axis(unsigned i_edge)
{
    return (i_edge >> 4) & 3u;
}

// The corner the edge ends at.
constexpr unsigned HighCorner(unsigned i_edge)
{
    return LowCorner(i_edge) | (1u << Axis(i_edge));
}

} // namespace CubeEdge
} // namespace vek

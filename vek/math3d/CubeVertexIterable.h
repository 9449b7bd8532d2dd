/*
 * Lists the vertices of the cube, of a face or of an edge in a fixed order. The state is the id of
 * the element walked over, unlike the axis set used for faces. A policy takes the fixed
 * coordinates from the id's high bits and fills the spanned ones from the position; IndexOf
 * reverses this.
 */
#pragma once

#include "vek/math3d/CubeElementIds.h"
#include "vek/math3d/internal/CubeIteration.h"

#include <cstdint>

namespace vek {
namespace Internal {

template <typename TOver> struct CubeVertexPolicy;

// Vertex i of the cube has x = bit 0, y = bit 1, z = bit 2 of i.
template <> struct CubeVertexPolicy<CubeElementIds::Cube>
{
    using Element = CubeElementIds::Vertex;
    // 56 is 7 << 3, the id that spans all three axes with no high bit.
    static constexpr std::uint32_t WholeCube = 56;
    static std::uint32_t Size(std::uint32_t) { return 8; }
    // A vertex spans nothing, so its id is just its high bits and equals its position.
    static Element At(std::uint32_t, std::uint32_t i_position) { return Element(i_position); }
    static std::uint32_t IndexOf(std::uint32_t, Element i_vertex) { return i_vertex; }
};

// Row order in the face's local axes u = m + 1 and v = m + 2 (m its normal axis), not a cycle round it.
template <> struct CubeVertexPolicy<CubeElementIds::Face>
{
    using Element = CubeElementIds::Vertex;
    static constexpr std::uint32_t WholeCube = 56;
    static std::uint32_t NormalAxis(std::uint32_t i_face)
    {
        // The id must span exactly two axes, so that one bit is left for the normal.
        return CubeTopology::CountBits((7u ^ CubeTopology::GetSpanningAxes(i_face)) - 1);
    }
    static std::uint32_t Size(std::uint32_t) { return 4; }
    static Element At(std::uint32_t i_face, std::uint32_t i_position)
    {
        // On face 42 (y = 1, normal 1), position 1 rotates bit 0 by two places to z: 4 | 2 = 6,
        // the vertex (0, 1, 1).
        return Element(CubeTopology::GetHighBits(i_face) |
                       CubeTopology::RotateAxes(i_position & 3u, NormalAxis(i_face) + 1));
    }
    static std::uint32_t IndexOf(std::uint32_t i_face, Element i_vertex)
    {
        // The mask removes the normal coordinate, so a vertex off the face gets the position of
        // its projection onto it.
        const std::uint32_t local = i_vertex & CubeTopology::GetSpanningAxes(i_face);
        // This rotation and the one in At add up to three places, a full turn, so they cancel:
        // vertex 6 on face 42 leaves 4, which rotates back to 1.
        return CubeTopology::RotateAxes(local, 2 - NormalAxis(i_face));
    }
};

// The low end first, then the high end along the edge's axis.
template <> struct CubeVertexPolicy<CubeElementIds::Edge>
{
    using Element = CubeElementIds::Vertex;
    static constexpr std::uint32_t WholeCube = 56;
    static std::uint32_t Axis(std::uint32_t i_edge)
    {
        return CubeTopology::CountBits(CubeTopology::GetSpanningAxes(i_edge) - 1);
    }
    static std::uint32_t Size(std::uint32_t) { return 2; }
    static Element At(std::uint32_t i_edge, std::uint32_t i_position)
    {
        return Element(((i_position & 1u) << Axis(i_edge)) | CubeTopology::GetHighBits(i_edge));
    }
    static std::uint32_t IndexOf(std::uint32_t i_edge, Element i_vertex)
    {
        // The exclusive or clears the coordinates the vertex shares with the edge. For edge 33
        // (along z at x = 1) and vertex 5 it leaves 4, and 4 >> 2 = 1. The vertex must lie on the
        // edge, or other bits remain.
        return ((i_vertex ^ i_edge) & 7u) >> Axis(i_edge);
    }
};

} // namespace Internal

template <typename TOver> using CubeVertexIterator = Internal::CubeIterator<Internal::CubeVertexPolicy<TOver>>;

template <typename TOver> class CubeVertexIterable;

template <>
class CubeVertexIterable<CubeElementIds::Cube>
    : public Internal::CubeIterable<Internal::CubeVertexPolicy<CubeElementIds::Cube>>
{
public:
    CubeVertexIterable() : CubeIterable(56) {}
    explicit CubeVertexIterable(CubeElementIds::Cube i_cube) : CubeIterable(i_cube) {}
};

template <>
class CubeVertexIterable<CubeElementIds::Face>
    : public Internal::CubeIterable<Internal::CubeVertexPolicy<CubeElementIds::Face>>
{
public:
    // To go round the outline, visit positions 0, 1, 3, 2.
    explicit CubeVertexIterable(CubeElementIds::Face i_face) : CubeIterable(i_face) {}
};

template <>
class CubeVertexIterable<CubeElementIds::Edge>
    : public Internal::CubeIterable<Internal::CubeVertexPolicy<CubeElementIds::Edge>>
{
public:
    explicit CubeVertexIterable(CubeElementIds::Edge i_edge) : CubeIterable(i_edge) {}
};

} // namespace vek

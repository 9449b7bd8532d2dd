/*
 * Lists the three canonical edges and the three canonical faces through the shared iteration base.
 * The policies compute an element from its position and the position from an element, with no
 * table. Both ignore the state argument, as the answer is the same for the one state, 7, that the
 * iterables pass.
 */
#pragma once

#include "vek/math3d/CubeElementIds.h"
#include "vek/math3d/internal/CubeIteration.h"

#include <cstdint>

namespace vek {
namespace Internal {

struct CanonicalEdgePolicy
{
    using Element = CanonicalCubeElementIds::CanonicalEdge;
    static constexpr std::uint32_t WholeCube = 7;
    static std::uint32_t Size(std::uint32_t) { return 3; }
    static Element At(std::uint32_t, std::uint32_t i_position) { return Element(1u << i_position); }
    // Halving maps 1, 2, 4 to 0, 1, 2, which works only because there are three axes.
    static std::uint32_t IndexOf(std::uint32_t, Element i_edge) { return i_edge >> 1; }
};

struct CanonicalFacePolicy
{
    using Element = CanonicalCubeElementIds::CanonicalFace;
    static constexpr std::uint32_t WholeCube = 7;
    static std::uint32_t Size(std::uint32_t) { return 3; }
    static Element At(std::uint32_t, std::uint32_t i_position) { return Element((1u << i_position) ^ 7u); }
    // Undoes At: face 5 gives 5 >> 1 = 2, then 2 ^ 3 = 1, the position of the face normal to y.
    static std::uint32_t IndexOf(std::uint32_t, Element i_face) { return (i_face >> 1) ^ 3u; }
};

} // namespace Internal

// The canonical edges x, y, z at positions 0, 1, 2.
class CanonicalEdgeIterable : public Internal::CubeIterable<Internal::CanonicalEdgePolicy>
{
public:
    CanonicalEdgeIterable() : CubeIterable(7) {}
};

// The canonical faces normal to x, y, z (6, 5, 3) at positions 0, 1, 2.
class CanonicalFaceIterable : public Internal::CubeIterable<Internal::CanonicalFacePolicy>
{
public:
    CanonicalFaceIterable() : CubeIterable(7) {}
};

} // namespace vek

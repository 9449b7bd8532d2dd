/*
 * Lists the faces of the unit cube, either all six or the two that share a plane. The iterable
 * passes a set of axes as state: 7 for the volume, or the plane left when the normal is removed,
 * so Y (2) becomes 7 ^ 2 = 5. The policy turns that state and a position into a face id and back.
 */
#pragma once

#include "vek/math3d/CubeElementIds.h"
#include "vek/math3d/CubeSpace.h"
#include "vek/math3d/internal/CubeIteration.h"

#include <cstdint>
#include <stdexcept>

namespace vek {
namespace Internal {

template <typename TOver> struct CubeFacePolicy;

// Over the volume the faces normal to axis m take positions 2m (coordinate m is 0) and 2m + 1; over one
// plane only its two faces, low side first.
template <> struct CubeFacePolicy<CubeElementIds::Cube>
{
    using Element = CubeElementIds::Face;
    static constexpr std::uint32_t WholeCube = 7;

    static std::uint32_t Size(std::uint32_t i_space)
    {
        if (i_space == 7) {
            return 6;
        }
        // The bit count alone would also accept values such as 9, which has a bit outside the
        // three axes.
        if (CubeTopology::CountBits(i_space) == 2 && i_space < 8) {
            return 2;
        }
        throw std::invalid_argument("[CubeFaceIterator] CubeFaceIterable has invalid space");
    }

    static Element At(std::uint32_t i_space, std::uint32_t i_position)
    {
        const std::uint32_t side = i_position & 1u;
        // Calling Size also rejects an invalid space before an id is built.
        if (Size(i_space) == 6) {
            const std::uint32_t normal = i_position / 2;
            // Position 3 gives normal 1 and side 1: axes 7 ^ 2 = 5, so the id is 40 | 2 = 42, the
            // face y = 1.
            return Element(((7u ^ (1u << normal)) << 3) | (side << normal));
        }
        const std::uint32_t normal = CubeTopology::CountBits((7u ^ i_space) - 1);
        return Element((i_space << 3) | (side << normal));
    }

    static std::uint32_t IndexOf(std::uint32_t i_space, Element i_face)
    {
        // The one axis not spanned is the normal; an id that does not span exactly two axes throws
        // here.
        const unsigned normal =
            CubeSpace(CubeSpace(7u ^ CubeTopology::GetSpanningAxes(i_face)).GetAsOrientation()).GetCoordinateIndex();
        const std::uint32_t side = (i_face >> normal) & 1u;
        // With a plane only the side counts, and the face is not compared with that plane. Face 42
        // is 3 over the volume and 1 over plane 5.
        return i_space == 7 ? 2 * normal + side : side;
    }
};

} // namespace Internal

template <typename TOver> using CubeFaceIterator = Internal::CubeIterator<Internal::CubeFacePolicy<TOver>>;

template <typename TOver> class CubeFaceIterable;

template <>
class CubeFaceIterable<CubeElementIds::Cube>
    : public Internal::CubeIterable<Internal::CubeFacePolicy<CubeElementIds::Cube>>
{
public:
    CubeFaceIterable() : CubeIterable(7) {}
    // The two faces normal to the orientation.
    explicit CubeFaceIterable(CubeSpaceIds::Orientation i_normal) : CubeIterable(7u ^ i_normal) {}

    std::uint32_t GetSpace() const { return GetState(); }
};

} // namespace vek

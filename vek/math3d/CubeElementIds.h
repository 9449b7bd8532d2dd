#pragma once

#include "VekMath3DExport.h"

#include <cstdint>
#include <iosfwd>
#include <stdexcept>

// Ids of the elements of a unit cell and of sets of axes. An element id keeps, for each axis k, the high
// bit k (the element lies where coordinate k is 1) and the spanning bit 3 + k (it extends along axis k).
namespace vek {

namespace CubeElementIds {
enum Vertex : std::uint32_t
{
};
enum Edge : std::uint32_t
{
};
enum Face : std::uint32_t
{
};
enum Cube : std::uint32_t
{
};

VEKMATH3D_EXPORT std::ostream& operator<<(std::ostream& io_stream, Vertex i_vertex);
VEKMATH3D_EXPORT std::ostream& operator<<(std::ostream& io_stream, Edge i_edge);
VEKMATH3D_EXPORT std::ostream& operator<<(std::ostream& io_stream, Face i_face);
VEKMATH3D_EXPORT std::ostream& operator<<(std::ostream& io_stream, Cube i_cube);
} // namespace CubeElementIds

// The elements of a unit square: bit k (k = 0, 1) set when the element lies on the high side of axis k, bit
// k + 2 set when it spans axis k.
namespace CubeElementIds2D {
enum Vertex : std::uint32_t
{
};
enum Edge : std::uint32_t
{
};
enum Face : std::uint32_t
{
};
} // namespace CubeElementIds2D

namespace CubeSpaceIds {
enum Orientation : std::uint32_t
{
    X = 1,
    Y = 2,
    Z = 4
};
enum Plane : std::uint32_t
{
    XY = 3,
    XZ = 5,
    YZ = 6
};
enum Volume : std::uint32_t
{
    XYZ = 7
};

VEKMATH3D_EXPORT std::ostream& operator<<(std::ostream& io_stream, Orientation i_orientation);
VEKMATH3D_EXPORT std::ostream& operator<<(std::ostream& io_stream, Plane i_plane);
VEKMATH3D_EXPORT std::ostream& operator<<(std::ostream& io_stream, Volume i_volume);
} // namespace CubeSpaceIds

namespace CanonicalCubeElementIds {
enum CanonicalVertex : std::uint32_t
{
    Vertex = 0
};
enum CanonicalEdge : std::uint32_t
{
    EdgeX = 1,
    EdgeY = 2,
    EdgeZ = 4
};
enum CanonicalFace : std::uint32_t
{
    FaceNormalX = 6,
    FaceNormalY = 5,
    FaceNormalZ = 3
};
enum CanonicalCube : std::uint32_t
{
    Cube = 7
};
} // namespace CanonicalCubeElementIds

namespace CubeTopology {

inline std::uint32_t CountBits(std::uint32_t i_value)
{
    std::uint32_t count = 0;
    for (; i_value != 0; i_value &= i_value - 1) {
        ++count;
    }
    return count;
}

// Cyclic rotation of a three-bit axis set: bit k moves to axis (k + i_places) mod 3.
inline std::uint32_t RotateAxes(std::uint32_t i_axes, std::uint32_t i_places)
{
    i_places %= 3;
    return ((i_axes << i_places) | (i_axes >> (3 - i_places))) & 7u;
}

inline std::uint32_t GetHighBits(std::uint32_t i_element)
{
    return i_element & 7u;
}
inline std::uint32_t GetSpanningAxes(std::uint32_t i_element)
{
    return (i_element >> 3) & 7u;
}
inline std::uint32_t GetDimensionality(std::uint32_t i_element)
{
    return CountBits(GetSpanningAxes(i_element));
}

// 0, 1 or 2: the element's centre lies at code / 2 of the cell along the axis, the cell across it at
// offset code - 1.
inline int GetPositionCode(std::uint32_t i_element, unsigned i_axis)
{
    return static_cast<int>(2 * ((i_element >> i_axis) & 1u) + ((i_element >> (3 + i_axis)) & 1u));
}

} // namespace CubeTopology

} // namespace vek

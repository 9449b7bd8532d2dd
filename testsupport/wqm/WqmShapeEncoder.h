#pragma once

#include "VekMesh3D/FaceVertexMesh.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace TestSupport {
namespace Wqm {

// Closed, consistently oriented shapes: every edge is used once in each direction.

// The triangles (P1, P2, P3), (P2, P1, P4), (P2, P4, P3), (P1, P3, P4), facing outwards.
vek::FaceVertexMesh Tetrahedron();
// A hollow tube along z: outer and inner walls joined by annular ends, a closed surface with one handle.
vek::FaceVertexMesh Tube(float i_innerRadius, float i_outerRadius, float i_height, std::uint32_t i_segments);
// A solid cylinder along z of i_rings bands of i_segments quads, closed by a fan at each end.
vek::FaceVertexMesh CappedCylinder(float i_radius, float i_height, std::uint32_t i_segments, std::uint32_t i_rings);

struct EncodedMesh
{
    // The operations, ending with the terminator byte.
    std::string coding;
    // For each point in the order the decoder adds them, its index in the coded mesh.
    std::vector<std::uint32_t> decodedOrder;
    std::array<std::size_t, 8> operationCounts{};
};

// Codes a closed, consistently oriented manifold mesh by following the decoder's advancing front from the first
// triangle, one shell per connected part. Deltas are taken from the positions the decoder will compute, so errors
// do not add up along the chain: each coordinate decodes to within half a ten-thousandth of the original plus the
// single-precision rounding of the decoder's one addition (under 1e-6 for coordinates below 16). Throws
// std::invalid_argument for a mesh that is not closed and consistently oriented.
EncodedMesh EncodeClosedMesh(const vek::FaceVertexMesh& i_mesh);

} // namespace Wqm
} // namespace TestSupport

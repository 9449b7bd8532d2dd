#pragma once

#include "vek/math3d/Point.h"
#include "vek/math3d/Vector.h"

#include <array>
#include <cstdint>
#include <iosfwd>
#include <memory>
#include <vector>

namespace vek {
class FaceVertexMesh;
}

// Closed, consistently outward-oriented triangle meshes for tests, benchmarks and the sample tool: every edge is
// shared by exactly two triangles and points are shared, never repeated.
namespace TestSupport {

using Outline = std::vector<std::array<double, 2>>;

// Collects points and triangles; consistent winding is the caller's part, and finish() turns the whole mesh
// inside out when its enclosed volume comes out negative.
class ClosedMeshBuilder
{
public:
    std::uint32_t add(const vek::Point<double, 3>& point);
    void triangle(std::uint32_t a, std::uint32_t b, std::uint32_t c);
    std::shared_ptr<vek::FaceVertexMesh> finish() const;

private:
    std::vector<vek::Point<double, 3>> m_points;
    std::vector<std::array<std::uint32_t, 3>> m_triangles;
};

// Revolves a (radius, z) profile around the z axis in segments steps, moved by offset. An open profile must start
// and end on the axis (radius 0), where it gets one pole point each; a closed profile is a loop that keeps off the
// axis (a sleeve).
std::shared_ptr<vek::FaceVertexMesh> revolve(const Outline& profile, bool closedProfile, int segments,
                                             const vek::Point<double, 3>& offset = {0.0, 0.0, 0.0});

// The volume enclosed, positive for outward-oriented triangles.
double enclosedVolume(const vek::FaceVertexMesh& mesh);

// The icosahedron with each triangle split into four subdivisions times, its points pushed onto the sphere.
std::shared_ptr<vek::FaceVertexMesh> icosphere(double radius, int subdivisions,
                                               const vek::Point<double, 3>& centre = {0.0, 0.0, 0.0});

// The box [-halfExtents, halfExtents] in twelve triangles, two per face.
std::shared_ptr<vek::FaceVertexMesh> boxMesh(const vek::Vector<double, 3>& halfExtents);

// An open, flat sheet in the plane z = 0 from (0, 0) to (columns, rows) × spacing: (columns + 1)(rows + 1) points,
// two triangles per cell, facing +z.
std::shared_ptr<vek::FaceVertexMesh> gridSheet(int columns, int rows, double spacing = 1.0);

// The mesh as an STL file, one facet per triangle with its unit normal, binary or ASCII.
void writeBinaryStl(const vek::FaceVertexMesh& mesh, std::ostream& out);
void writeAsciiStl(const vek::FaceVertexMesh& mesh, std::ostream& out);

} // namespace TestSupport

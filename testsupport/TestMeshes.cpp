/*
 * Generates triangle meshes of simple shapes and writes meshes as STL. Sphere and box go through
 * ClosedMeshBuilder, which gathers double-precision points and index triples and settles the
 * orientation in finish() by the sign of enclosedVolume. A revolved profile is meshed by the vek
 * surface-of-revolution code, and the open sheet, which encloses no volume, is filled directly
 * with a fixed winding. Both STL writers take their normals from facetNormal.
 */
#include "testsupport/TestMeshes.h"

#include "VekMesh3D/FaceVertexMesh.h"
#include "VekMesh3D/SurfaceOfRevolution.h"
#include "VekMesh3D/SurfaceOfRevolutionMesh.h"
#include "vek/math3d/Matrix.h"

#include <cmath>
#include <cstring>
#include <map>
#include <ostream>
#include <stdexcept>
#include <utility>

namespace TestSupport {

// Returns the index to pass to triangle(). Equal points are not merged, so triangles share an edge
// only if the caller reuses the indices.
std::uint32_t ClosedMeshBuilder::add(const vek::Point<double, 3>& point)
{
    m_points.push_back(point);
    return static_cast<std::uint32_t>(m_points.size() - 1);
}

void ClosedMeshBuilder::triangle(std::uint32_t a, std::uint32_t b, std::uint32_t c)
{
    m_triangles.push_back({a, b, c});
}

std::shared_ptr<vek::FaceVertexMesh> ClosedMeshBuilder::finish() const
{
    auto mesh = std::make_shared<vek::FaceVertexMesh>();
    mesh->Reserve(m_points.size());
    for (const auto& point : m_points)
        mesh->AddPoint(vek::Point<float, 3>(point));
    for (const auto& t : m_triangles)
        mesh->AddTriangle(t[0], t[1], t[2]);
    // Volume 0 counts as outward, so an empty or flat mesh is returned as built. Only the sign of
    // the total is tested: triangles wound against each other are not put right.
    if (enclosedVolume(*mesh) >= 0.0)
        return mesh;
    auto flipped = std::make_shared<vek::FaceVertexMesh>();
    flipped->Reserve(m_points.size());
    for (const auto& point : m_points)
        flipped->AddPoint(vek::Point<float, 3>(point));
    // Swapping two corners turns (0, 1, 2) into (0, 2, 1), which reverses the normal and the sign
    // of the triangle's share of the volume.
    for (const auto& t : m_triangles)
        flipped->AddTriangle(t[0], t[2], t[1]);
    return flipped;
}

std::shared_ptr<vek::FaceVertexMesh> revolve(const Outline& profile, bool closedProfile, int segments,
                                             const vek::Point<double, 3>& offset)
{
    if (segments < 3 || profile.size() < 3)
        throw std::invalid_argument("revolve needs a profile and at least 3 segments");
    // The comparison is exact: an end radius computed as about 1e-16 is rejected, so callers must
    // pass a true 0.
    if (!closedProfile && (profile.front()[0] != 0.0 || profile.back()[0] != 0.0))
        throw std::invalid_argument("an open profile must start and end on the axis");
    std::vector<vek::Point<double, 2>> points;
    points.reserve(profile.size());
    for (const auto& point : profile)
        points.emplace_back(point[0], point[1]);
    // Subtracting the origin turns the offset point into the vector that Translate takes.
    const vek::SurfaceOfRevolution<double> surface(
        vek::Polyline<double, 2>(
            std::make_shared<const vek::PolylineData<double, 2>>(std::move(points), closedProfile)),
        vek::Matrix<double>::Translate(offset - vek::Point<double, 3>()));
    return std::make_shared<vek::FaceVertexMesh>(
        vek::CreateSurfaceOfRevolutionMesh(surface, static_cast<std::uint32_t>(segments)));
}

double enclosedVolume(const vek::FaceVertexMesh& mesh)
{
    double volume = 0.0;
    for (std::size_t index = 0; index < mesh.GetNumTriangles(); ++index) {
        const auto& triangle = mesh.GetTriangle(index);
        const vek::Point<float, 3>& a = mesh.GetPoint(triangle.GetVertexIndex(0));
        const vek::Point<float, 3>& b = mesh.GetPoint(triangle.GetVertexIndex(1));
        const vek::Point<float, 3>& c = mesh.GetPoint(triangle.GetVertexIndex(2));
        // The scalar product a · (b × c), six times the signed volume of the tetrahedron between
        // the origin and the triangle. On a closed mesh the parts outside cancel, so the origin
        // may lie anywhere; on an open one the sum depends on its position. Corners (1, 0, 0), (0,
        // 1, 0), (0, 0, 1) add 1, a volume of 1/6.
        volume += double(a[0]) * (double(b[1]) * c[2] - double(b[2]) * c[1]) -
                  double(a[1]) * (double(b[0]) * c[2] - double(b[2]) * c[0]) +
                  double(a[2]) * (double(b[0]) * c[1] - double(b[1]) * c[0]);
    }
    return volume / 6.0;
}

std::shared_ptr<vek::FaceVertexMesh> icosphere(double radius, int subdivisions, const vek::Point<double, 3>& centre)
{
    const double golden = (1.0 + std::sqrt(5.0)) / 2.0;
    // The twelve corners of an icosahedron, all of length √(1 + golden²) ≈ 1.902. They serve as
    // directions from the centre; radius comes in only when the builder is filled.
    std::vector<vek::Vector<double, 3>> directions = {
        {-1, golden, 0},  {1, golden, 0},  {-1, -golden, 0}, {1, -golden, 0}, {0, -1, golden},  {0, 1, golden},
        {0, -1, -golden}, {0, 1, -golden}, {golden, 0, -1},  {golden, 0, 1},  {-golden, 0, -1}, {-golden, 0, 1}};
    std::vector<std::array<std::uint32_t, 3>> triangles = {{0, 11, 5}, {0, 5, 1},  {0, 1, 7},   {0, 7, 10}, {0, 10, 11},
                                                           {1, 5, 9},  {5, 11, 4}, {11, 10, 2}, {10, 7, 6}, {7, 1, 8},
                                                           {3, 9, 4},  {3, 4, 2},  {3, 2, 6},   {3, 6, 8},  {3, 8, 9},
                                                           {4, 9, 5},  {2, 4, 11}, {6, 2, 10},  {8, 6, 7},  {9, 8, 1}};
    // Each level quadruples the triangles: 20, 80, 320 for 0, 1, 2 subdivisions, with 12, 42 and
    // 162 points. Zero or a negative number leaves the icosahedron.
    for (int level = 0; level < subdivisions; ++level) {
        // Keyed by the edge's two indices in ascending order, so both triangles at an edge get the
        // same midpoint and the mesh stays closed. One level's edges are all split and do not
        // recur in the next, so the map starts afresh.
        std::map<std::pair<std::uint32_t, std::uint32_t>, std::uint32_t> midpoints;
        auto midpoint = [&](std::uint32_t a, std::uint32_t b) {
            const auto key = std::make_pair(std::min(a, b), std::max(a, b));
            const auto found = midpoints.find(key);
            if (found != midpoints.end())
                return found->second;
            // The sum keeps its own length, since every direction is scaled to radius at the end.
            // Appending leaves the indices already in use valid.
            directions.push_back(directions[a] + directions[b]);
            const auto index = static_cast<std::uint32_t>(directions.size() - 1);
            midpoints.emplace(key, index);
            return index;
        };
        std::vector<std::array<std::uint32_t, 3>> finer;
        finer.reserve(triangles.size() * 4);
        for (const auto& t : triangles) {
            const std::uint32_t ab = midpoint(t[0], t[1]);
            const std::uint32_t bc = midpoint(t[1], t[2]);
            const std::uint32_t ca = midpoint(t[2], t[0]);
            // Three corner triangles and the middle one, each wound like its parent, so the
            // orientation stays consistent.
            finer.push_back({t[0], ab, ca});
            finer.push_back({t[1], bc, ab});
            finer.push_back({t[2], ca, bc});
            finer.push_back({ab, bc, ca});
        }
        triangles = std::move(finer);
    }
    ClosedMeshBuilder builder;
    // For example, (-1, 1.618, 0) has length 1.902, so a radius of 10 scales it by 5.257.
    for (const auto& direction : directions)
        builder.add(centre + direction * (radius / vek::GetLength(direction)));
    for (const auto& t : triangles)
        builder.triangle(t[0], t[1], t[2]);
    return builder.finish();
}

std::shared_ptr<vek::FaceVertexMesh> boxMesh(const vek::Vector<double, 3>& halfExtents)
{
    ClosedMeshBuilder builder;
    // The bits of corner choose the sides: 1 for +x, 2 for +y, 4 for +z. Corner 5 is therefore
    // (+x, -y, +z).
    for (std::uint32_t corner = 0; corner < 8; ++corner) {
        builder.add(vek::Point<double, 3>((corner & 1u) ? halfExtents[0] : -halfExtents[0],
                                          (corner & 2u) ? halfExtents[1] : -halfExtents[1],
                                          (corner & 4u) ? halfExtents[2] : -halfExtents[2]));
    }
    // Each face as a quad of corner indices, counter-clockwise seen from outside.
    const std::uint32_t quads[6][4] = {{0, 2, 3, 1}, {4, 5, 7, 6}, {0, 1, 5, 4},
                                       {2, 6, 7, 3}, {0, 4, 6, 2}, {1, 3, 7, 5}};
    for (const auto& quad : quads) {
        // Both halves keep the quad's winding: {0, 2, 3, 1} gives (0, 2, 3) and (0, 3, 1).
        builder.triangle(quad[0], quad[1], quad[2]);
        builder.triangle(quad[0], quad[2], quad[3]);
    }
    return builder.finish();
}

std::shared_ptr<vek::FaceVertexMesh> gridSheet(int columns, int rows, double spacing)
{
    if (columns < 1 || rows < 1)
        throw std::invalid_argument("gridSheet needs at least one cell");
    auto mesh = std::make_shared<vek::FaceVertexMesh>();
    // Points lie row by row, one more than there are cells. With 2 columns width is 3, so the cell
    // at row 1, column 0 has corner 3 and the triangles (3, 4, 7) and (3, 7, 6).
    const auto width = static_cast<std::uint32_t>(columns + 1);
    for (int row = 0; row <= rows; ++row)
        for (int column = 0; column <= columns; ++column)
            mesh->AddPoint(vek::Point<float, 3>(float(column * spacing), float(row * spacing), 0.0f));
    for (std::uint32_t row = 0; row < std::uint32_t(rows); ++row)
        for (std::uint32_t column = 0; column < std::uint32_t(columns); ++column) {
            const std::uint32_t corner = row * width + column;
            mesh->AddTriangle(corner, corner + 1, corner + width + 1);
            mesh->AddTriangle(corner, corner + width + 1, corner + width);
        }
    return mesh;
}

namespace {

// The cross product follows the winding, so a flipped triangle gets the opposite normal. A
// triangle without area keeps the zero vector instead of being divided by 0.
vek::Vector<float, 3> facetNormal(const vek::FaceVertexMesh& mesh, std::size_t triangle)
{
    const vek::FaceVertexMesh::TriangleGeometry geometry = mesh.GetTriangleGeometry(triangle);
    vek::Vector<float, 3> normal = vek::Cross(geometry.FirstEdge, geometry.SecondEdge);
    const float length = vek::GetLength(normal);
    if (length > 0.0f)
        normal /= length;
    return normal;
}

} // namespace

// The stream must be open in binary mode. Numbers go out as they lie in memory, so the
// little-endian layout of STL relies on a little-endian host.
void writeBinaryStl(const vek::FaceVertexMesh& mesh, std::ostream& out)
{
    // The rest of the array is zero-filled. The text must not begin with "solid", which many
    // readers take as the mark of an ASCII file.
    char header[80] = "binary STL written by the test meshes";
    out.write(header, sizeof(header));
    const auto count = static_cast<std::uint32_t>(mesh.GetNumTriangles());
    out.write(reinterpret_cast<const char*>(&count), 4);
    for (std::size_t triangle = 0; triangle < mesh.GetNumTriangles(); ++triangle) {
        // The normal sits at 0 to 2 and the corners start at 3, 6 and 9: y of corner 2 goes to 3 +
        // 3 × 2 + 1 = 10.
        float values[12];
        const vek::Vector<float, 3> normal = facetNormal(mesh, triangle);
        for (std::size_t axis = 0; axis < 3; ++axis) {
            values[axis] = normal[axis];
            for (std::size_t corner = 0; corner < 3; ++corner)
                values[3 + 3 * corner + axis] = mesh.GetPoint(mesh.GetTriangle(triangle).GetVertexIndex(corner))[axis];
        }
        out.write(reinterpret_cast<const char*>(values), sizeof(values));
        // Written apart from the floats, because a struct of both would be padded to 52 bytes
        // where the format has 50. A box of 12 triangles takes 84 + 12 × 50 = 684 bytes.
        const std::uint16_t attributes = 0;
        out.write(reinterpret_cast<const char*>(&attributes), 2);
    }
}

void writeAsciiStl(const vek::FaceVertexMesh& mesh, std::ostream& out)
{
    // Nine significant digits let a float be read back exactly. The caller's precision is put back
    // at the end.
    const auto oldPrecision = out.precision(9);
    out << "solid test\n";
    for (std::size_t triangle = 0; triangle < mesh.GetNumTriangles(); ++triangle) {
        const vek::Vector<float, 3> normal = facetNormal(mesh, triangle);
        out << "  facet normal " << normal[0] << ' ' << normal[1] << ' ' << normal[2] << "\n    outer loop\n";
        for (std::size_t corner = 0; corner < 3; ++corner) {
            const vek::Point<float, 3>& point = mesh.GetPoint(mesh.GetTriangle(triangle).GetVertexIndex(corner));
            out << "      vertex " << point[0] << ' ' << point[1] << ' ' << point[2] << '\n';
        }
        out << "    endloop\n  endfacet\n";
    }
    out << "endsolid test\n";
    out.precision(oldPrecision);
}

} // namespace TestSupport

#pragma once

// Builds the point entry's mesh straight from the walk's cells, point for point and triangle for triangle the
// mesh that a TriangleContainerMesh would build from the operator's fragments placed in their cells (the test
// PlainSingleShell pins it). A cell with finite samples places its vertices in one pass from a flat fragment
// table; a lattice edge remembers its vertex's mesh index, so the cells sharing it skip the point table unless
// their own placement narrows to another float point. Tuned for BM_SafetyZone (bench/VekIsosurfacing).
// Used only by Isosurfacing.cpp.

#include "VekMesh3D/FaceVertexMesh.h"
#include "vek/isosurfacing/MarchingCubesTable.h"
#include "vek/isosurfacing/OperatorMarchingCubes.h"
#include "vek/isosurfacing/internal/CellPlacement.h"
#include "vek/isosurfacing/internal/CubeEdge.h"
#include "vek/isosurfacing/internal/FragmentPoints.h"
#include "vek/isosurfacing/internal/LatticeValues.h"
#include "vek/isosurfacing/internal/MeshPointTable.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <unordered_map>
#include <unordered_set>
#include <utility>
#include <vector>

namespace vek {
namespace Isosurfacing {
namespace detail {

// Builds the point entry's mesh straight from the cells: the mesh a TriangleContainerMesh would build from the
// operator's fragments placed in their cells, point for point and triangle for triangle. A lattice edge remembers
// the mesh index of its vertex, so the cells sharing the edge look the point up in the point table only when
// their own placement narrows to another float point.
class CellMeshBuilder
{
public:
    CellMeshBuilder(FaceVertexMesh& io_mesh, LatticeValues& io_values, const CellFrame& i_frame, const Grid& i_grid,
                    const double (&i_step)[3], std::size_t i_expected_points)
        : m_mesh(io_mesh), m_points(m_meshPoints, i_expected_points / 8), m_values(io_values), m_frame(i_frame),
          m_unitCubeEdges(internal::UnitCubeEdges())
    {
        // Most vertices reach the mesh without the point table. A sheet has about twice as many triangles as points.
        const std::size_t reserved = std::min<std::size_t>(i_expected_points, std::size_t(1) << 16);
        m_meshPoints.reserve(reserved);
        m_triangles.reserve(2 * reserved);
        // Beyond this many cells on an axis the tables would cost more than they save: such a grid is mostly empty.
        const unsigned long tableLimit = 1ul << 16;
        if (i_grid.voxels[0] > tableLimit || i_grid.voxels[1] > tableLimit || i_grid.voxels[2] > tableLimit) {
            return;
        }
        CellFrame frame(i_step);
        for (std::size_t axis = 0; axis < 3; ++axis) {
            const std::int32_t count = std::int32_t(i_grid.voxels[axis]);
            m_alike[axis].assign(std::size_t(count) + 1, 1);
            Point<double, 3> farSide(0.0, 0.0, 0.0);
            farSide[axis] = 1.0;
            for (std::int32_t j = 1; j < count; ++j) {
                frame.MoveTo(LatticePoint(i_grid, i_step, j, j, j));
                const float near = static_cast<float>(frame.ToWorld(Point<double, 3>(0.0, 0.0, 0.0))[axis]);
                frame.MoveTo(LatticePoint(i_grid, i_step, j - 1, j - 1, j - 1));
                const float far = static_cast<float>(frame.ToWorld(farSide)[axis]);
                m_alike[axis][std::size_t(j)] = std::memcmp(&near, &far, sizeof(float)) == 0 ? 1 : 0;
            }
        }
    }

    // As OperatorMarchingCubes::Operate on a TriangleContainerMesh through the cell's placement. A crossing that
    // depends on the two samples alone (TSamplesOnly) puts a lattice edge's vertex at the same parameter from every
    // cell around the edge: where those cells also place the edge's line alike, a remembered vertex is this cell's
    // point without computing it again.
    template <bool TSamplesOnly, typename TCrossing>
    void Emit(const GridIndex& i_cell, const std::array<double, 8>& i_samples, unsigned char i_configuration,
              TCrossing&& i_crossing)
    {
        const CellFragments& fragments = CellFragmentTable()[i_configuration];
        // Of two finite samples on different sides the linear crossing is never NaN: no fragment is dropped, and
        // the cell's vertices can go to the mesh in order, then its triangles.
        bool finite = true;
        for (std::size_t corner = 0; corner < 8; ++corner) {
            finite &= std::abs(i_samples[corner]) < std::numeric_limits<double>::infinity();
        }
        if (TSamplesOnly && finite) {
            const std::vector<Segment<double, 3>>& edges = m_unitCubeEdges;
            const unsigned alike = AlikeSides(i_cell);
            for (unsigned v = 0; v < fragments.vertexCount; ++v) {
                const FragmentVertex& vertex = fragments.vertices[v];
                std::uint32_t index = m_values.Corner(vertex.corner).edgeVertices[vertex.axis];
                if (index == LatticeEntry::noVertex || (alike & vertex.sides) != vertex.sides) {
                    internal::CalculateFragmentPoint(i_samples, vertex.edge, edges[vertex.edge & 63u], i_crossing,
                                                     m_local[v]);
                    index = Place(vertex, m_local[v], edges[vertex.edge & 63u]);
                }
                m_indices[v] = index;
            }
            AddTriangles(m_indices.data(), fragments.cellTriangles, fragments.triangleCount);
            return;
        }
        const unsigned alike = TSamplesOnly ? AlikeSides(i_cell) : 0u;
        const FragmentVertex* p_vertex = fragments.vertices;
        const unsigned char* p_corners = fragments.triangles;
        for (unsigned f = 0; f < fragments.count; ++f) {
            const unsigned vertexCount = fragments.vertexCounts[f];
            const FragmentVertex* p_vertices = p_vertex;
            p_vertex += vertexCount;
            const unsigned char* p_triangles = p_corners;
            p_corners += 3 * (vertexCount - 2);
            bool dropped = false;
            for (unsigned v = 0; v < vertexCount; ++v) {
                const FragmentVertex& vertex = p_vertices[v];
                m_indices[v] = LatticeEntry::noVertex;
                if (TSamplesOnly) {
                    const std::uint32_t remembered = m_values.Corner(vertex.corner).edgeVertices[vertex.axis];
                    if (remembered != LatticeEntry::noVertex && (alike & vertex.sides) == vertex.sides) {
                        m_indices[v] = remembered;
                        continue;
                    }
                }
                if (!internal::CalculateFragmentPoint(i_samples, vertex.edge, i_crossing, m_local[v])) {
                    dropped = true;
                    break;
                }
            }
            if (dropped) {
                continue;
            }
            for (unsigned v = 0; v < vertexCount; ++v) {
                if (TSamplesOnly && m_indices[v] != LatticeEntry::noVertex) {
                    continue;
                }
                m_indices[v] = Place(p_vertices[v], m_local[v]);
            }
            AddTriangles(m_indices.data(), p_triangles, vertexCount - 2);
        }
    }

    // Hands the points and triangles built so far to the mesh.
    void Finish() { m_mesh.Append(std::move(m_meshPoints), std::move(m_triangles)); }

private:
    // A fragment vertex: its edge, the corner the edge starts at and its axis, and the sides of the cell (bit
    // 2 axis + side) whose lattice planes hold the edge's line.
    struct FragmentVertex
    {
        CubeElementIds::Edge edge;
        unsigned char corner;
        unsigned char axis;
        unsigned char sides;
    };

    // A configuration's fragments, laid out flat: vertex counts, then all vertices and all triangles in order,
    // each triangle's corners numbered within its fragment (triangles) and within the cell (cellTriangles).
    struct CellFragments
    {
        unsigned count = 0;
        std::array<unsigned char, 4> vertexCounts{};
        unsigned vertexCount = 0;
        unsigned triangleCount = 0;
        const FragmentVertex* vertices = nullptr;
        const unsigned char* triangles = nullptr;
        const unsigned char* cellTriangles = nullptr;
    };

    // The triangles of the corner indices, leaving out those with two equal corners.
    void AddTriangles(const std::uint32_t* i_indices, const unsigned char* i_corners, unsigned i_count)
    {
        for (unsigned t = 0; t < i_count; ++t) {
            const std::uint32_t a = i_indices[i_corners[3 * t]];
            const std::uint32_t b = i_indices[i_corners[3 * t + 1]];
            const std::uint32_t c = i_indices[i_corners[3 * t + 2]];
            if (a != b && b != c && a != c) {
                m_triangles.emplace_back(a, b, c);
            }
        }
    }

    static const std::array<CellFragments, 256>& CellFragmentTable()
    {
        struct Table
        {
            std::vector<FragmentVertex> vertices;
            std::vector<unsigned char> triangles;
            std::vector<unsigned char> cellTriangles;
            std::array<CellFragments, 256> cells;
        };
        static const Table table = [] {
            Table made;
            std::array<std::size_t, 256> firstVertex{};
            std::array<std::size_t, 256> firstTriangle{};
            for (unsigned configuration = 0; configuration < 256; ++configuration) {
                firstVertex[configuration] = made.vertices.size();
                firstTriangle[configuration] = made.triangles.size();
                const auto& fragments =
                    OperatorMarchingCubes::mg_table.GetSurfaceFragments(static_cast<unsigned char>(configuration));
                CellFragments& cell = made.cells[configuration];
                for (const auto& fragment : fragments) {
                    cell.vertexCounts.at(cell.count++) = static_cast<unsigned char>(fragment.GetVertices().size());
                    for (const auto& triangle : fragment.GetTriangles()) {
                        for (const std::size_t corner : triangle) {
                            made.cellTriangles.push_back(static_cast<unsigned char>(cell.vertexCount + corner));
                        }
                    }
                    cell.vertexCount += unsigned(fragment.GetVertices().size());
                    cell.triangleCount += unsigned(fragment.GetTriangles().size());
                    for (const CubeElementIds::Edge edge : fragment.GetVertices()) {
                        const unsigned corner = CubeEdge::LowCorner(edge);
                        const unsigned axis = CubeEdge::Axis(edge);
                        unsigned sides = 0;
                        for (unsigned across = 0; across < 3; ++across) {
                            if (across != axis) {
                                sides |= 1u << (2 * across + ((corner >> across) & 1u));
                            }
                        }
                        made.vertices.push_back(FragmentVertex{edge, static_cast<unsigned char>(corner),
                                                               static_cast<unsigned char>(axis),
                                                               static_cast<unsigned char>(sides)});
                    }
                    for (const auto& triangle : fragment.GetTriangles()) {
                        for (const std::size_t corner : triangle) {
                            made.triangles.push_back(static_cast<unsigned char>(corner));
                        }
                    }
                }
            }
            for (unsigned configuration = 0; configuration < 256; ++configuration) {
                made.cells[configuration].vertices = made.vertices.data() + firstVertex[configuration];
                made.cells[configuration].triangles = made.triangles.data() + firstTriangle[configuration];
                made.cells[configuration].cellTriangles = made.cellTriangles.data() + firstTriangle[configuration];
            }
            return made;
        }();
        return table.cells;
    }

    // Bit 2 axis + side: whether the cells on both sides of the cell's lattice plane on that side place lines
    // on it alike.
    unsigned AlikeSides(const GridIndex& i_cell) const
    {
        if (m_alike[0].empty()) {
            return 0u;
        }
        const std::int32_t cell[3] = {i_cell.x, i_cell.y, i_cell.z};
        unsigned sides = 0;
        for (unsigned axis = 0; axis < 3; ++axis) {
            const unsigned char* p_alike = &m_alike[axis][std::size_t(cell[axis])];
            sides |= unsigned(p_alike[0]) << (2 * axis);
            sides |= unsigned(p_alike[1]) << (2 * axis + 1);
        }
        return sides;
    }

    // The mesh index of the fragment vertex at the local point, placed in the cell.
    std::uint32_t Place(const FragmentVertex& i_vertex, const Point<double, 3>& i_local)
    {
        const Point<double, 3> world = m_frame.ToWorld(i_local);
        return Insert(i_vertex.edge, Point<float, 3>(static_cast<float>(world[0]), static_cast<float>(world[1]),
                                                     static_cast<float>(world[2])));
    }

    // As Place, for a vertex on the unit-cube edge i_segment. The first vertex on a lattice edge that lies well
    // inside it along the edge's axis equals no point of another lattice edge: those lie on the lattice planes
    // across the axis, whose float coordinates every cell places within one float step of this cell's ends, or
    // on parallel lines. Only cells on the same lattice edge can place that point again, and they meet it as the
    // edge's remembered vertex, so it stays out of the point table.
    std::uint32_t Place(const FragmentVertex& i_vertex, const Point<double, 3>& i_local,
                        const Segment<double, 3>& i_segment)
    {
        const Point<double, 3> world = m_frame.ToWorld(i_local);
        const Point<float, 3> point(static_cast<float>(world[0]), static_cast<float>(world[1]),
                                    static_cast<float>(world[2]));
        std::uint32_t& remembered = m_values.Corner(i_vertex.corner).edgeVertices[i_vertex.axis];
        if (remembered == LatticeEntry::noVertex) {
            const double low = double(static_cast<float>(m_frame.ToWorld(i_segment.GetStart())[i_vertex.axis]));
            const double high = double(static_cast<float>(m_frame.ToWorld(i_segment.GetEnd())[i_vertex.axis]));
            // Eight float steps of the larger end, and more than the smallest float step near zero.
            const double margin = std::max(std::abs(low), std::abs(high)) * 0x1p-20 + 0x1p-126;
            const double along = double(point[i_vertex.axis]);
            if (along > low + margin && along < high - margin) {
                remembered = m_points.AddUnlisted(point);
                return remembered;
            }
        }
        return Insert(i_vertex.edge, point);
    }

    // The mesh index of the point. Mesh points are distinct by ==, so a remembered vertex whose point equals this
    // one is the one the point table would give.
    std::uint32_t Insert(CubeElementIds::Edge i_edge, const Point<float, 3>& i_point)
    {
        std::uint32_t& remembered = m_values.Corner(CubeEdge::LowCorner(i_edge)).edgeVertices[CubeEdge::Axis(i_edge)];
        if (remembered != LatticeEntry::noVertex && m_meshPoints[remembered] == i_point) {
            return remembered;
        }
        const std::uint32_t index = m_points.Insert(i_point);
        if (remembered == LatticeEntry::noVertex) {
            remembered = index;
        }
        return index;
    }

    FaceVertexMesh& m_mesh;
    // The mesh's points and triangles, handed to it at the end.
    std::vector<Point<float, 3>> m_meshPoints;
    std::vector<FaceVertexMesh::Triangle> m_triangles;
    MeshPointTable m_points;
    LatticeValues& m_values;
    const CellFrame& m_frame;
    const std::vector<Segment<double, 3>>& m_unitCubeEdges;
    // A fragment has at most one vertex per cell edge.
    std::array<Point<double, 3>, 12> m_local;
    std::array<std::uint32_t, 12> m_indices{};
    // Per axis and lattice index j: whether the cells below and above the lattice plane j place points on it at
    // the same float coordinate (the lower cell from its origin plus a step, the upper one from its own origin).
    std::vector<unsigned char> m_alike[3];
};

} // namespace detail
} // namespace Isosurfacing
} // namespace vek

#pragma once

#include "VekMesh3DExport.h"

#include <cstddef>
#include <cstdint>
#include <vector>

namespace vek {

// The edges of a triangle mesh, matched by their two points: each edge is stored once and linked into the edge
// lists of both its points (a lookup scans the list of one point only), and keeps the triangle edges that use it
// (use 3 t + k for edge k of triangle t) in a list threaded through one flat array. The arrays are kept between
// builds, so a table reused for many meshes allocates little. Not synchronised.
class VEKMESH3D_EXPORT MeshEdgeTable
{
public:
    static constexpr std::uint32_t None = 0xffffffffu;

    struct Edge
    {
        std::uint32_t lower;
        std::uint32_t higher;
        // Uses from the lower to the higher point, and back.
        std::uint32_t forwardUses;
        std::uint32_t backwardUses;
        std::uint32_t firstUse;
        std::uint32_t nextAtLower;
        std::uint32_t nextAtHigher;
    };

    // Empties the table for a mesh of these sizes.
    void Reset(std::size_t i_point_count, std::size_t i_triangle_count);
    // Records that triangle edge i_use runs from i_from to i_to and returns the index of its edge.
    std::uint32_t Add(std::uint32_t i_from, std::uint32_t i_to, std::uint32_t i_use);
    // Reset, then every edge of every triangle.
    template <typename TMesh> void Build(const TMesh& i_mesh);

    std::size_t GetNumEdges() const { return m_edges.size(); }
    const Edge& GetEdge(std::uint32_t i_edge) const { return m_edges[i_edge]; }
    const std::vector<Edge>& GetEdges() const { return m_edges; }
    // Three per triangle of the mesh.
    std::size_t GetNumUses() const { return m_edgeOfUse.size(); }
    // The edge that a recorded triangle edge uses.
    std::uint32_t GetEdgeOfUse(std::uint32_t i_use) const { return m_edgeOfUse[i_use]; }
    // The next triangle edge on the same edge, None after the last.
    std::uint32_t GetNextUse(std::uint32_t i_use) const { return m_nextUse[i_use]; }

private:
    std::vector<std::uint32_t> m_firstEdge;
    std::vector<Edge> m_edges;
    std::vector<std::uint32_t> m_edgeOfUse;
    std::vector<std::uint32_t> m_nextUse;
};

template <typename TMesh> void MeshEdgeTable::Build(const TMesh& i_mesh)
{
    Reset(i_mesh.GetNumPoints(), i_mesh.GetNumTriangles());
    for (std::size_t index = 0; index < i_mesh.GetNumTriangles(); ++index) {
        const auto& triangle = i_mesh.GetTriangle(index);
        for (std::uint32_t corner = 0; corner < 3; ++corner) {
            Add(triangle.GetVertexIndex(corner), triangle.GetVertexIndex((corner + 1) % 3),
                static_cast<std::uint32_t>(3 * index + corner));
        }
    }
}

} // namespace vek

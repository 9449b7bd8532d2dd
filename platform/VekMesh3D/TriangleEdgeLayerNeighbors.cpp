/*
 * Finds the triangle edges that join the same two points by building an edge table once and only
 * reading it afterwards. The two Has queries scan the table's edges for their use counts, while
 * GetNeighbors follows the chain of uses of a single edge.
 */
#include "VekMesh3D/TriangleEdgeLayerNeighbors.h"

#include "VekMesh3D/FaceVertexMesh.h"

#include <algorithm>
#include <stdexcept>

namespace vek {

TriangleEdgeLayerNeighbors::TriangleEdgeLayerNeighbors(const FaceVertexMesh& i_mesh)
{
    m_table.Build(i_mesh);
}

bool TriangleEdgeLayerNeighbors::HasTriangleEdgesWithoutNeighbors() const
{
    return std::any_of(m_table.GetEdges().begin(), m_table.GetEdges().end(),
                       [](const MeshEdgeTable::Edge& i_edge) { return i_edge.forwardUses + i_edge.backwardUses < 2; });
}

bool TriangleEdgeLayerNeighbors::HasTriangleEdgesWithMultipleNeighbors() const
{
    return std::any_of(m_table.GetEdges().begin(), m_table.GetEdges().end(),
                       [](const MeshEdgeTable::Edge& i_edge) { return i_edge.forwardUses + i_edge.backwardUses > 2; });
}

std::vector<TriangleEdge> TriangleEdgeLayerNeighbors::GetNeighbors(const TriangleEdge& i_edge) const
{
    // Uses are numbered three to a triangle: edge 1 of triangle 4 is use 13, and 13 / 3 and 13 % 3
    // give 4 and 1 back.
    const std::size_t use = 3 * i_edge.GetTriangle() + i_edge.GetEdge();
    // The edge number needs its own test, since edge 3 of triangle 0 would otherwise pass for edge
    // 0 of triangle 1.
    if (i_edge.GetEdge() > 2 || use >= m_table.GetNumUses()) {
        throw std::out_of_range("The triangle edge is not an edge of the mesh");
    }
    std::vector<TriangleEdge> neighbors;
    const MeshEdgeTable::Edge& edge = m_table.GetEdge(m_table.GetEdgeOfUse(static_cast<std::uint32_t>(use)));
    for (std::uint32_t other = edge.firstUse; other != MeshEdgeTable::None; other = m_table.GetNextUse(other)) {
        // The chain also contains the edge being asked about.
        if (other != use) {
            neighbors.emplace_back(other / 3, other % 3);
        }
    }
    return neighbors;
}

} // namespace vek

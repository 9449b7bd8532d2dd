#pragma once

#include "VekMesh3D/MeshEdgeTable.h"
#include "VekMesh3DExport.h"

#include <cstddef>
#include <cstdint>
#include <vector>

namespace vek {

class FaceVertexMesh;

// Edge i_edge of a triangle: from its corner i_edge to corner (i_edge + 1) mod 3.
class TriangleEdge
{
public:
    TriangleEdge(std::size_t i_triangle, std::uint32_t i_edge) : m_triangle(i_triangle), m_edge(i_edge) {}

    std::size_t GetTriangle() const { return m_triangle; }
    std::uint32_t GetEdge() const { return m_edge; }

    bool operator==(const TriangleEdge& i_other) const
    {
        return m_triangle == i_other.m_triangle && m_edge == i_other.m_edge;
    }
    bool operator!=(const TriangleEdge& i_other) const { return !(*this == i_other); }

private:
    std::size_t m_triangle;
    std::uint32_t m_edge;
};

// For every triangle edge, the other triangle edges that join the same two points, whatever their direction.
// Built once from a mesh; later changes of the mesh are not seen. Read-only after construction.
class VEKMESH3D_EXPORT TriangleEdgeLayerNeighbors
{
public:
    explicit TriangleEdgeLayerNeighbors(const FaceVertexMesh& i_mesh);

    // A hole's border: an edge of one triangle only.
    bool HasTriangleEdgesWithoutNeighbors() const;
    // A non-manifold edge: three triangles or more.
    bool HasTriangleEdgesWithMultipleNeighbors() const;
    // Throws std::out_of_range for an edge of no triangle of the mesh.
    std::vector<TriangleEdge> GetNeighbors(const TriangleEdge& i_edge) const;

private:
    MeshEdgeTable m_table;
};

} // namespace vek

/*
 * Builds separate triangles for the slicer tests and links their vertices, edges and faces by
 * pointer. Add appends to deques, which leave existing elements in place when they grow at the
 * end, so earlier links stay valid. Contiguous copies the triangles, but the copies still refer to
 * edges owned by the soup, which must therefore outlive them.
 */
#pragma once

#include "meshcutting/CuttingPlane.h"

#include <cstdint>
#include <deque>
#include <vector>

namespace MeshCuttingTests {

// Triangles with their own vertices and edges, kept at stable addresses.
class TriangleSoup
{
public:
    slice::internal::Triangle& Add(vek::Point<float, 3> i_a, vek::Point<float, 3> i_b, vek::Point<float, 3> i_c)
    {
        m_vertices.emplace_back(i_a);
        slice::internal::Vertex& a = m_vertices.back();
        m_vertices.emplace_back(i_b);
        slice::internal::Vertex& b = m_vertices.back();
        m_vertices.emplace_back(i_c);
        slice::internal::Vertex& c = m_vertices.back();
        m_triangles.emplace_back();
        slice::internal::Triangle& triangle = m_triangles.back();
        // The position in the deque, and so in the Contiguous array too: the first triangle gets
        // 0.
        triangle.index = static_cast<std::uint32_t>(m_triangles.size() - 1);
        const slice::internal::Vertex* corners[3] = {&a, &b, &c};
        for (int k = 0; k < 3; ++k) {
            m_edges.emplace_back();
            slice::internal::Edge& edge = m_edges.back();
            edge.first = corners[k];
            edge.second = corners[(k + 1) % 3];
            edge.firstTriangle = &triangle;
            edge.CalculateDirectionAndLength();
            triangle.edges[k] = &edge;
        }
        // Comes after the loop: the bounding sphere takes no arguments and works from what the
        // triangle already holds.
        triangle.CalculateNormal(a, b, c);
        triangle.CalculateBoundingSphere();
        return triangle;
    }

    // The triangles in a contiguous array, as the slicer keeps them.
    std::vector<slice::internal::Triangle> Contiguous() const
    {
        return std::vector<slice::internal::Triangle>(m_triangles.begin(), m_triangles.end());
    }

private:
    std::deque<slice::internal::Vertex> m_vertices;
    std::deque<slice::internal::Edge> m_edges;
    std::deque<slice::internal::Triangle> m_triangles;
};

} // namespace MeshCuttingTests

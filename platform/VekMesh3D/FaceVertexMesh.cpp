/*
 * Stores a triangle mesh as a growing list of points and a list of index triples. The readers rely
 * on one rule: a corner index is checked on the way in, so that it need not be checked again on
 * the way out. Points therefore go in before, or together with, the triangles that name them, and
 * nothing here removes or reorders either list.
 */
#include "VekMesh3D/FaceVertexMesh.h"

#include <limits>
#include <stdexcept>
#include <utility>

namespace vek {

const Point<float, 3>& FaceVertexMesh::GetPoint(std::size_t i_index) const
{
    return m_points.at(i_index);
}

const FaceVertexMesh::Triangle& FaceVertexMesh::GetTriangle(std::size_t i_index) const
{
    return m_triangles.at(i_index);
}

// Only the triangle index is range-checked; the corner lookups use plain indexing because
// AddTriangle and Append refuse an index that names no point.
FaceVertexMesh::TriangleGeometry FaceVertexMesh::GetTriangleGeometry(std::size_t i_index) const
{
    const Triangle& triangle = GetTriangle(i_index);
    const Point<float, 3>& corner = m_points[triangle.GetVertexIndex(0)];
    return TriangleGeometry{corner, m_points[triangle.GetVertexIndex(1)] - corner,
                            m_points[triangle.GetVertexIndex(2)] - corner};
}

Rect<float, 3> FaceVertexMesh::GetBounds() const
{
    Rect<float, 3> bounds;
    for (const Point<float, 3>& point : m_points) {
        bounds += point;
    }
    return bounds;
}

void FaceVertexMesh::Reserve(std::size_t i_point_count)
{
    m_points.reserve(i_point_count);
}

// With 2^32 - 1 points stored, one more still fits and gets index 2^32 - 1, the largest a corner
// can hold; the next call throws.
std::uint32_t FaceVertexMesh::AddPoint(const Point<float, 3>& i_point)
{
    // Triangles address points with 32 bits.
    if (m_points.size() > std::numeric_limits<std::uint32_t>::max()) {
        throw std::length_error("A FaceVertexMesh holds at most 2^32 points");
    }
    m_points.push_back(i_point);
    return static_cast<std::uint32_t>(m_points.size() - 1);
}

std::size_t FaceVertexMesh::AddTriangle(std::uint32_t i_first, std::uint32_t i_second, std::uint32_t i_third)
{
    const std::size_t pointCount = m_points.size();
    if (i_first >= pointCount || i_second >= pointCount || i_third >= pointCount) {
        throw std::out_of_range("A triangle of a FaceVertexMesh must refer to points of the mesh");
    }
    m_triangles.emplace_back(i_first, i_second, i_third);
    return m_triangles.size() - 1;
}

void FaceVertexMesh::Append(std::vector<Point<float, 3>> i_points, std::vector<Triangle> i_triangles)
{
    // Summed in 64 bits, so that the limit of 2^32 can be compared even where size_t has 32 bits.
    const std::uint64_t pointCount = std::uint64_t(m_points.size()) + i_points.size();
    if (pointCount > std::uint64_t(std::numeric_limits<std::uint32_t>::max()) + 1) {
        throw std::length_error("A FaceVertexMesh holds at most 2^32 points");
    }
    // Indices are compared with the total after the append and stored unshifted: a mesh of 4
    // points that receives 3 more accepts 0 to 6, and the first new point is 4.
    for (const Triangle& triangle : i_triangles) {
        for (std::size_t corner = 0; corner < 3; ++corner) {
            if (triangle.GetVertexIndex(corner) >= pointCount) {
                throw std::out_of_range("A triangle of a FaceVertexMesh must refer to points of the mesh");
            }
        }
    }
    // An empty list takes over the caller's buffer instead of copying its elements.
    if (m_points.empty()) {
        m_points = std::move(i_points);
    } else {
        m_points.insert(m_points.end(), i_points.begin(), i_points.end());
    }
    if (m_triangles.empty()) {
        m_triangles = std::move(i_triangles);
    } else {
        m_triangles.insert(m_triangles.end(), i_triangles.begin(), i_triangles.end());
    }
}

} // namespace vek

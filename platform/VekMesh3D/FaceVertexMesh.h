#pragma once

#include "VekMesh3DExport.h"
#include "vek/math3d/Point.h"
#include "vek/math3d/Rect.h"
#include "vek/math3d/Vector.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

namespace vek {

// A triangle mesh: points by index, and triangles of three point indices each. Every triangle refers to
// points already in the mesh. Not synchronised: one writer at a time, or readers only.
class VEKMESH3D_EXPORT FaceVertexMesh
{
public:
    class Triangle
    {
    public:
        Triangle(std::uint32_t i_first, std::uint32_t i_second, std::uint32_t i_third)
            : m_indices{i_first, i_second, i_third}
        {
        }

        // The point index of corner 0, 1 or 2, in the triangle's own order.
        std::uint32_t GetVertexIndex(std::size_t i_corner) const { return m_indices.at(i_corner); }

        bool operator==(const Triangle& i_other) const { return m_indices == i_other.m_indices; }
        bool operator!=(const Triangle& i_other) const { return !(*this == i_other); }

    private:
        std::array<std::uint32_t, 3> m_indices;
    };

    // The first corner and the edges from it to the second and the third corner.
    struct TriangleGeometry
    {
        Point<float, 3> Corner;
        Vector<float, 3> FirstEdge;
        Vector<float, 3> SecondEdge;
    };

    std::size_t GetNumPoints() const { return m_points.size(); }
    std::size_t GetNumTriangles() const { return m_triangles.size(); }

    // Throws std::out_of_range for an index past the end.
    const Point<float, 3>& GetPoint(std::size_t i_index) const;
    // Contiguous, by point index.
    const std::vector<Point<float, 3>>& GetPoints() const { return m_points; }
    const Triangle& GetTriangle(std::size_t i_index) const;
    TriangleGeometry GetTriangleGeometry(std::size_t i_index) const;
    // The smallest box holding every point; the empty box for a mesh without points.
    Rect<float, 3> GetBounds() const;

    // Makes room for i_point_count points without adding any.
    void Reserve(std::size_t i_point_count);
    // Appends a point and returns its index.
    std::uint32_t AddPoint(const Point<float, 3>& i_point);
    // Appends a triangle and returns its index; throws std::out_of_range when an index names no point.
    std::size_t AddTriangle(std::uint32_t i_first, std::uint32_t i_second, std::uint32_t i_third);

    // Appends the points, then the triangles, whose indices may name any point of the mesh after the points are in.
    // Throws std::out_of_range when an index names no point and std::length_error past 2^32 points, before the mesh
    // changes.
    void Append(std::vector<Point<float, 3>> i_points, std::vector<Triangle> i_triangles);

private:
    std::vector<Point<float, 3>> m_points;
    std::vector<Triangle> m_triangles;
};

} // namespace vek

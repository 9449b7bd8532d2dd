#pragma once

#include "vek/isosurfacing/DereferenceArgument.h"
#include "vek/isosurfacing/ITriangleContainer.h"
#include "vek/isosurfacing/VertexFilter.h"

#include <memory>
#include <vector>

namespace vek {

// Writes triangles into a mesh shared with its creator. Points are narrowed to float and merged when equal;
// triangles with two equal corner indices are dropped. Every point of a call reaches the mesh, in list order,
// before any triangle is formed.
template <typename TMesh> class TriangleContainerMesh : public ITriangleContainer
{
public:
    // Throws std::invalid_argument "ip_mesh cannot be nullptr" for an empty pointer.
    explicit TriangleContainerMesh(std::shared_ptr<TMesh> ip_mesh)
        : mp_mesh(ip_mesh), m_filter(DereferenceArgument(ip_mesh, "ip_mesh"))
    {
    }

protected:
    void AddTriangle_(const std::array<Point<double, 3>, 3>& i_corners) override
    {
        const std::size_t a = Insert(i_corners[0]);
        const std::size_t b = Insert(i_corners[1]);
        const std::size_t c = Insert(i_corners[2]);
        Emit(a, b, c);
    }

    void AddTriangles_(const std::vector<Point<double, 3>>& i_points,
                       const std::vector<std::array<std::size_t, 3>>& i_triangles) override
    {
        const std::vector<std::size_t>& indices = InsertAll(i_points);
        for (const auto& triangle : i_triangles) {
            Emit(indices[triangle[0]], indices[triangle[1]], indices[triangle[2]]);
        }
    }

    void AddTriangleFan_(const std::vector<Point<double, 3>>& i_points, TriangleFanStatus i_status) override
    {
        const std::vector<std::size_t>& indices = InsertAll(i_points);
        const std::size_t n = indices.size();
        for (std::size_t k = 1; k + 1 < n; ++k) {
            Emit(indices[0], indices[k], indices[k + 1]);
        }
        if (i_status == Closed) {
            Emit(indices[0], indices[n - 1], indices[1]);
        }
    }

    void AddTriangleStrip_(const std::vector<Point<double, 3>>& i_points) override
    {
        const std::vector<std::size_t>& indices = InsertAll(i_points);
        for (std::size_t k = 0; k + 2 < indices.size(); ++k) {
            if (k % 2 == 0) {
                Emit(indices[k], indices[k + 1], indices[k + 2]);
            } else {
                Emit(indices[k], indices[k + 2], indices[k + 1]);
            }
        }
    }

private:
    std::size_t Insert(const Point<double, 3>& i_point)
    {
        return m_filter.Insert(Point<float, 3>(static_cast<float>(i_point[0]), static_cast<float>(i_point[1]),
                                               static_cast<float>(i_point[2])));
    }

    const std::vector<std::size_t>& InsertAll(const std::vector<Point<double, 3>>& i_points)
    {
        m_indices.clear();
        for (const auto& point : i_points) {
            m_indices.push_back(Insert(point));
        }
        return m_indices;
    }

    void Emit(std::size_t i_a, std::size_t i_b, std::size_t i_c)
    {
        if (i_a == i_b || i_b == i_c || i_a == i_c) {
            return;
        }
        mp_mesh->AddTriangle(i_a, i_b, i_c);
    }

    std::shared_ptr<TMesh> mp_mesh;
    HashBasedVertexFilter<TMesh> m_filter;
    // The mesh indices of the points of the current call, kept so that their storage is allocated once.
    std::vector<std::size_t> m_indices;
};

} // namespace vek

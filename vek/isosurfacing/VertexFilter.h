#pragma once

#include "vek/math3d/Point.h"
#include "vek/math3d/PointHash.h"

#include <cstddef>
#include <unordered_map>

namespace vek {

// Adds each distinct float point to the mesh once and remembers its index. Points merge only when equal by ==
// (+0 and -0 merge, a NaN coordinate never does); there is no distance tolerance.
template <typename TMesh> class HashBasedVertexFilter
{
public:
    explicit HashBasedVertexFilter(TMesh& io_mesh) : m_mesh(io_mesh) {}

    std::size_t Insert(const Point<float, 3>& i_point)
    {
        const auto found = m_indices.find(i_point);
        if (found != m_indices.end()) {
            return found->second;
        }
        const std::size_t index = m_mesh.AddPoint(i_point);
        m_indices.emplace(i_point, index);
        return index;
    }

private:
    std::unordered_map<Point<float, 3>, std::size_t> m_indices;
    TMesh& m_mesh;
};

} // namespace vek

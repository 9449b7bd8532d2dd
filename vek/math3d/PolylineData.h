#pragma once

#include "vek/math3d/Point.h"
#include "vek/math3d/Points.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <stdexcept>
#include <utility>
#include <vector>

namespace vek {

// The shared, immutable data of a polyline: the points and the index list 0 .. n - 1, followed by 0 again
// when the polyline is closed. Segment i joins indices[i] and indices[i + 1].
template <typename T, std::size_t N> class PolylineData
{
public:
    PolylineData(std::vector<Point<T, N>> i_points, bool i_closed)
        : mp_points(std::make_shared<const Points<T, N>>(std::move(i_points)))
    {
        const std::size_t count = mp_points->GetPoints().size();
        m_indices.reserve(count + 1);
        for (std::size_t index = 0; index < count; ++index) {
            m_indices.push_back(static_cast<std::uint32_t>(index));
        }
        if (i_closed) {
            m_indices.push_back(0);
        }
        if (count < 2) {
            throw std::invalid_argument("i_points must contain at least two points to form a polyline");
        }
    }

    const std::shared_ptr<const Points<T, N>>& GetPoints() const { return mp_points; }
    const std::vector<std::uint32_t>& GetIndices() const { return m_indices; }
    std::size_t GetSegmentCount() const { return m_indices.size() - 1; }
    bool IsClosed() const { return m_indices.front() == m_indices.back(); }

    const Point<T, N>& GetPoint(std::size_t i_index_position) const
    {
        return mp_points->GetPoints()[m_indices[i_index_position]];
    }

private:
    std::shared_ptr<const Points<T, N>> mp_points;
    std::vector<std::uint32_t> m_indices;
};

} // namespace vek

#pragma once

#include "vek/math3d/Point.h"
#include "vek/math3d/Rect.h"

#include <cstddef>
#include <utility>
#include <vector>

namespace vek {

// A point list with its bounding box, computed once at construction.
template <typename T, std::size_t N> class Points
{
public:
    explicit Points(std::vector<Point<T, N>> i_points) : m_points(std::move(i_points))
    {
        for (const Point<T, N>& point : m_points) {
            m_bounds += point;
        }
    }

    const std::vector<Point<T, N>>& GetPoints() const { return m_points; }
    const Rect<T, N>& GetBounds() const { return m_bounds; }

private:
    std::vector<Point<T, N>> m_points;
    Rect<T, N> m_bounds;
};

} // namespace vek

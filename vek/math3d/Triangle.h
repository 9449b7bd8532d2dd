/*
 * Keeps copies of three points in the order given; collinear or coinciding points are accepted,
 * and a winding is whatever the caller's order implies.
 */
#pragma once

#include "vek/math3d/Point.h"

#include <cstddef>

namespace vek {

template <typename T, std::size_t N> class Triangle
{
public:
    Triangle(const Point<T, N>& i_first, const Point<T, N>& i_second, const Point<T, N>& i_third)
        : m_vertices{i_first, i_second, i_third}
    {
    }

    // i_index is 0, 1 or 2.
    const Point<T, N>& GetVertex(std::size_t i_index) const { return m_vertices[i_index]; }

private:
    Point<T, N> m_vertices[3];
};

} // namespace vek

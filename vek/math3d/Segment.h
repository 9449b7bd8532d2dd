#pragma once

#include "vek/math3d/Point.h"
#include "vek/math3d/Vector.h"

#include <cstddef>
#include <limits>
#include <stdexcept>

namespace vek {

// Two points and the distance between them.
template <typename T, std::size_t N> class Segment
{
public:
    Segment(const Point<T, N>& i_start, const Point<T, N>& i_end)
        : m_start(i_start), m_end(i_end), m_length(vek::GetLength(i_end - i_start))
    {
    }

    // For callers that know the length already, such as the edges of a box.
    Segment(const Point<T, N>& i_start, const Point<T, N>& i_end, T i_length)
        : m_start(i_start), m_end(i_end), m_length(i_length)
    {
    }

    const Point<T, N>& GetStart() const { return m_start; }
    const Point<T, N>& GetEnd() const { return m_end; }
    T GetLength() const { return m_length; }

private:
    Point<T, N> m_start;
    Point<T, N> m_end;
    T m_length;
};

// The squared distance from a point to a segment; o_t receives the parameter of the nearest point, 0 at
// the start and 1 at the end. The stored length is not used; a degenerate segment gives t = 0.
template <typename T> T DistanceSquared(const Point<T, 3>& i_point, const Segment<T, 3>& i_segment, double& o_t)
{
    const Vector<T, 3> direction = i_segment.GetEnd() - i_segment.GetStart();
    const Vector<T, 3> offset = i_point - i_segment.GetStart();
    const T projection = Dot(offset, direction);
    if (projection <= T(0)) {
        o_t = 0.0;
        return GetSquaredLength(offset);
    }
    const T squaredLength = Dot(direction, direction);
    if (projection >= squaredLength) {
        o_t = 1.0;
        return GetSquaredLength(i_point - i_segment.GetEnd());
    }
    const double t = static_cast<double>(projection / squaredLength);
    o_t = t < 0.0 ? 0.0 : (t > 1.0 ? 1.0 : t);
    return GetSquaredLength(Cross(direction, offset)) / squaredLength;
}

// The squared distance from a point to the line through i_on_line along i_direction.
template <typename T>
T DistanceSquared(const Point<T, 3>& i_point, const Point<T, 3>& i_on_line, const Vector<T, 3>& i_direction)
{
    const T squaredLength = GetSquaredLength(i_direction);
    if (squaredLength < std::numeric_limits<T>::min()) {
        throw std::logic_error("Cannot calculate distance with a directionless line.");
    }
    return GetSquaredLength(Cross(i_point - i_on_line, i_direction)) / squaredLength;
}

} // namespace vek

/*
 * Keeps positions and displacements apart by type: moving a Point takes a Vector, and subtracting
 * two Points yields one. The compound operators change a point in place, component by component.
 * The free + and - for offsets are built on them and work on a copy.
 */
#pragma once

#include "vek/math3d/Vector.h"
#include "vek/math3d/internal/Tuple.h"

#include <cstddef>

namespace vek {

// A position of N components.
template <typename T, std::size_t N> class Point : public Internal::Tuple<T, N>
{
public:
    using Internal::Tuple<T, N>::Tuple;

    template <typename U> explicit Point(const Point<U, N>& i_other)
    {
        for (std::size_t axis = 0; axis < N; ++axis) {
            (*this)[axis] = static_cast<T>(i_other[axis]);
        }
    }

    Point& operator+=(const Vector<T, N>& i_offset)
    {
        for (std::size_t axis = 0; axis < N; ++axis) {
            (*this)[axis] += i_offset[axis];
        }
        return *this;
    }

    Point& operator-=(const Vector<T, N>& i_offset)
    {
        for (std::size_t axis = 0; axis < N; ++axis) {
            (*this)[axis] -= i_offset[axis];
        }
        return *this;
    }
};

template <typename T, std::size_t N> bool operator==(const Point<T, N>& i_left, const Point<T, N>& i_right)
{
    return Internal::AllComponentsEqual(i_left, i_right);
}

template <typename T, std::size_t N> bool operator!=(const Point<T, N>& i_left, const Point<T, N>& i_right)
{
    return !(i_left == i_right);
}

// Runs from i_from to i_to, the left operand being the target: (5, 1) - (2, 3) gives (3, -2).
template <typename T, std::size_t N> Vector<T, N> operator-(const Point<T, N>& i_to, const Point<T, N>& i_from)
{
    Vector<T, N> difference;
    for (std::size_t axis = 0; axis < N; ++axis) {
        difference[axis] = i_to[axis] - i_from[axis];
    }
    return difference;
}

// i_point arrives by value and serves as the working copy, so the caller's point stays as it was.
template <typename T, std::size_t N> Point<T, N> operator+(Point<T, N> i_point, const Vector<T, N>& i_offset)
{
    return i_point += i_offset;
}

template <typename T, std::size_t N> Point<T, N> operator-(Point<T, N> i_point, const Vector<T, N>& i_offset)
{
    return i_point -= i_offset;
}

} // namespace vek

/*
 * Adds arithmetic to the array storage of Tuple. The compound assignments do the work in place;
 * the binary operators take one vector by value, modify that copy and return it. Dot is the base
 * of GetSquaredLength, which in turn feeds GetLength.
 */
#pragma once

#include "vek/math3d/internal/Tuple.h"

#include <cmath>
#include <cstddef>

namespace vek {

// A displacement or direction of N components.
template <typename T, std::size_t N> class Vector : public Internal::Tuple<T, N>
{
public:
    using Internal::Tuple<T, N>::Tuple;

    // Explicit because the cast can lose information: 2.7 becomes 2 for an integer T.
    template <typename U> explicit Vector(const Vector<U, N>& i_other)
    {
        for (std::size_t axis = 0; axis < N; ++axis) {
            (*this)[axis] = static_cast<T>(i_other[axis]);
        }
    }

    Vector& operator+=(const Vector& i_other)
    {
        for (std::size_t axis = 0; axis < N; ++axis) {
            (*this)[axis] += i_other[axis];
        }
        return *this;
    }

    Vector& operator-=(const Vector& i_other)
    {
        for (std::size_t axis = 0; axis < N; ++axis) {
            (*this)[axis] -= i_other[axis];
        }
        return *this;
    }

    // The factor is taken by value so that it may be a component of this vector: (2, 3) times its
    // own first component gives (4, 6), while a reference would read the updated 4 and give (4,
    // 12).
    Vector& operator*=(T i_factor)
    {
        for (T& component : *this) {
            component *= i_factor;
        }
        return *this;
    }

    // Divides each component instead of multiplying by a reciprocal, which would be 0 for
    // integers: (7, 4) / 2 gives (3, 2).
    Vector& operator/=(T i_divisor)
    {
        for (T& component : *this) {
            component /= i_divisor;
        }
        return *this;
    }
};

// Exact comparison without a tolerance; a vector holding NaN differs even from itself.
template <typename T, std::size_t N> bool operator==(const Vector<T, N>& i_left, const Vector<T, N>& i_right)
{
    return Internal::AllComponentsEqual(i_left, i_right);
}

template <typename T, std::size_t N> bool operator!=(const Vector<T, N>& i_left, const Vector<T, N>& i_right)
{
    return !(i_left == i_right);
}

template <typename T, std::size_t N> Vector<T, N> operator+(Vector<T, N> i_left, const Vector<T, N>& i_right)
{
    return i_left += i_right;
}

template <typename T, std::size_t N> Vector<T, N> operator-(Vector<T, N> i_left, const Vector<T, N>& i_right)
{
    return i_left -= i_right;
}

template <typename T, std::size_t N> Vector<T, N> operator-(Vector<T, N> i_vector)
{
    for (T& component : i_vector) {
        component = -component;
    }
    return i_vector;
}

// T is deduced from both arguments, so the factor must have exactly the component type: a
// Vector<double, 3> takes 2.0, not 2.
template <typename T, std::size_t N> Vector<T, N> operator*(Vector<T, N> i_vector, T i_factor)
{
    return i_vector *= i_factor;
}

template <typename T, std::size_t N> Vector<T, N> operator*(T i_factor, Vector<T, N> i_vector)
{
    return i_vector *= i_factor;
}

template <typename T, std::size_t N> Vector<T, N> operator/(Vector<T, N> i_vector, T i_divisor)
{
    return i_vector /= i_divisor;
}

template <typename T, std::size_t N> T Dot(const Vector<T, N>& i_left, const Vector<T, N>& i_right)
{
    T sum = T(0);
    for (std::size_t axis = 0; axis < N; ++axis) {
        sum += i_left[axis] * i_right[axis];
    }
    return sum;
}

// Right-handed: (1, 0, 0) cross (0, 1, 0) gives (0, 0, 1). Swapping the arguments flips the sign.
template <typename T> Vector<T, 3> Cross(const Vector<T, 3>& i_a, const Vector<T, 3>& i_b)
{
    return Vector<T, 3>(i_a[1] * i_b[2] - i_a[2] * i_b[1], i_a[2] * i_b[0] - i_a[0] * i_b[2],
                        i_a[0] * i_b[1] - i_a[1] * i_b[0]);
}

template <typename T, std::size_t N> T GetSquaredLength(const Vector<T, N>& i_vector)
{
    return Dot(i_vector, i_vector);
}

template <typename T, std::size_t N> T GetLength(const Vector<T, N>& i_vector)
{
    return std::sqrt(GetSquaredLength(i_vector));
}

} // namespace vek

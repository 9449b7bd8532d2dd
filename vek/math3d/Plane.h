#pragma once

#include "vek/math3d/GetNormalized.h"
#include "vek/math3d/Point.h"
#include "vek/math3d/Vector.h"

#include <cmath>
#include <limits>
#include <stdexcept>

namespace vek {

// The points x with n . x = d for the unit normal n = (a, b, c); positive distances lie on the side the
// normal points to.
template <typename T> class Plane
{
public:
    // The plane through i_point with the direction of i_normal.
    Plane(const Vector<T, 3>& i_normal, const Point<T, 3>& i_point)
    {
        if (GetSquaredLength(i_normal) < std::numeric_limits<T>::min()) {
            throw std::invalid_argument("i_normal must not be a zero-length vector");
        }
        const Vector<T, 3> normal = GetNormalized(i_normal);
        m_a = normal[0];
        m_b = normal[1];
        m_c = normal[2];
        m_d = Dot(Vector<T, 3>(i_point[0], i_point[1], i_point[2]), normal);
    }

    // The plane a x + b y + c z + d = 0, stored normalised.
    Plane(T i_a, T i_b, T i_c, T i_d)
    {
        const T squaredLength = i_a * i_a + i_b * i_b + i_c * i_c;
        if (squaredLength < std::numeric_limits<T>::min()) {
            throw std::invalid_argument("i_a, i_b, i_c cannot be all zeroes");
        }
        const T length = std::sqrt(squaredLength);
        m_a = i_a / length;
        m_b = i_b / length;
        m_c = i_c / length;
        m_d = -i_d / length;
    }

    T GetA() const { return m_a; }
    T GetB() const { return m_b; }
    T GetC() const { return m_c; }
    T GetD() const { return m_d; }
    Vector<T, 3> GetNormal() const { return Vector<T, 3>(m_a, m_b, m_c); }

    T GetSignedDistance(const Point<T, 3>& i_point) const
    {
        return m_a * i_point[0] + m_b * i_point[1] + m_c * i_point[2] - m_d;
    }

    // The line where the two planes meet: a point on it and the (unnormalised) cross product of the
    // normals. Parallel planes give false and leave both outputs untouched.
    bool TryIntersect(Point<T, 3>& o_point, Vector<T, 3>& o_direction, const Plane& i_other) const
    {
        const Vector<T, 3> normalA = GetNormal();
        const Vector<T, 3> normalB = i_other.GetNormal();
        const Vector<T, 3> direction = Cross(normalA, normalB);
        const T epsilon = std::numeric_limits<T>::epsilon();
        if (GetSquaredLength(direction) < epsilon * epsilon) {
            return false;
        }
        std::size_t axis = 0;
        if (std::abs(direction[1]) > std::abs(direction[axis])) {
            axis = 1;
        }
        if (std::abs(direction[2]) > std::abs(direction[axis])) {
            axis = 2;
        }
        const T dA = m_d;
        const T dB = i_other.m_d;
        Point<T, 3> point;
        if (axis == 2) {
            const T determinant = direction[2];
            point[0] = (dA * normalB[1] - dB * normalA[1]) / determinant;
            point[1] = (dB * normalA[0] - dA * normalB[0]) / determinant;
        } else if (axis == 1) {
            const T determinant = normalA[0] * normalB[2] - normalA[2] * normalB[0];
            point[0] = (dA * normalB[2] - dB * normalA[2]) / determinant;
            point[2] = (dB * normalA[0] - dA * normalB[0]) / determinant;
        } else {
            const T determinant = direction[0];
            point[1] = (dA * normalB[2] - dB * normalA[2]) / determinant;
            point[2] = (dB * normalA[1] - dA * normalB[1]) / determinant;
        }
        o_point = point;
        o_direction = direction;
        return true;
    }

    bool operator==(const Plane& i_other) const
    {
        return m_a == i_other.m_a && m_b == i_other.m_b && m_c == i_other.m_c && m_d == i_other.m_d;
    }
    bool operator!=(const Plane& i_other) const { return !(*this == i_other); }

private:
    T m_a;
    T m_b;
    T m_c;
    T m_d;
};

} // namespace vek

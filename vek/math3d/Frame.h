#pragma once

#include "vek/math3d/GetNormalized.h"
#include "vek/math3d/Point.h"
#include "vek/math3d/Vector.h"

#include <limits>
#include <stdexcept>

namespace vek {

template <typename T> class Matrix;

// An oriented rectangle in space: corners origin, origin + width right, origin + height up and
// origin + width right + height up. Right and up are unit vectors but are kept in the directions given,
// not made perpendicular; normal is the normalised right x up.
template <typename T> class Frame
{
public:
    Frame(const Point<T, 3>& i_origin, const Vector<T, 3>& i_right, const Vector<T, 3>& i_up, T i_width, T i_height)
        : m_origin(i_origin)
    {
        SetRight(i_right);
        SetUp(i_up);
        SetSize(i_width, i_height);
    }

    // Converts a frame of the other precision; the axes and sizes are checked again in T.
    template <typename U>
    explicit Frame(const Frame<U>& i_other)
        : Frame(Point<T, 3>(i_other.GetOrigin()), Vector<T, 3>(i_other.GetRight()), Vector<T, 3>(i_other.GetUp()),
                static_cast<T>(i_other.GetWidth()), static_cast<T>(i_other.GetHeight()))
    {
    }

    template <typename U> Frame& operator=(const Frame<U>& i_other) { return *this = Frame(i_other); }

    void SetRight(const Vector<T, 3>& i_right)
    {
        if (GetSquaredLength(i_right) < std::numeric_limits<T>::min()) {
            throw std::invalid_argument("i_right can't have zero length.");
        }
        m_right = GetNormalized(i_right);
        m_normal = GetNormalized(Cross(m_right, m_up));
    }

    void SetUp(const Vector<T, 3>& i_up)
    {
        if (GetSquaredLength(i_up) < std::numeric_limits<T>::min()) {
            throw std::invalid_argument("i_up can't have zero length.");
        }
        m_up = GetNormalized(i_up);
        m_normal = GetNormalized(Cross(m_right, m_up));
    }

    const Point<T, 3>& GetOrigin() const { return m_origin; }
    const Vector<T, 3>& GetRight() const { return m_right; }
    const Vector<T, 3>& GetUp() const { return m_up; }
    T GetWidth() const { return m_width; }
    T GetHeight() const { return m_height; }
    const Vector<T, 3>& GetNormal() const { return m_normal; }

private:
    void SetSize(T i_width, T i_height)
    {
        if (!(i_width > T(0))) {
            throw std::invalid_argument("i_width must be positive.");
        }
        if (!(i_height > T(0))) {
            throw std::invalid_argument("i_height must be positive.");
        }
        m_width = i_width;
        m_height = i_height;
    }

    Point<T, 3> m_origin;
    Vector<T, 3> m_right;
    Vector<T, 3> m_up;
    T m_width = T(0);
    T m_height = T(0);
    Vector<T, 3> m_normal;
};

// The frame moved by a matrix: origin as a point, right and up as vectors; the axes are normalised again,
// so width and height stay as they were.
template <typename T> Frame<T> operator*(const Matrix<T>& i_transform, const Frame<T>& i_frame)
{
    return Frame<T>(i_transform * i_frame.GetOrigin(), i_transform * i_frame.GetRight(), i_transform * i_frame.GetUp(),
                    i_frame.GetWidth(), i_frame.GetHeight());
}

} // namespace vek

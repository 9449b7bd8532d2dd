#pragma once

#include "vek/math3d/CubeElementIds.h"
#include "vek/math3d/CubeSpace.h"
#include "vek/math3d/Point.h"
#include "vek/math3d/Range.h"
#include "vek/math3d/Segment.h"
#include "vek/math3d/Vector.h"

#include <algorithm>
#include <cstddef>

namespace vek {

template <typename T> class Matrix;

// An axis-aligned box: along axis k the closed interval from origin[k] to origin[k] + extent[k]. It is
// empty when any extent component is negative (NaN never makes it empty).
template <typename T, std::size_t N> class Rect
{
public:
    Rect() : m_origin()
    {
        for (T& component : m_extent) {
            component = T(-1);
        }
    }

    Rect(const Point<T, N>& i_origin, const Vector<T, N>& i_extent) : m_origin(i_origin), m_extent(i_extent) {}

    const Point<T, N>& GetOrigin() const { return m_origin; }
    const Vector<T, N>& GetExtent() const { return m_extent; }

    bool IsEmpty() const
    {
        for (const T component : m_extent) {
            if (component < T(0)) {
                return true;
            }
        }
        return false;
    }

    // Both ends included.
    bool Contains(const Point<T, N>& i_point) const
    {
        if (IsEmpty()) {
            return false;
        }
        for (std::size_t axis = 0; axis < N; ++axis) {
            if (!(m_origin[axis] <= i_point[axis] && i_point[axis] <= m_origin[axis] + m_extent[axis])) {
                return false;
            }
        }
        return true;
    }

    Rect& operator+=(const Point<T, N>& i_point)
    {
        if (IsEmpty()) {
            m_origin = i_point;
            m_extent = Vector<T, N>();
            return *this;
        }
        for (std::size_t axis = 0; axis < N; ++axis) {
            const T offset = i_point[axis] - m_origin[axis];
            if (offset < T(0)) {
                m_origin[axis] += offset;
                m_extent[axis] -= offset;
            } else if (m_extent[axis] < offset) {
                m_extent[axis] = offset;
            }
        }
        return *this;
    }

    Rect& operator+=(const Rect& i_other)
    {
        if (i_other.IsEmpty()) {
            return *this;
        }
        if (IsEmpty()) {
            return *this = i_other;
        }
        for (std::size_t axis = 0; axis < N; ++axis) {
            const T lower = std::min(m_origin[axis], i_other.m_origin[axis]);
            const T upper = std::max(m_origin[axis] + m_extent[axis], i_other.m_origin[axis] + i_other.m_extent[axis]);
            m_origin[axis] = lower;
            m_extent[axis] = upper - lower;
        }
        return *this;
    }

    // The nearest point of the box; an empty axis throws the empty-range clamp error.
    Point<T, N> Clamp(const Point<T, N>& i_point) const
    {
        Point<T, N> clamped;
        for (std::size_t axis = 0; axis < N; ++axis) {
            clamped[axis] = Range<T>(m_origin[axis], m_origin[axis] + m_extent[axis]).Clamp(i_point[axis]);
        }
        return clamped;
    }

    // The edge of the box with a cube edge id, from its low to its high end along the edge's axis.
    Segment<T, 3> GetEdge(CubeElementIds::Edge i_edge) const
    {
        static_assert(N == 3, "edges of 3D boxes only");
        const unsigned edgeAxis = CubeSpace(CubeTopology::GetSpanningAxes(i_edge)).GetCoordinateIndex();
        Point<T, 3> start;
        for (unsigned axis = 0; axis < 3; ++axis) {
            const T code = static_cast<T>(CubeTopology::GetPositionCode(i_edge, axis));
            start[axis] = m_origin[axis] + code * m_extent[axis] * T(0.5);
        }
        Point<T, 3> end = start;
        start[edgeAxis] = m_origin[edgeAxis];
        end[edgeAxis] = m_origin[edgeAxis] + m_extent[edgeAxis];
        return Segment<T, 3>(start, end, m_extent[edgeAxis]);
    }

    // Replaces the box by the axis-aligned box around its image under the matrix's top three rows; the
    // bottom row is never read. An empty box stays as it is.
    void Transform(const Matrix<T>& i_transform)
    {
        static_assert(N == 3, "transforms of 3D boxes only");
        if (IsEmpty()) {
            return;
        }
        Point<T, 3> lower;
        Point<T, 3> upper;
        for (int row = 0; row < 3; ++row) {
            lower[row] = upper[row] = i_transform(row, 3);
            for (int column = 0; column < 3; ++column) {
                const T element = i_transform(row, column);
                const T fromLow = element * m_origin[column];
                const T fromHigh = element * (m_origin[column] + m_extent[column]);
                lower[row] += std::min(fromLow, fromHigh);
                upper[row] += std::max(fromLow, fromHigh);
            }
        }
        m_origin = lower;
        m_extent = upper - lower;
    }

    bool operator==(const Rect& i_other) const { return m_origin == i_other.m_origin && m_extent == i_other.m_extent; }
    bool operator!=(const Rect& i_other) const { return !(*this == i_other); }

private:
    Point<T, N> m_origin;
    Vector<T, N> m_extent;
};

} // namespace vek

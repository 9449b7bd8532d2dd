#pragma once

#include "vek/math3d/Rect.h"
#include "vek/math3d/Segment.h"
#include "vek/math3d/Triangle.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace vek {

// Whether a segment touches a closed axis-aligned box, by separating axes without tolerance. A zero-length
// segment is tested as its start point, and an empty box is never hit by one.
template <typename T> bool SegmentIntersectsAABox3D(const Segment<T, 3>& i_segment, const Rect<T, 3>& i_box)
{
    const Point<T, 3>& start = i_segment.GetStart();
    const Point<T, 3>& end = i_segment.GetEnd();
    const Point<T, 3>& origin = i_box.GetOrigin();
    const Vector<T, 3>& size = i_box.GetExtent();
    if (i_segment.GetLength() == T(0)) {
        for (int k = 0; k < 3; ++k) {
            if (size[k] < T(0) || start[k] < origin[k] || start[k] > origin[k] + size[k]) {
                return false;
            }
        }
        return true;
    }
    const Vector<T, 3> half = size * T(0.5);
    const Point<T, 3> centre = origin + half;
    const Vector<T, 3> direction = end - start;
    const auto project = [](const Vector<T, 3>& i_axis, const Point<T, 3>& i_point) {
        return i_axis[0] * i_point[0] + i_axis[1] * i_point[1] + i_axis[2] * i_point[2];
    };
    const auto separates = [&](const Vector<T, 3>& i_axis) {
        const T a = project(i_axis, start);
        const T b = project(i_axis, end);
        const T m = project(i_axis, centre);
        const T r = std::abs(i_axis[0]) * half[0] + std::abs(i_axis[1]) * half[1] + std::abs(i_axis[2]) * half[2];
        const T lower = std::max(std::min(a, b), std::min(m - r, m + r));
        const T upper = std::min(std::max(a, b), std::max(m - r, m + r));
        return lower > upper;
    };
    for (int k = 0; k < 3; ++k) {
        Vector<T, 3> unit(T(0), T(0), T(0));
        unit[k] = T(1);
        if (separates(unit) || separates(Cross(direction, unit))) {
            return false;
        }
    }
    return true;
}

// Whether a segment meets a triangle (false position of a ray test kept to the segment); all bounds are
// inclusive, and a segment parallel to the plane, within an absolute 1e-8, never hits.
template <typename T> bool SegmentIntersectsTriangle(const Segment<T, 3>& i_segment, const Triangle<T, 3>& i_triangle)
{
    const Point<T, 3>& p0 = i_triangle.GetVertex(0);
    const Vector<T, 3> e1 = i_triangle.GetVertex(1) - p0;
    const Vector<T, 3> e2 = i_triangle.GetVertex(2) - p0;
    const Vector<T, 3> d = i_segment.GetEnd() - i_segment.GetStart();
    const Vector<T, 3> q = Cross(d, e2);
    const T det = Dot(e1, q);
    if (std::abs(det) < T(1e-8)) {
        return false;
    }
    const T inv = T(1) / det;
    const Vector<T, 3> w = i_segment.GetStart() - p0;
    const T u = Dot(w, q) * inv;
    if (u < T(0) || u > T(1)) {
        return false;
    }
    const Vector<T, 3> r = Cross(w, e1);
    const T v = Dot(d, r) * inv;
    if (v < T(0) || u + v > T(1)) {
        return false;
    }
    const T t = Dot(e2, r) * inv;
    return T(0) <= t && t <= T(1);
}

} // namespace vek

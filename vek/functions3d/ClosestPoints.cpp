/*
 * Finds the closest point and the distance from a query point to a centred box, a cylinder, a
 * triangle or a polyline. The cylinder is reduced to a two-dimensional box in (radius, z), so both
 * share one clamping routine and return signed distances, while triangle and polyline return
 * squared ones. A triangle query works on dot products stored by its constructor and falls back to
 * a segment search when the edges are parallel. The explicit instantiations fix which dimensions
 * and number types callers can link against.
 */
#include "vek/functions3d/CenteredAxisAlignedBox.h"
#include "vek/functions3d/CenteredAxisAlignedCylinder.h"
#include "vek/functions3d/ClosestPointOnTriangleQuery.h"
#include "vek/functions3d/PolylineDistance.h"

#include "vek/math3d/Segment.h"

#include <cmath>
#include <cstdint>
#include <limits>
#include <stdexcept>

namespace vek {

// Each axis is either spanned (strictly between its two faces) or clamped to a face, and two bit
// masks record which. For h = (1, 1, 1) and the point (2, 0, -3) the closest point is (1, 0, -1),
// high is 1, spanned is 2, the element code is 1 | (2 << 3) = 17 and the distance is sqrt(1 + 4).
template <std::size_t N>
typename CenteredAxisAlignedBox<N>::SurfacePoint
CenteredAxisAlignedBox<N>::CalculateClosestSurfacePoint(const Point<double, N>& i_point) const
{
    Point<double, N> closest = i_point;
    std::uint32_t high = 0;
    std::uint32_t spanned = 0;
    double squaredOutside = 0.0;
    for (std::size_t axis = 0; axis < N; ++axis) {
        const double q = i_point[axis];
        const double h = m_maximum[axis];
        if (q < 0.0) {
            if (q > -h) {
                spanned |= 1u << axis;
            } else {
                closest[axis] = -h;
                squaredOutside += (q + h) * (q + h);
            }
        } else if (q < h) {
            spanned |= 1u << axis;
        } else {
            closest[axis] = h;
            high |= 1u << axis;
            squaredOutside += (q - h) * (q - h);
        }
    }
    const std::uint32_t all = (1u << N) - 1;
    double signedDistance = 0.0;
    // A point strictly inside was not clamped on any axis, so it still has to be pushed out to one
    // face. With h = (1, 1, 1) the point (0.5, 0, 0) moves to x = 1, loses bit 0 of spanned and
    // gets the signed distance -0.5.
    if (spanned == all) {
        std::size_t chosen = 0;
        double nearest = m_maximum[0] - std::abs(i_point[0]);
        for (std::size_t axis = 1; axis < N; ++axis) {
            const double distance = m_maximum[axis] - std::abs(i_point[axis]);
            if (distance < nearest) {
                nearest = distance;
                chosen = axis;
            }
        }
        if (i_point[chosen] >= 0.0) {
            closest[chosen] = m_maximum[chosen];
            high |= 1u << chosen;
        } else {
            closest[chosen] = -m_maximum[chosen];
        }
        spanned &= ~(1u << chosen);
        signedDistance = -nearest;
    } else {
        signedDistance = std::sqrt(squaredOutside);
    }
    return SurfacePoint{closest, CubeElement<N>(high | (spanned << N)), signedDistance};
}

template class CenteredAxisAlignedBox<2>;
template class CenteredAxisAlignedBox<3>;

template <typename T>
typename CenteredAxisAlignedCylinder<T>::SurfacePoint
CenteredAxisAlignedCylinder<T>::CalculateClosestSurfacePoint(const Point<T, 3>& i_point) const
{
    if (m_radius < T(0) || m_length < T(0)) {
        throw std::out_of_range("The maximum of the box should be in the first (positive) orthant");
    }
    const T radial = std::sqrt(i_point[0] * i_point[0] + i_point[1] * i_point[1]);
    const T angle = std::atan2(i_point[1], i_point[0]);
    // The profile takes half the length because z runs from -length/2 to length/2. For length 4,
    // radius 1 and the point (0, 3, 0), radial is 3, the closest profile point is (1, 0) and the
    // distance is 2. The radial coordinate is not negative, so the mirrored side at -radius is not
    // chosen.
    const CenteredAxisAlignedBox<2> profile(Vector<double, 2>(m_radius, m_length / T(2)));
    const auto surface = profile.CalculateClosestSurfacePoint(Point<double, 2>(radial, i_point[2]));
    return SurfacePoint{T(surface.ClosestPoint[0]), angle, T(surface.ClosestPoint[1]), surface.Element,
                        T(surface.SignedDistance)};
}

template class CenteredAxisAlignedCylinder<double>;

namespace {

void CheckOnTriangle(double i_s, double i_t)
{
    // The negated form also rejects NaN, for which each comparison is false.
    if (!(i_s >= 0.0 && i_s <= 1.0 && i_t >= 0.0 && i_t <= 1.0)) {
        throw std::range_error("The surface point doesn't lie on the triangle");
    }
}

} // namespace

// The determinant is the squared length of the cross product of the edges, zero when they are
// parallel. It reads m_a, m_b and m_c, so it must stay declared after them.
template <typename T>
ClosestPointOnTriangleQuery<T>::ClosestPointOnTriangleQuery(const Point<T, 3>& i_corner, const Vector<T, 3>& i_edge0,
                                                            const Vector<T, 3>& i_edge1)
    : m_corner(i_corner), m_edge0(i_edge0), m_edge1(i_edge1), m_a(Dot(i_edge0, i_edge0)), m_b(Dot(i_edge0, i_edge1)),
      m_c(Dot(i_edge1, i_edge1)), m_det(m_a * m_c - m_b * m_b)
{
}

template <typename T> ClosestPointOnTriangleInfo ClosestPointOnTriangleQuery<T>::Query(const Point<T, 3>& i_point) const
{
    // Keeps a zero determinant away from the divisions by det below.
    if (std::abs(m_det) < std::numeric_limits<T>::min()) {
        return QueryCollinear_(i_point);
    }
    const T a = m_a;
    const T b = m_b;
    const T c = m_c;
    const T det = m_det;
    // With d, e and f the squared distance is a s^2 + 2b st + c t^2 + 2d s + 2e t + f. When d and
    // e are both non-negative it can't fall in either edge direction, so the corner A is closest.
    const Vector<T, 3> toCorner = m_corner - i_point;
    const T d = Dot(m_edge0, toCorner);
    const T e = Dot(m_edge1, toCorner);
    const T f = Dot(toCorner, toCorner);
    if (d >= T(0) && e >= T(0)) {
        return ClosestPointOnTriangleInfo{0.0, 0.0, f};
    }

    // The unconstrained minimum, still multiplied by det. Signs and the test s + t <= det decide
    // the region without a division.
    T s = b * e - c * d;
    T t = b * d - a * e;
    T squared = T(0);
    bool full = false;
    // On the side along e0 (t = 0) and the side along e1 (s = 0), from the corner A.
    auto onSideE0 = [&]() {
        t = T(0);
        if (d >= T(0)) {
            s = T(0);
            squared = f;
        } else if (-d >= a) {
            s = T(1);
            squared = a + T(2) * d + f;
        } else {
            s = -d / a;
            squared = d * s + f;
        }
    };
    auto onSideE1 = [&]() {
        s = T(0);
        if (e >= T(0)) {
            t = T(0);
            squared = f;
        } else if (-e >= c) {
            t = T(1);
            squared = c + T(2) * e + f;
        } else {
            t = -e / c;
            squared = e * t + f;
        }
    };

    // On the far side (s + t = 1), with s (or t) = numer / denom clamped at 1.
    auto onFarSideByS = [&](T numer) {
        const T denom = a - T(2) * b + c;
        if (numer >= denom) {
            s = T(1);
            t = T(0);
            squared = a + T(2) * d + f;
        } else {
            s = numer / denom;
            t = T(1) - s;
            full = true;
        }
    };
    auto onFarSideByT = [&](T numer) {
        const T denom = a - T(2) * b + c;
        if (numer >= denom) {
            t = T(1);
            s = T(0);
            squared = c + T(2) * e + f;
        } else {
            t = numer / denom;
            s = T(1) - t;
            full = true;
        }
    };

    // For A = (0, 0, 0), unit edges along x and y and the point (1, 1, 0), s and t are 1 and det
    // is 1, so the point lies beyond the far side. There numer is 1 and denom 2, giving s = t =
    // 0.5 and a squared distance of 0.5.
    if (s + t <= det) {
        if (s >= T(0) && t >= T(0)) {
            s /= det;
            t /= det;
            full = true;
        } else if (s >= T(0) || (t < T(0) && d < T(0))) {
            onSideE0();
        } else {
            onSideE1();
        }
    } else if (s < T(0)) {
        // u and w are half the slopes along s and t at the end of e1. If w > u, moving from there
        // towards the end of e0 brings the point closer; this also keeps numer positive, as the
        // lambda clamps at 1 only.
        const T u = b + d;
        const T w = c + e;
        if (w > u) {
            onFarSideByS(w - u);
        } else {
            // w <= 0 is -e >= c: the far end of the side along e1.
            onSideE1();
        }
    } else if (t < T(0)) {
        const T u = b + e;
        const T w = a + d;
        if (w > u) {
            onFarSideByT(w - u);
        } else {
            // w <= 0 is -d >= a: the far end of the side along e0.
            onSideE0();
        }
    } else {
        const T numer = c + e - b - d;
        if (numer <= T(0)) {
            s = T(0);
            t = T(1);
            squared = c + T(2) * e + f;
        } else {
            onFarSideByS(numer);
        }
    }
    if (full) {
        squared = s * (a * s + b * t + T(2) * d) + t * (b * s + c * t + T(2) * e) + f;
    }
    // Rounding in the quadratic can leave a tiny negative value for a point on the triangle.
    if (squared < T(0)) {
        squared = T(0);
    }
    CheckOnTriangle(s, t);
    return ClosestPointOnTriangleInfo{s, t, squared};
}

template <typename T>
ClosestPointOnTriangleInfo ClosestPointOnTriangleQuery<T>::QueryCollinear_(const Point<T, 3>& i_point) const
{
    double u = 0.0;
    double s = 0.0;
    double t = 0.0;
    T squared;
    // Parallel edges flatten the triangle to its longest side. Edges of the same direction are
    // covered by the longer one; opposed edges by the side between their ends, where A + (1 - u)
    // e0 + u e1 gives s = 1 - u and t = u.
    if (m_b >= T(0)) {
        if (m_a > m_c) {
            squared = DistanceSquared(i_point, Segment<T, 3>(m_corner, m_corner + m_edge0, T(0)), u);
            s = u;
        } else {
            squared = DistanceSquared(i_point, Segment<T, 3>(m_corner, m_corner + m_edge1, T(0)), u);
            t = u;
        }
    } else {
        squared = DistanceSquared(i_point, Segment<T, 3>(m_corner + m_edge0, m_corner + m_edge1, T(0)), u);
        s = 1.0 - u;
        t = u;
    }
    CheckOnTriangle(s, t);
    return ClosestPointOnTriangleInfo{s, t, squared};
}

template class ClosestPointOnTriangleQuery<double>;

template <typename T>
T DistanceSquared(const Point<T, 3>& i_point, const Polyline<T, 3>& i_polyline, PolylineIndex& o_index)
{
    const PolylineData<T, 3>& data = *i_polyline.GetData();
    const std::size_t segments = data.GetSegmentCount();
    T best = std::numeric_limits<T>::max();
    // Whether the start of the coming segment may be the closest point: only when the projection fell beyond
    // the end of the segment before it.
    bool startIsCandidate = true;
    for (std::size_t segment = 0; segment < segments; ++segment) {
        const Point<T, 3>& start = data.GetPoint(segment);
        const Vector<T, 3> direction = data.GetPoint(segment + 1) - start;
        const Vector<T, 3> offset = i_point - start;
        const T projection = Dot(offset, direction);
        const T squaredLength = Dot(direction, direction);
        // The end is left to the next segment as its start, so a shared vertex is not measured
        // twice. A zero-length segment also lands here, which avoids dividing by its length.
        if (projection >= squaredLength) {
            startIsCandidate = true;
            continue;
        }
        T candidate;
        double position;
        if (projection <= T(0)) {
            // The segment before has a point closer than this shared vertex, so the vertex can't
            // win.
            if (!startIsCandidate) {
                continue;
            }
            startIsCandidate = false;
            candidate = Dot(offset, offset);
            position = 0.0;
        } else {
            startIsCandidate = false;
            // The parallelogram's squared area over its squared base is the squared distance to
            // the line.
            candidate = GetSquaredLength(Cross(offset, direction)) / squaredLength;
            position = static_cast<double>(projection / squaredLength);
        }
        if (candidate < best) {
            o_index = PolylineIndex(segment, position);
            best = candidate;
        }
    }
    // An open polyline has no following segment to measure its last point. In a closed one that
    // point is the start of segment 0, already covered by the initial true.
    if (startIsCandidate && !data.IsClosed()) {
        const T candidate = GetSquaredLength(i_point - data.GetPoint(segments));
        if (candidate < best) {
            o_index = PolylineIndex(segments, 0.0);
            best = candidate;
        }
    }
    return best;
}

template VEKFUNCTIONS3D_EXPORT double DistanceSquared<double>(const Point<double, 3>&, const Polyline<double, 3>&,
                                                              PolylineIndex&);

} // namespace vek

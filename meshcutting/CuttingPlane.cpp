/*
 * Answers the slicer's geometric questions: how far a point lies from a plane, whether a box
 * straddles it and where an edge crosses it. A crossing comes from the signed distances of the
 * edge's ends and its stored direction, so CalculateDirectionAndLength has to run before
 * GetIntersection and before CalculateBoundingSphere. The unbounded plane accepts a crossing
 * anywhere; the bounded one also tests it against its rectangle and can clamp an outside crossing
 * to the border, working in the frame's own coordinates.
 */
#include "meshcutting/CuttingPlane.h"

#include "meshcutting/OctreeNode.h"

#include <cmath>
#include <limits>
#include <stdexcept>

namespace slice {
namespace internal {

namespace {
constexpr float kSmallestNormal = std::numeric_limits<float>::min();

using Point3 = vek::Point<float, 3>;
using Vector3 = vek::Vector<float, 3>;
} // namespace

void Edge::CalculateDirectionAndLength()
{
    direction = *second - *first;
    const float squared = GetSquaredLength(direction);
    length = std::sqrt(squared);
    // Below the smallest normal float the division is skipped, so an edge of length zero keeps a
    // zero direction instead of NaN.
    if (!(squared < kSmallestNormal)) {
        direction /= length;
    }
}

bool Edge::GetIntersection(const Plane<float>& i_plane, Point3* o_hit) const
{
    const float a = i_plane.Distance(*first);
    const float b = i_plane.Distance(*second);
    // Distances 0 and 2 give no crossing, -1 and 0 give one at the second vertex, and an edge
    // lying in the plane gives none. Past this test the distances differ, so the division below
    // has a non-zero numerator difference to work with.
    if ((a < 0.0f) == (b < 0.0f)) {
        return false;
    }
    // With a unit direction t is a length: distances -1 and 3 on an edge of length 8 give a dot
    // product of 0.5 and t = 2, a quarter of the way. With an unnormalised direction t is a
    // fraction instead, and the hit comes out the same.
    const float t = -a / Dot(i_plane.GetNormal(), direction);
    *o_hit = *first + direction * t;
    return true;
}

void Triangle::CalculateNormal(const Vertex& i_a, const Vertex& i_b, const Vertex& i_c)
{
    // The vertex order decides the sign: swapping two vertices flips the normal, and with it the
    // direction in which CutTriangleStrip orders a contour.
    normal = vek::GetNormalized(Cross(i_b - i_a, i_c - i_a));
}

void Triangle::CalculateBoundingSphere()
{
    const float l0 = edges[0]->length;
    const float l1 = edges[1]->length;
    const float l2 = edges[2]->length;
    // Also the answer for ties that the tests below let through: lengths 3, 5, 5 and 5, 3, 5 and
    // 5, 5, 5 all stay with edge 2.
    const Edge* longest = edges[2];
    if (l0 > l1 && l0 > l2) {
        longest = edges[0];
    } else if (l1 > l0 && l1 > l2) {
        longest = edges[1];
    } else if (l0 == l1 && l0 > l2) {
        longest = edges[1]; // a tie takes the later edge
    }
    sphereRadius = longest->length * 0.5f;
    sphereCentre = *longest->first + longest->direction * sphereRadius;
}

// Run once by the constructor, so Distance need not inspect the normal on each call. The lambdas
// capture copies and not this, which keeps them valid in a copied plane. The match is exact; a
// normal that is off by one rounding step takes the general form.
template <typename T> void Plane<T>::ChooseDistanceFunction()
{
    const vek::Point<T, 3> origin = m_origin;
    const vek::Vector<T, 3> n = m_normal;
    auto is = [&n](T i_x, T i_y, T i_z) { return n[0] == i_x && n[1] == i_y && n[2] == i_z; };
    if (is(1, 0, 0)) {
        m_distance = [origin](const vek::Point<T, 3>& p) { return p[0] - origin[0]; };
    } else if (is(0, 1, 0)) {
        m_distance = [origin](const vek::Point<T, 3>& p) { return p[1] - origin[1]; };
    } else if (is(0, 0, 1)) {
        m_distance = [origin](const vek::Point<T, 3>& p) { return p[2] - origin[2]; };
    } else if (is(-1, 0, 0)) {
        m_distance = [origin](const vek::Point<T, 3>& p) { return origin[0] - p[0]; };
    } else if (is(0, -1, 0)) {
        m_distance = [origin](const vek::Point<T, 3>& p) { return origin[1] - p[1]; };
    } else if (is(0, 0, -1)) {
        m_distance = [origin](const vek::Point<T, 3>& p) { return origin[2] - p[2]; };
    } else {
        // Origin (0, 0, 5) and normal (0, 0.6, 0.8) give d = -4, so the point (0, 0, 10) lies at 8
        // - 4 = 4.
        const T d = m_d;
        m_distance = [n, d](const vek::Point<T, 3>& p) { return n[0] * p[0] + n[1] * p[1] + n[2] * p[2] + d; };
    }
}

// Emits the code that the header's extern declaration promises; ChooseDistanceFunction is defined
// only here, so another T needs its own instantiation.
template class Plane<float>;

BaseCuttingPlane::BaseCuttingPlane(const vek::Frame<float>& i_frame)
    : mp_plane(std::make_unique<Plane<float>>(i_frame.GetOrigin(), vek::GetNormalized(i_frame.GetNormal())))
{
    const Point3 centre = i_frame.GetOrigin() + i_frame.GetRight() * (i_frame.GetWidth() / 2.0f) +
                          i_frame.GetUp() * (i_frame.GetHeight() / 2.0f);
    // The matrix of centre and axes leads from the frame to the world; its inverse is stored
    // because cutting and capping start from world points.
    m_planeTransform =
        vek::Matrix<float>(centre, i_frame.GetRight(), i_frame.GetUp(), i_frame.GetNormal()).GetInverse();
}

BaseCuttingPlane::~BaseCuttingPlane() = default;

bool BaseCuttingPlane::IntersectsWithOctreeNode(const OctreeNode& i_node) const
{
    const Point3& l = i_node.GetLower();
    const Point3& u = i_node.GetUpper();
    // A plane through the inside of a box separates the ends of at least one space diagonal, so
    // four sign tests suffice. For a box from 0 to 1 and the plane z = 0.25 the distances are
    // -0.25 and 0.75, a negative product.
    const Point3 diagonals[4][2] = {{Point3(l[0], l[1], l[2]), Point3(u[0], u[1], u[2])},
                                    {Point3(u[0], l[1], l[2]), Point3(l[0], u[1], u[2])},
                                    {Point3(u[0], u[1], l[2]), Point3(l[0], l[1], u[2])},
                                    {Point3(l[0], u[1], l[2]), Point3(u[0], l[1], u[2])}};
    for (const auto& diagonal : diagonals) {
        if (GetSignedDistanceTo(diagonal[0]) * GetSignedDistanceTo(diagonal[1]) < 0.0f) {
            return true;
        }
    }
    return false;
}

float BaseCuttingPlane::GetSignedDistanceTo(const Point3& i_point) const
{
    return mp_plane->Distance(i_point);
}

EdgeCrossing UnboundedCuttingPlane::IntersectsWithEdge(const Edge& i_edge, Point3& o_hit) const
{
    return i_edge.GetIntersection(GetInternalPlane(), &o_hit) ? EdgeCrossing::Inside : EdgeCrossing::None;
}

Point3 UnboundedCuttingPlane::GetPointOnPlaneEdge(const Point3&, const Point3&) const
{
    throw std::logic_error("Unbounded");
}

BoundedCuttingPlane::BoundedCuttingPlane(const vek::Frame<float>& i_frame)
    : BaseCuttingPlane(i_frame), m_right(i_frame.GetRight()), m_up(i_frame.GetUp()),
      m_halfWidth(i_frame.GetWidth() * 0.5f), m_halfHeight(i_frame.GetHeight() * 0.5f)
{
    m_centre = i_frame.GetOrigin() + m_right * m_halfWidth + m_up * m_halfHeight;
}

EdgeCrossing BoundedCuttingPlane::IntersectsWithEdge(const Edge& i_edge, Point3& o_hit) const
{
    if (!i_edge.GetIntersection(GetInternalPlane(), &o_hit)) {
        return EdgeCrossing::None;
    }
    // Measured from the centre, so one absolute value covers two opposite borders: at width 4 an
    // offset of 1.9 is inside and 2.1 outside. o_hit is filled in both cases, as the caller passes
    // an outside hit on to GetPointOnPlaneEdge.
    const Vector3 q = o_hit - m_centre;
    return std::abs(Dot(m_right, q)) <= m_halfWidth && std::abs(Dot(m_up, q)) <= m_halfHeight
               ? EdgeCrossing::Inside
               : EdgeCrossing::OutsideRectangle;
}

Point3 BoundedCuttingPlane::GetPointOnPlaneEdge(const Point3& i_inside, const Point3& i_outside) const
{
    const vek::Matrix<float>& transform = GetPlaneTransform();
    const Vertex inside(transform * i_inside);
    const Vertex outside(transform * i_outside);
    Edge edge;
    edge.first = &inside;
    edge.second = &outside;
    edge.CalculateDirectionAndLength();
    // The border normals point inwards, so a point within the rectangle has no negative distance
    // and one beyond a border has a negative distance to it.
    const Plane<float> borders[4] = {Plane<float>(Point3(m_halfWidth, 0.0f, 0.0f), Vector3(-1.0f, 0.0f, 0.0f)),
                                     Plane<float>(Point3(0.0f, m_halfHeight, 0.0f), Vector3(0.0f, -1.0f, 0.0f)),
                                     Plane<float>(Point3(-m_halfWidth, 0.0f, 0.0f), Vector3(1.0f, 0.0f, 0.0f)),
                                     Plane<float>(Point3(0.0f, -m_halfHeight, 0.0f), Vector3(0.0f, 1.0f, 0.0f))};
    for (const Plane<float>& border : borders) {
        Point3 hit;
        if (edge.GetIntersection(border, &hit)) {
            return transform.GetInverse() * hit;
        }
    }
    return i_outside;
}

} // namespace internal
} // namespace slice

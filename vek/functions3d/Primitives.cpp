/*
 * Implements scalar fields over 3D space: signed distances to a box, a cylinder and a sphere,
 * unsigned distances to a triangle and a polyline, and the trilinear blend of eight corner values.
 * Box and cylinder work in their own centred coordinates: a query point goes through the inverse
 * transform, and gradients, bounds and surface points come back through the transform. Bounds
 * enclose the surface at a given isovalue. Surface points are constructed directly from the
 * shape's dimensions, after isovalues below the field's minimum have been refused. The Range
 * argument of the evaluations is not used.
 */
#include "vek/functions3d/FunctionBox.h"
#include "vek/functions3d/FunctionCylinder.h"
#include "vek/functions3d/FunctionPolylineCurveLength.h"
#include "vek/functions3d/FunctionSphere.h"
#include "vek/functions3d/FunctionTriangle.h"
#include "vek/functions3d/FunctionTrilinearInterpolation.h"

#include "vek/functions3d/PolylineDistance.h"
#include "vek/functions3d/internal/FieldHelpers.h"
#include "vek/math3d/TrilinearInterpolation.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>

namespace vek {

namespace {

using Internal::Grown;
using Internal::TestIsosurfaceCandidate;
using Internal::UnitOrZero;

} // namespace

FunctionBox::FunctionBox(const CenteredAxisAlignedBox<3>& i_box, const Matrix<double>& i_transform)
    : m_box(i_box), m_transform(i_transform)
{
}

double FunctionBox::Evaluate_(const Point<double, 3>& i_point, const Range<double>&) const
{
    // The distance is measured in the box's own coordinates, so it matches the caller's units only
    // when the transform keeps lengths.
    return m_box.CalculateClosestSurfacePoint(m_transform.GetInverse() * i_point).SignedDistance;
}

ValueAndGradient FunctionBox::EvaluateWithGradient_(const Point<double, 3>& i_point, const Range<double>&) const
{
    const Point<double, 3> local = m_transform.GetInverse() * i_point;
    const auto surface = m_box.CalculateClosestSurfacePoint(local);
    Vector<double, 3> gradient(0.0, 0.0, 0.0);
    // On a face the gradient is the outward axis direction, read from the position codes: codes 1,
    // 1, 2 give (0, 0, 1) and codes 0, 1, 1 give (-1, 0, 0). Using the element instead of the
    // point's offset keeps the gradient defined on the surface itself, and outward for points
    // inside, whose offset from the closest point runs inwards.
    if (surface.Element.GetDimensionality() == 2) {
        for (unsigned axis = 0; axis < 3; ++axis) {
            const int code = surface.Element.GetPositionCode(axis);
            gradient[axis] = code == 1 ? 0.0 : (code == 2 ? 1.0 : -1.0);
        }
    } else {
        // An edge or corner has no single face normal, so the direction from the closest point to
        // the query is used.
        gradient = UnitOrZero(local - surface.ClosestPoint);
    }
    return ValueAndGradient{surface.SignedDistance, m_transform * gradient};
}

Rect<double, 3> FunctionBox::CalculateBoundingBox(double i_isovalue) const
{
    // The isovalue is a distance in the box's own coordinates, so it has to be applied before the
    // transform.
    Rect<double, 3> box = Grown(Internal::Centred(m_box.GetMaximum()), i_isovalue);
    box.Transform(m_transform);
    return box;
}

IsosurfacePointResult FunctionBox::CalculateIsosurfacePoint(double i_isovalue, double i_tolerance) const
{
    const Vector<double, 3>& half = m_box.GetMaximum();
    // The field is lowest at the centre, at minus the smallest half extent. With half extents 1, 2
    // and 3 that is -1, so an isovalue of -1.5 has no surface.
    if (i_isovalue < -std::min({half[0], half[1], half[2]})) {
        return IsosurfacePointResult(IsosurfacePointResult::IsovalueOutOfRange);
    }
    // The candidate sits on the local z axis, off the top face by the isovalue. With half extents
    // 1, 2 and 3 and isovalue -0.5 it is at z = 2.5, 0.5 below the top and at least 1 from the
    // other faces. The range check ensures that no other face is nearer.
    return TestIsosurfaceCandidate(*this, m_transform * Point<double, 3>(0.0, 0.0, half[2] + i_isovalue), i_isovalue,
                                   i_tolerance);
}

FunctionCylinder::FunctionCylinder(const CenteredAxisAlignedCylinder<double>& i_cylinder,
                                   const Matrix<double>& i_transform)
    : m_cylinder(i_cylinder), m_transform(i_transform)
{
}

double FunctionCylinder::Evaluate_(const Point<double, 3>& i_point, const Range<double>&) const
{
    return m_cylinder.CalculateClosestSurfacePoint(m_transform.GetInverse() * i_point).SignedDistance;
}

ValueAndGradient FunctionCylinder::EvaluateWithGradient_(const Point<double, 3>& i_point, const Range<double>&) const
{
    const Point<double, 3> local = m_transform.GetInverse() * i_point;
    const auto surface = m_cylinder.CalculateClosestSurfacePoint(local);
    Vector<double, 3> gradient(0.0, 0.0, 0.0);
    // On the side wall the gradient is radial. It is measured from the axis, not from the closest
    // point, so it stays outward for points inside and on the wall.
    if (surface.Element.Spans(1)) {
        gradient = UnitOrZero(Vector<double, 3>(local[0], local[1], 0.0));
    } else if (surface.Element.Spans(0)) {
        // On a flat end the gradient runs along the axis, and the end decides its sign.
        gradient[2] = surface.Element.IsHigh(1) ? 1.0 : -1.0;
    } else {
        // What remains is a rim. Its closest point is rebuilt from cylindrical coordinates: radial
        // distance 2 at angle 0 gives (2, 0, Z).
        const Point<double, 3> rim(surface.RadialDistance * std::cos(surface.Angle),
                                   surface.RadialDistance * std::sin(surface.Angle), surface.Z);
        gradient = UnitOrZero(local - rim);
    }
    return ValueAndGradient{surface.SignedDistance, m_transform * gradient};
}

Rect<double, 3> FunctionCylinder::CalculateBoundingBox(double i_isovalue) const
{
    const double radius = m_cylinder.GetRadius() + i_isovalue;
    // The isovalue is added at both ends, hence to the half length: length 4 at isovalue 0.5 gives
    // 2.5, a box 5 high before the transform.
    Rect<double, 3> box =
        Internal::Centred(Vector<double, 3>(radius, radius, m_cylinder.GetLength() / 2.0 + i_isovalue));
    box.Transform(m_transform);
    return box;
}

IsosurfacePointResult FunctionCylinder::CalculateIsosurfacePoint(double i_isovalue, double i_tolerance) const
{
    // The minimum is minus the smaller of radius and half length. With radius 3 and length 4 it is
    // -2: an isovalue of -2.5 is caught by the second test, as -5 < -4, though not by the first.
    if (i_isovalue < -m_cylinder.GetRadius() || 2.0 * i_isovalue < -m_cylinder.GetLength()) {
        return IsosurfacePointResult(IsosurfacePointResult::IsovalueOutOfRange);
    }
    return TestIsosurfaceCandidate(*this,
                                   m_transform * Point<double, 3>(0.0, 0.0, m_cylinder.GetLength() / 2.0 + i_isovalue),
                                   i_isovalue, i_tolerance);
}

FunctionSphere::FunctionSphere(const CenteredSphere<double>& i_sphere, const Vector<double, 3>& i_centre)
    : m_sphere(i_sphere), m_centre(i_centre)
{
}

Point<double, 3> FunctionSphere::CentreAsPoint() const
{
    // The centre is stored as a vector; as a point it can be subtracted from query points and
    // shifted by offsets.
    return Point<double, 3>(m_centre[0], m_centre[1], m_centre[2]);
}

double FunctionSphere::Evaluate_(const Point<double, 3>& i_point, const Range<double>&) const
{
    return GetLength(i_point - CentreAsPoint()) - m_sphere.GetRadius();
}

ValueAndGradient FunctionSphere::EvaluateWithGradient_(const Point<double, 3>& i_point, const Range<double>&) const
{
    const Vector<double, 3> offset = i_point - CentreAsPoint();
    // One offset serves both results, its length for the value and its direction for the gradient.
    // At the centre it is zero and has no direction, a case left to UnitOrZero.
    return ValueAndGradient{GetLength(offset) - m_sphere.GetRadius(), UnitOrZero(offset)};
}

Rect<double, 3> FunctionSphere::CalculateBoundingBox(double i_isovalue) const
{
    const double reach = m_sphere.GetRadius() + i_isovalue;
    // Rect takes a corner and an extent, hence the doubling: radius 2 at isovalue 1 gives a reach
    // of 3 and sides of 6.
    return Rect<double, 3>(CentreAsPoint() - Vector<double, 3>(reach, reach, reach),
                           Vector<double, 3>(reach, reach, reach) * 2.0);
}

IsosurfacePointResult FunctionSphere::CalculateIsosurfacePoint(double i_isovalue, double i_tolerance) const
{
    // At exactly minus the radius the surface has shrunk to the centre, which is still accepted.
    if (i_isovalue < -m_sphere.GetRadius()) {
        return IsosurfacePointResult(IsosurfacePointResult::IsovalueOutOfRange);
    }
    return TestIsosurfaceCandidate(*this,
                                   CentreAsPoint() + Vector<double, 3>(0.0, 0.0, m_sphere.GetRadius() + i_isovalue),
                                   i_isovalue, i_tolerance);
}

// Both edges start at vertex 0, so the query's s and t are the weights of vertices 1 and 2.
FunctionTriangle::FunctionTriangle(const Triangle<double, 3>& i_triangle)
    : FunctionTriangle(i_triangle.GetVertex(0), i_triangle.GetVertex(1) - i_triangle.GetVertex(0),
                       i_triangle.GetVertex(2) - i_triangle.GetVertex(0))
{
}

FunctionTriangle::FunctionTriangle(const Point<double, 3>& i_corner, const Vector<double, 3>& i_edge0,
                                   const Vector<double, 3>& i_edge1)
    : m_query(i_corner, i_edge0, i_edge1)
{
}

double FunctionTriangle::Evaluate_(const Point<double, 3>& i_point, const Range<double>&) const
{
    return std::sqrt(m_query.Query(i_point).SquaredDistance);
}

ValueAndGradient FunctionTriangle::EvaluateWithGradient_(const Point<double, 3>& i_point, const Range<double>&) const
{
    const ClosestPointOnTriangleInfo info = m_query.Query(i_point);
    Vector<double, 3> gradient;
    // The closest point is strictly inside when none of its three vertex weights is 0: s = 0.25
    // and t = 0.5 leave 0.25, while s = t = 0.5 leaves 0, a point on the edge opposite the corner.
    // Inside, the plane's normal is used because the offset from the closest point vanishes as the
    // query nears the plane.
    if (info.s != 0.0 && info.t != 0.0 && 1.0 - (info.s + info.t) != 0.0) {
        gradient = UnitOrZero(Cross(m_query.GetEdge0(), m_query.GetEdge1()));
        // The distance grows away from the plane on both sides, so the normal is turned towards
        // the query. A point in the plane keeps the cross product's direction.
        if (Dot(i_point - m_query.GetCorner(), gradient) < 0.0) {
            gradient = -gradient;
        }
    } else {
        const Point<double, 3> closest =
            m_query.GetCorner() + m_query.GetEdge0() * info.s + m_query.GetEdge1() * info.t;
        gradient = UnitOrZero(i_point - closest);
    }
    return ValueAndGradient{std::sqrt(info.SquaredDistance), gradient};
}

Rect<double, 3> FunctionTriangle::CalculateBoundingBox(double i_isovalue) const
{
    const Point<double, 3>& corner = m_query.GetCorner();
    Rect<double, 3> box(corner, Vector<double, 3>(0.0, 0.0, 0.0));
    box += corner + m_query.GetEdge0();
    box += corner + m_query.GetEdge1();
    return Grown(box, i_isovalue);
}

IsosurfacePointResult FunctionTriangle::CalculateIsosurfacePoint(double i_isovalue, double) const
{
    // The distance is unsigned, so there is no surface below 0.
    if (i_isovalue < 0.0) {
        return IsosurfacePointResult(IsosurfacePointResult::IsovalueOutOfRange);
    }
    const Vector<double, 3> normal = UnitOrZero(Cross(m_query.GetEdge0(), m_query.GetEdge1()));
    // A point straight above the corner has that corner as its closest point, so its distance is
    // the isovalue by construction, and the tolerance is not needed.
    return IsosurfacePointResult(m_query.GetCorner() + normal * i_isovalue);
}

FunctionTrilinearInterpolation::FunctionTrilinearInterpolation(const std::array<double, 8>& i_values)
    : m_values(i_values)
{
}

double FunctionTrilinearInterpolation::Evaluate_(const Point<double, 3>& i_point, const Range<double>&) const
{
    return TrilinearInterpolation(m_values, i_point);
}

ValueAndGradient FunctionTrilinearInterpolation::EvaluateWithGradient_(const Point<double, 3>& i_point,
                                                                       const Range<double>&) const
{
    const std::array<double, 8>& c = m_values;
    const double u = i_point[0];
    const double v = i_point[1];
    const double w = i_point[2];
    // Each component blends the corner differences along its axis over the four parallel cube
    // edges, weighted by the other two coordinates. Corner bits 0, 1 and 2 are the x, y and z
    // sides, so x pairs corners 0-1, 2-3, 4-5 and 6-7. Corner values 0 to 7 in order give (1, 2,
    // 4) everywhere.
    const Vector<double, 3> gradient((c[1] - c[0]) * (1 - v) * (1 - w) + (c[3] - c[2]) * v * (1 - w) +
                                         (c[5] - c[4]) * (1 - v) * w + (c[7] - c[6]) * v * w,
                                     (c[2] - c[0]) * (1 - u) * (1 - w) + (c[3] - c[1]) * u * (1 - w) +
                                         (c[6] - c[4]) * (1 - u) * w + (c[7] - c[5]) * u * w,
                                     (c[4] - c[0]) * (1 - u) * (1 - v) + (c[5] - c[1]) * u * (1 - v) +
                                         (c[6] - c[2]) * (1 - u) * v + (c[7] - c[3]) * u * v);
    return ValueAndGradient{TrilinearInterpolation(m_values, i_point), gradient};
}

FunctionPolylineCurveLength::FunctionPolylineCurveLength(const PolylineCurveLength<double>& i_curve) : m_curve(i_curve)
{
}

double FunctionPolylineCurveLength::Evaluate_(const Point<double, 3>& i_point, const Range<double>&) const
{
    PolylineIndex index;
    return std::sqrt(DistanceSquared(i_point, m_curve.GetPolyline(), index));
}

ValueAndGradient FunctionPolylineCurveLength::EvaluateWithGradient_(const Point<double, 3>& i_point,
                                                                    const Range<double>&) const
{
    PolylineIndex index;
    const double value = std::sqrt(DistanceSquared(i_point, m_curve.GetPolyline(), index));
    // Through the arc length and back, so that the point is the one the curve's own parameterisation names.
    const CurveLengthParameterization<double, 3>& parameterization = m_curve.GetParameterization();
    // The end of an open polyline arrives as (segment count, 0), which has no following entry in
    // the cumulative lengths, so the index must be clamped before lengths[segment + 1] is read.
    const PolylineIndex clamped = parameterization.GetIndexRange().Clamp(index);
    const std::vector<double>& lengths = parameterization.GetCumulativeLengths();
    const std::size_t segment = static_cast<std::size_t>(clamped.GetSegment());
    // Linear within the segment: cumulative lengths 2 and 5 at position 0.5 give 3.5.
    const double length = lengths[segment] + clamped.GetPosition() * (lengths[segment + 1] - lengths[segment]);
    const PolylineIndex onCurve = m_curve.GetPolyline().GetIndexRange().Clamp(parameterization.ToIndex(length));
    const PolylineData<double, 3>& data = *m_curve.GetPolyline().GetData();
    const std::size_t nearSegment = static_cast<std::size_t>(onCurve.GetSegment());
    const Point<double, 3>& start = data.GetPoint(nearSegment);
    // Keeps the rebuilt point between the segment's two end points, whatever rounding the way
    // through the arc length brought in.
    const double position = std::min(1.0, std::max(0.0, onCurve.GetPosition()));
    const Point<double, 3> nearest = start + (data.GetPoint(nearSegment + 1) - start) * position;
    return ValueAndGradient{value, UnitOrZero(i_point - nearest)};
}

Rect<double, 3> FunctionPolylineCurveLength::CalculateBoundingBox(double i_isovalue) const
{
    // A distance is never below 0, so a negative isovalue has no surface to bound.
    if (i_isovalue < 0.0) {
        throw std::invalid_argument(
            "[FunctionPolylineCurveLength] Function is not isosurfacable at a negative isovalue.");
    }
    Rect<double, 3> box;
    for (const Point<double, 3>& point : m_curve.GetPointSequence()) {
        box += point;
    }
    return Grown(box, i_isovalue);
}

} // namespace vek

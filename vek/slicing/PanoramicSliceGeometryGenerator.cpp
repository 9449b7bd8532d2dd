/*
 * Generates layers parallel to a curved contour. The constructor finds how far the contour can
 * move to either side before the normals of a segment's two vertices meet, and narrows the
 * requested range to that. Generating a layer then moves each contour point along its focal
 * normal, stretched at corners, and rebuilds the geometry with the same up vector and height. The
 * focal normals exist only if the contour allows them, and position 0 works without them.
 */
#include "vek/slicing/PanoramicSliceGeometryGenerator.h"

#include "vek/math3d/GetNormalized.h"
#include "vek/math3d/Plane.h"
#include "vek/math3d/PolylineData.h"
#include "vek/math3d/Segment.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <memory>
#include <utility>

namespace vek {
namespace {

using Vector3 = Vector<double, 3>;
using Point3 = Point<double, 3>;

Point3 ProjectOnto(Plane<double> const& i_plane, Point3 const& i_point)
{
    return i_point - i_plane.GetSignedDistance(i_point) * i_plane.GetNormal();
}

// A contour that turns back exactly onto itself between two of its segments.
bool FoldsBack(PolylineData<double, 3> const& i_data)
{
    for (std::size_t segment = 0; segment + 1 < i_data.GetSegmentCount(); ++segment) {
        const Vector3 d1 = i_data.GetPoint(segment + 1) - i_data.GetPoint(segment);
        const Vector3 d2 = i_data.GetPoint(segment + 2) - i_data.GetPoint(segment + 1);
        // A negative dot product means the direction reverses, and a vanishing cross product means
        // both segments lie on one line. Sharp but open corners pass.
        if (Dot(d1, d2) < 0.0 && GetSquaredLength(Cross(d1, d2)) < std::numeric_limits<double>::min()) {
            return true;
        }
    }
    return false;
}

} // namespace

PanoramicSliceGeometryGenerator::PanoramicSliceGeometryGenerator(SliceGeometry i_slice_geometry,
                                                                 Range<double> const& i_requested_range)
    : ISliceGeometryGenerator(Range<double>(0.0, 0.0)), m_slice_geometry(std::move(i_slice_geometry))
{
    // The base class starts with the placeholder [0, 0], because the real range needs
    // m_slice_geometry and also fills m_focal_normals. Both members exist only once the base is
    // constructed.
    const Range<double> computed = CalculatePositionsRange_(m_focal_normals);
    SetPositionRange_(Range<double>(std::max(computed.GetLower(), i_requested_range.GetLower()),
                                    std::min(computed.GetUpper(), i_requested_range.GetUpper())));
}

Range<double>
PanoramicSliceGeometryGenerator::CalculatePositionsRange_(optional<SliceFocalNormals<double>>& o_focal_normals) const
{
    const Polyline<double, 3>& contour = m_slice_geometry.GetLowerContour();
    const PolylineData<double, 3>& data = *contour.GetData();
    if (contour.ContainsZeroLengthSegments() || FoldsBack(data)) {
        // Returns with o_focal_normals still empty. The range then admits position 0 alone, which
        // CalculateOffsettedPoints_ answers without using the normals.
        return Range<double>(0.0, 0.0);
    }
    const Vector3& up = m_slice_geometry.GetUp();
    o_focal_normals = SliceFocalNormals<double>(up, contour);

    const double largest = std::numeric_limits<double>::max();
    // Each focal point can only tighten these limits. A straight contour has none, so its computed
    // range stays at the full extent of double.
    double lower = -largest;
    double upper = largest;
    for (std::size_t segment = 0; segment < data.GetSegmentCount(); ++segment) {
        const Point3& p0 = data.GetPoint(segment);
        const Point3& p1 = data.GetPoint(segment + 1);
        const Plane<double> base(up, p0);
        // Brings the second vertex to the height of the first along up, so that the focal point is
        // found within one plane.
        const Point3 p1Projected = ProjectOnto(base, p1);
        const Vector3 wa = o_focal_normals->GetNormalAt(PolylineIndex(segment, 0.0));
        const Vector3 wb = o_focal_normals->GetNormalAt(PolylineIndex(segment, 1.0));
        // The upright planes that hold the normal lines of the segment's two vertices.
        const Plane<double> a(Cross(up, wa), p0);
        const Plane<double> b(Cross(up, wb), p1Projected);
        Point3 onLine;
        Vector3 lineDirection;
        if (!base.TryIntersect(onLine, lineDirection, a)) {
            continue;
        }
        const Vector3 normalB = b.GetNormal();
        const double denominator = Dot(normalB, lineDirection);
        // Parallel vertex normals, as on a straight stretch, never meet, so the segment sets no
        // limit.
        if (std::abs(denominator) < std::numeric_limits<double>::min()) {
            continue;
        }
        // Solves for the point of the line that lies on plane b, which is where both vertex
        // normals cross.
        const double tau = -(Dot(normalB, onLine - Point3()) - b.GetD()) / denominator;
        const Point3 focalPoint = onLine + tau * lineDirection;
        double unused = 0.0;
        const double distance = std::sqrt(DistanceSquared(focalPoint, Segment<double, 3>(p0, p1), unused));
        // The plane's normal is direction x up, the same sense as the focal normals, so the sign
        // agrees with that of positions. Focal points at -12, 20 and 35 give the range [-12, 20].
        const Plane<double> side(Cross(GetNormalized(p1Projected - p0), up), p0);
        const double signedDistance = side.GetSignedDistance(focalPoint) >= 0.0 ? distance : -distance;
        if (signedDistance < 0.0) {
            lower = std::max(lower, signedDistance);
        } else {
            upper = std::min(upper, signedDistance);
        }
    }
    return Range<double>(lower, upper);
}

std::vector<Point<double, 3>> PanoramicSliceGeometryGenerator::CalculateOffsettedPoints_(double i_position) const
{
    const Polyline<double, 3>& contour = m_slice_geometry.GetLowerContour();
    std::vector<Point3> points = contour.GetPointSequence();
    // Must come before any use of m_focal_normals, which may be empty when the position is 0.
    if (i_position == 0.0) {
        return points;
    }
    const PolylineData<double, 3>& data = *contour.GetData();
    const std::size_t segments = data.GetSegmentCount();
    const Vector3& up = m_focal_normals->GetUp();
    for (std::size_t k = 0; k < points.size(); ++k) {
        // The last point of an open contour starts no segment, so it is addressed as the end of
        // the segment before it.
        const bool beyondLastSegment = k >= segments;
        const std::size_t segment = beyondLastSegment ? segments - 1 : k;
        const PolylineIndex index(segment, beyondLastSegment ? 1.0 : 0.0);
        const Vector3 w = m_focal_normals->GetNormalAt(index);
        const Vector3 u = GetNormalized(data.GetPoint(segment + 1) - data.GetPoint(segment));
        // This up vector is normalised, so for a contour perpendicular to it segmentNormal has
        // length 1. At a right-angled corner its dot product with w is 0.7071, and position 10
        // moves the point 14.14 along w.
        const Vector3 segmentNormal = Cross(u, up);
        // Puts the point at the distance from the lines of both segments that meet at it.
        points[k] += (i_position / Dot(segmentNormal, w)) * w;
    }
    return points;
}

SliceGeometry PanoramicSliceGeometryGenerator::Generate_(double i_position) const
{
    const Polyline<double, 3>& contour = m_slice_geometry.GetLowerContour();
    Polyline<double, 3> layer(
        std::make_shared<const PolylineData<double, 3>>(CalculateOffsettedPoints_(i_position), contour.IsClosed()));
    return SliceGeometry(std::move(layer), m_slice_geometry.GetUp(), m_slice_geometry.GetSize()[1]);
}

} // namespace vek

/*
 * Computes directions across a polyline that vary smoothly along it. The polyline is first
 * projected along up, each vertex gets a unit normal, and each segment stores its two vertex
 * normals scaled by their distance to the point where they meet. Looking up a direction is then a
 * linear blend of the stored pair followed by normalisation.
 */
#include "vek/slicing/SliceFocalNormals.h"

#include "vek/math3d/GetNormalized.h"
#include "vek/math3d/Plane.h"
#include "vek/math3d/PolylineProjection.h"

#include <cmath>
#include <limits>
#include <stdexcept>

namespace vek {
namespace {

using Vector3 = Vector<double, 3>;

Vector3 SegmentVector(PolylineData<double, 3> const& i_data, std::size_t i_segment)
{
    return i_data.GetPoint(i_segment + 1) - i_data.GetPoint(i_segment);
}

} // namespace

SliceFocalNormals<double>::SliceFocalNormals(Vector3 const& i_up, Polyline<double, 3> const& i_polyline)
    : m_scaled_normals(GetFocalPointScaledNormalsSegmentLayer(i_up, i_polyline)),
      m_index_range(i_polyline.GetIndexRange()), m_up(GetNormalized(i_up))
{
}

TIndexedLayer<Vector3> SliceFocalNormals<double>::GetSegmentPointNormals(Vector3 const& i_up,
                                                                         Polyline<double, 3> const& i_polyline)
{
    if (i_polyline.ContainsZeroLengthSegments()) {
        throw std::invalid_argument("Cannot create a normal layer if the polyline contains zero-length segments");
    }
    const PolylineData<double, 3>& data = *i_polyline.GetData();
    const std::size_t segments = data.GetSegmentCount();
    // One more entry than there are segments, so that segment i finds its two ends at i and i + 1.
    TIndexedLayer<Vector3> normals(segments + 1, Vector3());
    if (segments == 1) {
        normals.SetAll(GetNormalized(Cross(SegmentVector(data, 0), i_up)));
        return normals;
    }
    auto direction = [&](std::size_t i_segment) { return GetNormalized(SegmentVector(data, i_segment)); };
    auto vertexNormal = [&](Vector3 const& i_incoming, Vector3 const& i_outgoing) {
        // The sum of two unit directions points along the bisector. Directions (1, 0, 0) and (0,
        // 1, 0) with up (0, 0, 1) give (1, -1, 0), normalised to (0.707, -0.707, 0).
        const Vector3 normal = Cross(i_incoming + i_outgoing, i_up);
        // Only where the curve runs along up or folds back onto itself.
        if (GetSquaredLength(normal) < std::numeric_limits<double>::min()) {
            return i_incoming;
        }
        return GetNormalized(normal);
    };
    const bool closed = i_polyline.IsClosed();
    const Vector3 first = direction(0);
    // A closed polyline joins its last segment to its first here. An open end has one segment,
    // passed twice so that its plain normal results.
    normals.SetValueAt(0, closed ? vertexNormal(direction(segments - 1), first) : vertexNormal(first, first));
    for (std::size_t vertex = 1; vertex < segments; ++vertex) {
        normals.SetValueAt(vertex, vertexNormal(direction(vertex - 1), direction(vertex)));
    }
    const Vector3 last = direction(segments - 1);
    // Reusing the value of vertex 0 keeps the directions continuous across the seam.
    normals.SetValueAt(segments, closed ? normals.GetValueAt(0) : vertexNormal(last, last));
    return normals;
}

TIndexedLayer<SliceFocalNormals<double>::NormalPair>
SliceFocalNormals<double>::GetFocalPointScaledNormalsSegmentLayer(Vector3 const& i_up,
                                                                  Polyline<double, 3> const& i_polyline)
{
    const std::size_t segments = static_cast<std::size_t>(i_polyline.GetSegments().size());
    TIndexedLayer<NormalPair> scaled(segments, NormalPair{Vector3(), Vector3()});
    // Differences in height along up would distort the lengths and angles used below, so they are
    // removed first.
    const Polyline<double, 3> projected = Project(Plane<double>(i_up, i_polyline.GetData()->GetPoint(0)), i_polyline);
    const TIndexedLayer<Vector3> normals = GetSegmentPointNormals(i_up, projected);
    const PolylineData<double, 3>& data = *projected.GetData();
    for (std::size_t segment = 0; segment < segments; ++segment) {
        const Vector3 d = SegmentVector(data, segment);
        const double length = GetLength(d);
        const Vector3 u = d / length;
        const Vector3 a = normals.GetValueAt(segment);
        const Vector3 b = normals.GetValueAt(segment + 1);
        const double s = GetLength(Cross(a, b));
        // Parallel normals do not meet, and s is a divisor below, so the unit normals are kept
        // unscaled.
        if (s < std::numeric_limits<double>::epsilon()) {
            scaled.SetValueAt(segment, NormalPair{a, b});
            continue;
        }
        // Law of sines: the distances from the two vertices to where their normal lines meet.
        double alpha = GetLength(Cross(b, u)) * length / s;
        double beta = GetLength(Cross(a, u)) * length / s;
        // A factor is 0 when a normal lies along the segment, as the fallback in vertexNormal can
        // cause. Equal weights are used instead, so neither end vanishes from the blend.
        if (alpha == 0.0 || beta == 0.0) {
            alpha = 1.0 / GetLength(a);
            beta = 1.0 / GetLength(b);
        }
        // For a segment of length 10 whose normals meet at a right angle, each at 45 degrees to
        // it, both factors are 7.07.
        scaled.SetValueAt(segment, NormalPair{alpha * a, beta * b});
    }
    return scaled;
}

Vector3 SliceFocalNormals<double>::GetNormalAt(PolylineIndex const& i_index) const
{
    const PolylineIndex index = m_index_range.Clamp(i_index);
    const NormalPair& pair = m_scaled_normals.GetValues()[static_cast<std::size_t>(index.GetSegment())];
    const double t = index.GetPosition();
    // Both scaled normals span the distance to the same focal point, so their blend at t lies on
    // the line through that point and the segment's point at t. Unscaled normals would turn
    // unevenly along the segment.
    return GetNormalized((1.0 - t) * pair[0] + t * pair[1]);
}

} // namespace vek

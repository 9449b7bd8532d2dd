/*
 * Maps positions on a slice image to points in the volume. A frame is first reduced to a two-point
 * contour, so flat and bent slices share the same code afterwards. A point is the sum of a contour
 * point and a raise along up, each clamped on its own. The members are built from one another, so
 * their declaration order matters: the contour comes first, and up precedes the frames.
 */
#include "vek/slicing/SliceGeometry.h"

#include "vek/math3d/GetNormalized.h"
#include "vek/math3d/PolylineData.h"

#include <limits>
#include <memory>
#include <stdexcept>
#include <utility>
#include <vector>

namespace vek {
namespace {

Polyline<double, 3> BottomEdge(Frame<double> const& i_frame)
{
    std::vector<Point<double, 3>> points = {i_frame.GetOrigin(),
                                            i_frame.GetOrigin() + i_frame.GetWidth() * i_frame.GetRight()};
    return Polyline<double, 3>(std::make_shared<const PolylineData<double, 3>>(std::move(points), false));
}

} // namespace

SliceGeometry::SliceGeometry(Frame<double> const& i_frame)
    : m_lower_contour(BottomEdge(i_frame)), m_parameterization(m_lower_contour), m_up(i_frame.GetUp()),
      m_size(i_frame.GetWidth(), i_frame.GetHeight()), m_frames(m_lower_contour, m_up, i_frame.GetHeight())
{
}

SliceGeometry::SliceGeometry(Polyline<double, 3> i_lower_contour, Vector<double, 3> const& i_up, double i_height)
    : m_lower_contour(std::move(i_lower_contour)), m_parameterization(m_lower_contour), m_up(GetNormalized(i_up)),
      m_size(m_lower_contour.GetLength(), i_height), m_frames(m_lower_contour, m_up, i_height)
{
    // Tests the vector as given, not the normalised copy. The limit applies to the squared length,
    // about 2.2e-308, so lengths below roughly 1.5e-154 count as zero.
    if (GetSquaredLength(i_up) < std::numeric_limits<double>::min()) {
        throw std::invalid_argument("i_up must not be a zero-length vector");
    }
    if (i_height <= 0.0) {
        throw std::invalid_argument("i_height must be strictly positive");
    }
}

Point<double, 3> SliceGeometry::GetPointAt(PolylineIndex const& i_index, double i_offset) const
{
    return GetContourPointAt(i_index) + GetRaiseAt(i_offset);
}

Point<double, 3> SliceGeometry::GetContourPointAt(PolylineIndex const& i_index) const
{
    // Clamping must precede the cast below, which would turn a negative segment into a huge index.
    const PolylineIndex index = m_lower_contour.GetIndexRange().Clamp(i_index);
    const std::size_t segment = static_cast<std::size_t>(index.GetSegment());
    double t = index.GetPosition();
    // Keeps the interpolation between the segment's two ends: from (0,0,0) to (10,0,0), 0.25 gives
    // (2.5,0,0).
    t = t < 0.0 ? 0.0 : (t > 1.0 ? 1.0 : t);
    const PolylineData<double, 3>& data = *m_lower_contour.GetData();
    const Point<double, 3>& start = data.GetPoint(segment);
    return start + t * (data.GetPoint(segment + 1) - start);
}

Vector<double, 3> SliceGeometry::GetRaiseAt(double i_offset) const
{
    const double height = m_size[1];
    const double h = i_offset < 0.0 ? 0.0 : (i_offset > height ? height : i_offset);
    // Up has unit length, so h is a true distance in the volume's unit.
    return h * m_up;
}

Point<double, 3> SliceGeometry::GetPointAt(Point<double, 2> const& i_point) const
{
    // For segments of lengths 3 and 4, x = 5 is position 0.5 of segment 1.
    return GetPointAt(m_parameterization.ToIndex(i_point[0]), i_point[1]);
}

} // namespace vek

/*
 * Produces shifted copies of one slice geometry by adding the same offset to each contour point,
 * keeping the up vector, the height and whether the contour is closed.
 */
#include "vek/slicing/ParallelSliceGeometryGenerator.h"

#include "vek/math3d/GetNormalized.h"
#include "vek/math3d/PolylineData.h"

#include <limits>
#include <memory>
#include <stdexcept>

namespace vek {

ParallelSliceGeometryGenerator::ParallelSliceGeometryGenerator(SliceGeometry const& i_slice_geometry,
                                                               Vector<double, 3> const& i_direction,
                                                               Range<double> const& i_position_range)
    : ISliceGeometryGenerator(i_position_range), m_slice_geometry(i_slice_geometry),
      m_direction(GetNormalized(i_direction))
{
    // Tests the raw argument, since m_direction has already been through GetNormalized. Squared
    // lengths below the smallest normal double count as zero.
    if (GetSquaredLength(i_direction) < std::numeric_limits<double>::min()) {
        throw std::invalid_argument("i_direction cannot have zero length.");
    }
}

SliceGeometry ParallelSliceGeometryGenerator::Generate_(double i_position) const
{
    const Polyline<double, 3>& contour = m_slice_geometry.GetLowerContour();
    std::vector<Point<double, 3>> points = contour.GetPointSequence();
    // The direction has unit length, so only i_position sets the distance: direction (0, 0, 2) and
    // position 5 give (0, 0, 5).
    const Vector<double, 3> offset = i_position * m_direction;
    for (Point<double, 3>& point : points) {
        point += offset;
    }
    Polyline<double, 3> moved(std::make_shared<const PolylineData<double, 3>>(std::move(points), contour.IsClosed()));
    return SliceGeometry(std::move(moved), m_slice_geometry.GetUp(), m_slice_geometry.GetSize()[1]);
}

} // namespace vek

/*
 * Builds flat slices that cut across a curved slice geometry. A position is turned into a polyline
 * index, which yields both the point on the lower contour and the focal normal that the new frame
 * follows.
 */
#include "vek/slicing/CrossSectionalSliceGeometryGenerator.h"

#include <cmath>
#include <stdexcept>
#include <utility>

namespace vek {

// The base class reads the size from i_slice_geometry before the member initialiser moves from it.
// The normals and the parameterization read m_slice_geometry, so it must stay declared before
// them.
CrossSectionalSliceGeometryGenerator::CrossSectionalSliceGeometryGenerator(SliceGeometry i_slice_geometry,
                                                                           double i_offset_slice_start,
                                                                           double i_offset_slice_end)
    : ISliceGeometryGenerator(Range<double>(0.0, i_slice_geometry.GetSize()[0])),
      m_slice_geometry(std::move(i_slice_geometry)),
      m_focal_normals(m_slice_geometry.GetUp(), m_slice_geometry.GetLowerContour()),
      m_parameterization(m_slice_geometry.GetLowerContour()), m_offset_slice_start(i_offset_slice_start),
      m_offset_slice_end(i_offset_slice_end)
{
    if (i_offset_slice_start == i_offset_slice_end) {
        throw std::invalid_argument("i_offset_slice_start cannot be equal to i_offset_slice_end.");
    }
}

SliceGeometry CrossSectionalSliceGeometryGenerator::Generate_(double i_position) const
{
    const PolylineIndex index = m_parameterization.ToIndex(i_position);
    const Point<double, 3> onCurve = m_slice_geometry.GetPointAt(index, 0.0);
    const Vector<double, 3> across = m_focal_normals.GetNormalAt(index);
    const double span = m_offset_slice_end - m_offset_slice_start;
    // The sign of span sets the direction and its absolute value the width: offsets 5 to -3 start
    // at 5 and run 8 units against the normal.
    return SliceGeometry(Frame<double>(onCurve + m_offset_slice_start * across, span * across, m_slice_geometry.GetUp(),
                                       std::abs(span), m_slice_geometry.GetSize()[1]));
}

} // namespace vek

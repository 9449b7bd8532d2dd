#pragma once

#include "VekSlicingExport.h"
#include "VekUtility/Optional.h"
#include "vek/slicing/ISliceGeometryGenerator.h"
#include "vek/slicing/SliceFocalNormals.h"

#include <vector>

namespace vek {

// Panoramic layers: the curved geometry moved sideways across its lower contour by a signed distance, a
// parallel curve with mitred corners for a contour perpendicular to up. Positive distances go the way
// the focal normals point. The range stops at the nearest focal point on either side, where layers
// collapse, intersected with the requested range.
class VEKSLICING_EXPORT PanoramicSliceGeometryGenerator : public ISliceGeometryGenerator
{
public:
    // Throws "i_position_range cannot be empty." when the requested range lies beyond a focal point.
    PanoramicSliceGeometryGenerator(SliceGeometry i_slice_geometry, Range<double> const& i_requested_range);

    // The contour's points moved to a position.
    std::vector<Point<double, 3>> CalculateOffsettedPoints_(double i_position) const;

protected:
    SliceGeometry Generate_(double i_position) const override;

private:
    Range<double> CalculatePositionsRange_(optional<SliceFocalNormals<double>>& o_focal_normals) const;

    SliceGeometry m_slice_geometry;
    // Empty for a contour with no usable normals; its range is then [0, 0].
    optional<SliceFocalNormals<double>> m_focal_normals;
};

} // namespace vek

#pragma once

#include "VekSlicingExport.h"
#include "vek/math3d/CurveLengthParameterization.h"
#include "vek/slicing/ISliceGeometryGenerator.h"
#include "vek/slicing/SliceFocalNormals.h"

namespace vek {

// Planar slices standing across a curved slice geometry; the position is an arc length along its lower
// contour. Each slice runs along the focal normal at that point from the start offset to the end offset.
class VEKSLICING_EXPORT CrossSectionalSliceGeometryGenerator : public ISliceGeometryGenerator
{
public:
    CrossSectionalSliceGeometryGenerator(SliceGeometry i_slice_geometry, double i_offset_slice_start,
                                         double i_offset_slice_end);

protected:
    SliceGeometry Generate_(double i_position) const override;

private:
    SliceGeometry m_slice_geometry;
    SliceFocalNormals<double> m_focal_normals;
    CurveLengthParameterization<double, 3> m_parameterization;
    double m_offset_slice_start;
    double m_offset_slice_end;
};

} // namespace vek

#pragma once

#include "VekSlicingExport.h"
#include "vek/slicing/ISliceGeometryGenerator.h"

namespace vek {

// Moves one slice geometry along a fixed direction; the position is the distance moved (axial slices).
class VEKSLICING_EXPORT ParallelSliceGeometryGenerator : public ISliceGeometryGenerator
{
public:
    ParallelSliceGeometryGenerator(SliceGeometry const& i_slice_geometry, Vector<double, 3> const& i_direction,
                                   Range<double> const& i_position_range);

protected:
    SliceGeometry Generate_(double i_position) const override;

private:
    SliceGeometry m_slice_geometry;
    Vector<double, 3> m_direction;
};

} // namespace vek

#pragma once

#include "VekSlicingExport.h"
#include "VekUtility/SizePixels.h"
#include "vek/math3d/Point.h"
#include "vek/slicing/Slice.h"
#include "vek/slicing/SliceGeometry.h"

#include <functional>

namespace vek {

// Attenuation per unit length of a density in Hounsfield units: two slopes through water's 0.16197 at
// 0 HU, never negative; NaN gives 0.
class VEKSLICING_EXPORT AttenuationCoefficientFromHounsfieldDensity
{
public:
    double operator()(double i_density) const;
};

// A radiograph-like image of a curved geometry: per pixel, the absorbed fraction 1 - exp(-I) of a ray
// through the pixel's point along the focal normal there, I the trapezoidal integral of the attenuation
// from the start to the end offset. Densities that are NaN (outside the scan) absorb nothing. The pixel
// grid is that of resampled slices. A geometry without frames gives an empty image.
// Threads: both functions are called from several threads at once.
VEKSLICING_EXPORT Slice CalculateXRay(SliceGeometry const& i_geometry, double i_start_offset, double i_end_offset,
                                      SizePixels const& i_texture_size, double i_integration_step,
                                      std::function<double(Point<double, 3> const&)> const& i_get_density_at,
                                      std::function<double(double)> const& i_get_attenuation_coefficient_from_density);

VEKSLICING_EXPORT Slice CalculateXRay(SliceGeometry const& i_geometry, double i_start_offset, double i_end_offset,
                                      SizePixels const& i_texture_size, double i_integration_step,
                                      std::function<double(Point<double, 3> const&)> const& i_get_density_at);

} // namespace vek

#pragma once

#include "VekComponentsExport.h"

#include "VekUtility/SizePixels.h"
#include "vek/math3d/Point.h"
#include "vek/math3d/Size.h"

#include <functional>
#include <utility>
#include <vector>

namespace vek {
class ISliceGeometryGenerator;
template <typename T, std::size_t N> class Polyline;
} // namespace vek

namespace VekComponents {
namespace Internal {

// The steps of the slice-set factory, open to its tests.

// lo, lo + spacing, ... (repeated addition) over the generator's position range, ceil(range / spacing) values
// (at least 1, at most SliceSetFactory::MaximumSliceCount); a last value beyond the range is set to its end.
VEKCOMPONENTS_EXPORT std::vector<double> calculateSlicePositions(const vek::ISliceGeometryGenerator& generator,
                                                                 double spacing);
// The curve's points moved by -origin in x and y, with z 0: the curve laid into the block's bottom plane.
VEKCOMPONENTS_EXPORT vek::Polyline<double, 3> calculateReferencePolyline(const vek::Polyline<double, 3>& curve,
                                                                         const vek::Point<double, 3>& origin);
// One texture size for every slice, with square pixels no larger than the voxels along any frame axis.
VEKCOMPONENTS_EXPORT vek::SizePixels suggestFixedTextureSize(const vek::ISliceGeometryGenerator& generator,
                                                             const std::vector<double>& positions,
                                                             const vek::Size<double, 3>& voxelSize);
// v -> L(v / 255) x v / 255, L piecewise-linear through the absorption list with its weights divided by the
// depth sum.
VEKCOMPONENTS_EXPORT std::function<double(double)> absorptionFunction(std::vector<std::pair<double, double>> list,
                                                                      double insideDepth, double outsideDepth);
// The radiograph's value v in [0, 1] to 8 bits: v x 255 truncated, saturated to [0, 255]; NaN and infinities
// (outside the scan) give 0.
VEKCOMPONENTS_EXPORT unsigned char xRayTransfer(double value);

} // namespace Internal
} // namespace VekComponents

#include "vek/slicing/CalculateSlice.h"

#include "vek/math3d/GetNormalized.h"

#include <cmath>
#include <limits>
#include <stdexcept>

namespace vek {
namespace {

// The distance along a unit direction after which it has crossed one voxel along some axis; an axis the
// direction does not cross never wins.
double VoxelStep(Vector<double, 3> const& i_direction, Size<double, 3> const& i_voxel_size)
{
    double step = std::numeric_limits<double>::infinity();
    for (std::size_t axis = 0; axis < 3; ++axis) {
        step = std::min(step, std::abs(i_voxel_size[axis] / i_direction[axis]));
    }
    return step;
}

} // namespace

SizePixels SuggestTextureSize(SliceGeometry const& i_geometry, Size<double, 3> const& i_voxel_size)
{
    for (std::size_t axis = 0; axis < 3; ++axis) {
        if (!(std::isfinite(i_voxel_size[axis]) && i_voxel_size[axis] > 0.0)) {
            throw std::invalid_argument("i_voxel_size must be finite and strictly positive");
        }
    }
    double columnStep = std::numeric_limits<double>::max();
    for (const Frame<double>& frame : i_geometry.GetFrames()) {
        columnStep = std::min(columnStep, VoxelStep(GetNormalized(frame.GetRight()), i_voxel_size));
    }
    const double rowStep = VoxelStep(GetNormalized(i_geometry.GetUp()), i_voxel_size);
    const double columns = std::ceil(i_geometry.GetSize()[0] / columnStep);
    const double rows = std::ceil(i_geometry.GetSize()[1] / rowStep);
    // Compared as doubles: 2^64 is exact, and a NaN fails every comparison.
    const double limit = static_cast<double>(std::numeric_limits<unsigned long>::max());
    if (!(columns < limit && rows < limit && columns * rows < limit)) {
        throw std::invalid_argument("the suggested texture size of i_geometry has too many pixels");
    }
    return SizePixels(static_cast<unsigned long>(columns), static_cast<unsigned long>(rows));
}

} // namespace vek

#include "vek/slicing/CalculateSlice.h"

#include "vek/math3d/GetNormalized.h"

#include <cmath>
#include <cstdint>
#include <limits>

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
    double columnStep = std::numeric_limits<double>::max();
    for (const Frame<double>& frame : i_geometry.GetFrames()) {
        columnStep = std::min(columnStep, VoxelStep(GetNormalized(frame.GetRight()), i_voxel_size));
    }
    const double rowStep = VoxelStep(GetNormalized(i_geometry.GetUp()), i_voxel_size);
    const double columns = std::ceil(i_geometry.GetSize()[0] / columnStep);
    const double rows = std::ceil(i_geometry.GetSize()[1] / rowStep);
    return SizePixels(static_cast<std::uint64_t>(columns), static_cast<std::uint64_t>(rows));
}

} // namespace vek

#pragma once

#include "vek/imaging/IRegularImageBlock.h"
#include "vek/math3d/Point.h"
#include "vek/math3d/Rect.h"
#include "vek/math3d/Size.h"

#include <memory>
#include <vector>

namespace vek {
class IBitmapSource;
}

namespace TestSupport {

// The generated scan of the view tests: 48 x 48 x 32 voxels of 0.5 mm (24 x 24 x 16 mm), unsigned 8-bit, with
// plain axes (column along x, row along y, slice along z). Every voxel holds a gradient along x, 2 per column
// (0 to 94), except those whose centre lies within SphereRadius of SphereCentre, which hold SphereValue.
// Between voxel centres of the gradient the trilinear value is 4 x - 1 (x in mm).
struct GradientSphereBlock
{
    static constexpr unsigned long Columns = 48;
    static constexpr unsigned long Rows = 48;
    static constexpr unsigned long Slices = 32;
    static constexpr double VoxelSize = 0.5;
    static constexpr double SphereRadius = 4.0;
    static constexpr unsigned char SphereValue = 250;
    static vek::Point<double, 3> sphereCentre() { return vek::Point<double, 3>(16.0, 12.0, 8.0); }

    // The stored value of the voxel whose centre is the given point, by the rule above.
    static double valueAtVoxelCentre(const vek::Point<double, 3>& centre);
    // The block's slices as 8-bit bitmaps, bottom first.
    static std::vector<std::shared_ptr<vek::IBitmapSource>> slices();
    static std::shared_ptr<vek::IRegularImageBlock> create();
};

// A block that reports the physical bounds and voxel size it is given (the bounds need not be a whole number of
// voxels) and holds one value everywhere inside them; for what is built from a block's geometry alone.
std::shared_ptr<vek::IRegularImageBlock> createBoundsBlock(const vek::Rect<double, 3>& bounds,
                                                           const vek::Size<double, 3>& voxelSize, double value = 0.0);

} // namespace TestSupport

#pragma once

#include "VekImagingExport.h"
#include "VekUtility/SizeVoxels.h"
#include "vek/bitmap/PixelFormat.h"
#include "vek/imaging/IDenseVolumeSource.h"
#include "vek/math3d/Point.h"
#include "vek/math3d/Rect.h"
#include "vek/math3d/Size.h"

namespace vek {

class ImageBlockSampler;

// A scan volume in memory: voxels whose columns, rows and slices run along x, y and z, a physical voxel
// size, and a trilinearly interpolated value at every physical point inside it. The origin is the outer
// corner of voxel (0, 0, 0); voxel (i, j, k) covers [i vx, (i + 1) vx] along x, and so on.
// Threads: immutable after construction; any number of threads may sample it at once.
class VEKIMAGING_EXPORT IRegularImageBlock
{
public:
    IRegularImageBlock(PixelFormat i_format, SizeVoxels const& i_size, Size<double, 3> const& i_voxel_size);
    IRegularImageBlock(IRegularImageBlock const&) = delete;
    IRegularImageBlock& operator=(IRegularImageBlock const&) = delete;
    virtual ~IRegularImageBlock();

    // The voxel at (column, row, slice) = (x, y, z); throws std::out_of_range outside the size.
    virtual double GetValueAt(Point<unsigned long, 3> const& i_index) const = 0;
    virtual IDenseVolumeSource const& GetImageData() const = 0;

    PixelFormat GetVoxelFormat() const { return m_voxel_format; }
    SizeVoxels const& GetSize() const { return m_size; }
    Size<double, 3> const& GetVoxelSize() const { return m_voxel_size; }
    Size<double, 3> const& GetPhysicalSize() const { return m_physical_size; }
    Rect<double, 3> const& GetPhysicalBounds() const { return m_physical_bounds; }

    // Throws std::out_of_range for a point outside the closed physical bounds (a NaN coordinate included).
    double GetValueAtPhysicalPoint(Point<double, 3> const& i_point) const;

protected:
    // A block whose physical box is given rather than spanned by the voxels from (0, 0, 0): the box's extents
    // are its physical size. Throws as the other constructor does, and for a box of an empty extent.
    IRegularImageBlock(PixelFormat i_format, SizeVoxels const& i_size, Size<double, 3> const& i_voxel_size,
                       Rect<double, 3> const& i_physical_bounds);

    virtual double GetValueAtPhysicalPoint_(Point<double, 3> const& i_point) const = 0;

private:
    friend class ImageBlockSampler;

    PixelFormat m_voxel_format;
    SizeVoxels m_size;
    Size<double, 3> m_voxel_size;
    Size<double, 3> m_physical_size;
    Rect<double, 3> m_physical_bounds;
};

} // namespace vek

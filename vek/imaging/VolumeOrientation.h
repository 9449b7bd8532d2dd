#pragma once

#include "VekImagingExport.h"
#include "VekUtility/SizeVoxels.h"
#include "vek/imaging/Axis3D.h"
#include "vek/imaging/OrientedAxis3D.h"
#include "vek/imaging/VolumeDimension.h"
#include "vek/math3d/Size.h"

#include <array>
#include <vector>

namespace vek {

// For each source dimension of a volume (column, row, slice) the world axis it runs along and whether it
// runs against it: a signed permutation of the axes. "RCS" orders sizes by world axis x, y, z.
// A plain value: any thread may use its own copies.
class VEKIMAGING_EXPORT VolumeOrientation
{
public:
    // Throws std::invalid_argument when two dimensions share an axis.
    VolumeOrientation(const OrientedAxis3D& i_column, const OrientedAxis3D& i_row, const OrientedAxis3D& i_slice);

    const OrientedAxis3D& operator[](VolumeDimension i_dimension) const;

    VolumeDimension GetSourceDimensionFromAxis(Axis3D i_axis) const;

    // Entry a of the result is the value of the source dimension that runs along axis a. Inverse flags do
    // not change sizes.
    SizeVoxels GetVolumeSizeInRCS(const SizeVoxels& i_size) const;
    Size<double, 3> GetPhysicalVoxelSizeInRCS(const Size<double, 3>& i_voxel_size) const;
    Size<double, 3> GetPhysicalVolumeSizeInRCS(const SizeVoxels& i_size, const Size<double, 3>& i_voxel_size) const;

    bool operator==(const VolumeOrientation& i_other) const { return m_axes == i_other.m_axes; }
    bool operator!=(const VolumeOrientation& i_other) const { return !(*this == i_other); }

    // The 48 orientations: the axis permutations in lexicographic order, each with the inverse-flag
    // patterns 7 down to 0 (bit 2 column, bit 1 row, bit 0 slice).
    static std::vector<VolumeOrientation> GetAllOrientations();

private:
    std::array<OrientedAxis3D, 3> m_axes;
};

} // namespace vek

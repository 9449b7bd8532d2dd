/*
 * Maps the source dimensions of a volume to world axes and reorders sizes to match. The
 * constructor admits only distinct axes, and the reorderings rely on that: each source entry goes
 * to the slot of its axis, so no slot is written twice. The physical volume size is the product of
 * the reordered counts and voxel sizes.
 */
#include "vek/imaging/VolumeOrientation.h"

#include <stdexcept>

namespace vek {

namespace {

// Callers index sizes with the result, so the enumerators must follow the order x, y, z from 0.
std::size_t Index(Axis3D i_axis)
{
    return static_cast<std::size_t>(i_axis);
}

} // namespace

VolumeOrientation::VolumeOrientation(const OrientedAxis3D& i_column, const OrientedAxis3D& i_row,
                                     const OrientedAxis3D& i_slice)
    : m_axes{i_column, i_row, i_slice}
{
    // Flags are ignored here: X and inverse X count as parallel.
    if (i_column.GetAxis() == i_row.GetAxis() || i_column.GetAxis() == i_slice.GetAxis() ||
        i_row.GetAxis() == i_slice.GetAxis()) {
        throw std::invalid_argument("Two or more of the specified directions are parallel");
    }
}

const OrientedAxis3D& VolumeOrientation::operator[](VolumeDimension i_dimension) const
{
    // A value cast from outside the enumeration makes at() throw std::out_of_range.
    return m_axes.at(static_cast<std::size_t>(i_dimension));
}

VolumeDimension VolumeOrientation::GetSourceDimensionFromAxis(Axis3D i_axis) const
{
    // The reverse of operator[]; as the axes are distinct, the first match is the only one.
    for (std::size_t dimension = 0; dimension < m_axes.size(); ++dimension) {
        if (m_axes[dimension].GetAxis() == i_axis) {
            return static_cast<VolumeDimension>(dimension);
        }
    }
    throw std::invalid_argument("i_axis must be X, Y or Z");
}

SizeVoxels VolumeOrientation::GetVolumeSizeInRCS(const SizeVoxels& i_size) const
{
    SizeVoxels reordered;
    for (std::size_t dimension = 0; dimension < m_axes.size(); ++dimension) {
        // With column along Z, row along X and slice along Y, a size of (10, 20, 30) becomes (20,
        // 30, 10).
        reordered[Index(m_axes[dimension].GetAxis())] = i_size[dimension];
    }
    return reordered;
}

Size<double, 3> VolumeOrientation::GetPhysicalVoxelSizeInRCS(const Size<double, 3>& i_voxel_size) const
{
    Vector<double, 3> reordered;
    for (std::size_t dimension = 0; dimension < m_axes.size(); ++dimension) {
        reordered[Index(m_axes[dimension].GetAxis())] = i_voxel_size[dimension];
    }
    return Size<double, 3>(reordered);
}

Size<double, 3> VolumeOrientation::GetPhysicalVolumeSizeInRCS(const SizeVoxels& i_size,
                                                              const Size<double, 3>& i_voxel_size) const
{
    const SizeVoxels counts = GetVolumeSizeInRCS(i_size);
    const Size<double, 3> voxel = GetPhysicalVoxelSizeInRCS(i_voxel_size);
    Vector<double, 3> extent;
    for (std::size_t axis = 0; axis < 3; ++axis) {
        // Both factors are in axis order by now, so each count meets the voxel size of its own
        // source dimension.
        extent[axis] = static_cast<double>(counts[axis]) * voxel[axis];
    }
    return Size<double, 3>(extent);
}

std::vector<VolumeOrientation> VolumeOrientation::GetAllOrientations()
{
    static const Axis3D permutations[6][3] = {
        {Axis3D::X, Axis3D::Y, Axis3D::Z}, {Axis3D::X, Axis3D::Z, Axis3D::Y}, {Axis3D::Y, Axis3D::X, Axis3D::Z},
        {Axis3D::Y, Axis3D::Z, Axis3D::X}, {Axis3D::Z, Axis3D::X, Axis3D::Y}, {Axis3D::Z, Axis3D::Y, Axis3D::X},
    };
    std::vector<VolumeOrientation> orientations;
    // Six permutations times eight flag patterns.
    orientations.reserve(48);
    for (const auto& permutation : permutations) {
        // Pattern 5, binary 101, inverts column and slice and leaves row forward.
        for (int flags = 7; flags >= 0; --flags) {
            orientations.emplace_back(OrientedAxis3D(permutation[0], (flags & 4) != 0),
                                      OrientedAxis3D(permutation[1], (flags & 2) != 0),
                                      OrientedAxis3D(permutation[2], (flags & 1) != 0));
        }
    }
    return orientations;
}

} // namespace vek

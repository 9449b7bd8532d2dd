/*
 * Fixes the geometry of a voxel block at construction and guards point sampling. The public
 * constructor spans the physical box from the voxel counts and voxel size, while the protected one
 * runs it first and then puts the given box in place of that result. Point queries are tested
 * against the box before they reach the derived class's GetValueAtPhysicalPoint_.
 */
#include "vek/imaging/IRegularImageBlock.h"

#include <stdexcept>

namespace vek {
namespace {

Size<double, 3> PhysicalSize(SizeVoxels const& i_size, Size<double, 3> const& i_voxel_size)
{
    // 512 columns of size 0.5 give an extent of 256 along x.
    return Size<double, 3>(static_cast<double>(i_size.GetColumns()) * i_voxel_size[0],
                           static_cast<double>(i_size.GetRows()) * i_voxel_size[1],
                           static_cast<double>(i_size.GetSlices()) * i_voxel_size[2]);
}

} // namespace

IRegularImageBlock::IRegularImageBlock(PixelFormat i_format, SizeVoxels const& i_size,
                                       Size<double, 3> const& i_voxel_size)
    : m_voxel_format(i_format), m_size(i_size), m_voxel_size(i_voxel_size),
      m_physical_size(PhysicalSize(i_size, i_voxel_size)),
      m_physical_bounds(Point<double, 3>(0.0, 0.0, 0.0), m_physical_size.GetAsVector())
{
    if (i_size.GetColumns() == 0 || i_size.GetRows() == 0 || i_size.GetSlices() == 0) {
        throw std::invalid_argument("i_size cannot be empty.");
    }
    if (i_voxel_size[0] == 0.0 || i_voxel_size[1] == 0.0 || i_voxel_size[2] == 0.0) {
        throw std::invalid_argument("i_voxel_size cannot be empty.");
    }
}

IRegularImageBlock::IRegularImageBlock(PixelFormat i_format, SizeVoxels const& i_size,
                                       Size<double, 3> const& i_voxel_size, Rect<double, 3> const& i_physical_bounds)
    : IRegularImageBlock(i_format, i_size, i_voxel_size)
{
    const Vector<double, 3>& extent = i_physical_bounds.GetExtent();
    // Negating the whole conjunction also rejects a NaN extent, for which every comparison is
    // false.
    if (!(extent[0] > 0.0 && extent[1] > 0.0 && extent[2] > 0.0)) {
        throw std::invalid_argument("i_physical_bounds cannot be empty.");
    }
    // m_voxel_size keeps the given value, so count times voxel size need not equal the physical
    // size.
    m_physical_bounds = i_physical_bounds;
    m_physical_size = Size<double, 3>(extent[0], extent[1], extent[2]);
}

IRegularImageBlock::~IRegularImageBlock() = default;

double IRegularImageBlock::GetValueAtPhysicalPoint(Point<double, 3> const& i_point) const
{
    if (!m_physical_bounds.Contains(i_point)) {
        throw std::out_of_range("i_point should lie inside the physical bounds.");
    }
    // ImageBlockSampler calls this same hook after a bounds test of its own.
    return GetValueAtPhysicalPoint_(i_point);
}

} // namespace vek

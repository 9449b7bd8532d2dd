/*
 * Holds the voxels of one pixel format and answers queries by index or by physical point. A point
 * query arrives already tested against the physical bounds, is clamped to the box of voxel centres
 * and goes to an ImageBlockInterpolation built for that call.
 */
#include "vek/imaging/ImageBlock.h"

#include "vek/imaging/TypedImageBlockSampler.h"

#include <utility>

namespace vek {

// The base is initialised before m_voxels, so the size is read before i_voxels is moved from. Four
// columns of size 2 span 0 to 8, and their centres run from 1 to 7: origin 1, extent 6.
template <PixelFormat F>
ImageBlock<F>::ImageBlock(DenseVolume<F> i_voxels, Size<double, 3> const& i_voxel_size)
    : IRegularImageBlock(F, i_voxels.GetSize(), i_voxel_size), m_voxels(std::move(i_voxels)),
      m_sampling_bounds(Point<double, 3>(0.5 * i_voxel_size[0], 0.5 * i_voxel_size[1], 0.5 * i_voxel_size[2]),
                        GetPhysicalSize().GetAsVector() - i_voxel_size.GetAsVector())
{
}

template <PixelFormat F> double ImageBlock<F>::GetValueAt(Point<unsigned long, 3> const& i_index) const
{
    return static_cast<double>(m_voxels.GetVoxel(i_index[0], i_index[1], i_index[2]));
}

template <PixelFormat F> IDenseVolume<F> const& ImageBlock<F>::GetImageData() const
{
    return m_voxels;
}

template <PixelFormat F> double ImageBlock<F>::GetValueAtPhysicalPoint_(Point<double, 3> const& i_point) const
{
    // Clamping here keeps the error of a block without voxels, whose sampling bounds are empty.
    const Point<double, 3> clamped = m_sampling_bounds.Clamp(i_point);
    return ImageBlockInterpolation<F>(m_voxels.GetData().data(), GetSize(), GetVoxelSize(), m_sampling_bounds)(clamped);
}

// The definitions above are visible only here, so each format declared extern in the header needs
// its line.
template class ImageBlock<PixelFormat::Int8>;
template class ImageBlock<PixelFormat::UInt8>;
template class ImageBlock<PixelFormat::UInt12>;
template class ImageBlock<PixelFormat::Int16>;
template class ImageBlock<PixelFormat::UInt16>;
template class ImageBlock<PixelFormat::Int32>;
template class ImageBlock<PixelFormat::UInt32>;
template class ImageBlock<PixelFormat::Float>;
template class ImageBlock<PixelFormat::Double>;

} // namespace vek

#pragma once

#include "VekImagingExport.h"
#include "vek/imaging/DenseVolume.h"
#include "vek/imaging/IRegularImageBlock.h"

namespace vek {

// An image block of voxels of format F, sampled between the voxel centres; points within half a voxel of
// the outer faces take the value of the nearest plane of centres.
template <PixelFormat F> class VEKIMAGING_EXPORT ImageBlock : public IRegularImageBlock
{
public:
    ImageBlock(DenseVolume<F> i_voxels, Size<double, 3> const& i_voxel_size);

    double GetValueAt(Point<unsigned long, 3> const& i_index) const override;
    IDenseVolume<F> const& GetImageData() const override;
    DenseVolume<F> const& GetVoxels() const { return m_voxels; }

    // The box spanned by the voxel centres.
    Rect<double, 3> const& GetSamplingBounds() const { return m_sampling_bounds; }

protected:
    double GetValueAtPhysicalPoint_(Point<double, 3> const& i_point) const override;

private:
    DenseVolume<F> m_voxels;
    Rect<double, 3> m_sampling_bounds;
};

extern template class ImageBlock<PixelFormat::Int8>;
extern template class ImageBlock<PixelFormat::UInt8>;
extern template class ImageBlock<PixelFormat::UInt12>;
extern template class ImageBlock<PixelFormat::Int16>;
extern template class ImageBlock<PixelFormat::UInt16>;
extern template class ImageBlock<PixelFormat::Int32>;
extern template class ImageBlock<PixelFormat::UInt32>;
extern template class ImageBlock<PixelFormat::Float>;
extern template class ImageBlock<PixelFormat::Double>;

} // namespace vek

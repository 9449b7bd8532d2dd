#include "vek/imaging/CreateImageBlock.h"

#include <cstddef>
#include <stdexcept>
#include <vector>

namespace vek {
namespace internal {

template <PixelFormat F>
void CopyDenseVolumeToArray(IDenseVolumeSource const& i_source, VolumeOrientation const& i_orientation,
                            PixelRawTypeT<F>* o_array, unsigned long i_array_size)
{
    using Raw = PixelRawTypeT<F>;
    if (i_source.GetVoxelFormat() != F) {
        throw std::invalid_argument("i_source.GetVoxelFormat() must equal 'format'");
    }
    const SizeVoxels& size = i_source.GetSize();
    if (i_array_size < size.GetNbVoxels()) {
        throw std::runtime_error("destination array too small");
    }
    ValueStream<Raw> voxels = i_source.template ReadVoxels<F>();

    const SizeVoxels extent = i_orientation.GetVolumeSizeInRCS(size);
    const std::ptrdiff_t axisStride[3] = {1, static_cast<std::ptrdiff_t>(extent[0]),
                                          static_cast<std::ptrdiff_t>(extent[0] * extent[1])};
    std::ptrdiff_t step[3];
    std::ptrdiff_t start = 0;
    for (std::size_t dimension = 0; dimension < 3; ++dimension) {
        const OrientedAxis3D& axis = i_orientation[static_cast<VolumeDimension>(dimension)];
        const auto a = static_cast<std::size_t>(axis.GetAxis());
        step[dimension] = axis.IsInverse() ? -axisStride[a] : axisStride[a];
        if (axis.IsInverse()) {
            start += axisStride[a] * static_cast<std::ptrdiff_t>(extent[a] - 1);
        }
    }

    std::vector<Raw> row(size.GetColumns());
    for (unsigned long slice = 0; slice < size.GetSlices(); ++slice) {
        for (unsigned long r = 0; r < size.GetRows(); ++r) {
            voxels.Read(row.data(), row.size());
            Raw* target = o_array + start + static_cast<std::ptrdiff_t>(r) * step[1] +
                          static_cast<std::ptrdiff_t>(slice) * step[2];
            for (unsigned long column = 0; column < row.size(); ++column) {
                target[static_cast<std::ptrdiff_t>(column) * step[0]] = row[column];
            }
        }
    }
}

template <PixelFormat F>
std::unique_ptr<ImageBlock<F>> CreateImageBlock(IDenseVolumeSource const& i_volume_source,
                                                Size<double, 3> const& i_source_voxel_size,
                                                VolumeOrientation const& i_orientation)
{
    if (i_volume_source.GetVoxelFormat() != F) {
        throw std::invalid_argument("i_volume_source.GetVoxelFormat() must equal 'format'");
    }
    const SizeVoxels& size = i_volume_source.GetSize();
    if (size.GetColumns() == 0 || size.GetRows() == 0 || size.GetSlices() == 0) {
        throw std::invalid_argument("i_volume_source.GetSize() cannot be empty!");
    }
    if (i_source_voxel_size[0] == 0.0 || i_source_voxel_size[1] == 0.0 || i_source_voxel_size[2] == 0.0) {
        throw std::invalid_argument("i_source_voxel_size cannot be empty!");
    }
    const SizeVoxels blockSize = i_orientation.GetVolumeSizeInRCS(size);
    const Size<double, 3> blockVoxelSize = i_orientation.GetPhysicalVoxelSizeInRCS(i_source_voxel_size);

    std::vector<PixelRawTypeT<F>> voxels(blockSize.GetNbVoxels());
    CopyDenseVolumeToArray<F>(i_volume_source, i_orientation, voxels.data(), voxels.size());
    return std::make_unique<ImageBlock<F>>(DenseVolume<F>(std::move(voxels), blockSize), blockVoxelSize);
}

const void* GetImageBlockBufferPointer(IRegularImageBlock const& i_block)
{
    return SwitchOnPixelFormat(i_block.GetVoxelFormat(), [&](auto i_format) -> const void* {
        constexpr PixelFormat format = decltype(i_format)::value;
        const auto* block = dynamic_cast<ImageBlock<format> const*>(&i_block);
        return block ? static_cast<DenseVolume<format> const&>(block->GetImageData()).GetData().data() : nullptr;
    });
}

#define VEK_INSTANTIATE_IMAGE_BLOCK_CREATION(FORMAT)                                                                   \
    template VEKIMAGING_EXPORT void CopyDenseVolumeToArray<FORMAT>(                                                    \
        IDenseVolumeSource const&, VolumeOrientation const&, PixelRawTypeT<FORMAT>*, unsigned long);                   \
    template VEKIMAGING_EXPORT std::unique_ptr<ImageBlock<FORMAT>> CreateImageBlock<FORMAT>(                           \
        IDenseVolumeSource const&, Size<double, 3> const&, VolumeOrientation const&);

VEK_INSTANTIATE_IMAGE_BLOCK_CREATION(PixelFormat::Int8)
VEK_INSTANTIATE_IMAGE_BLOCK_CREATION(PixelFormat::UInt8)
VEK_INSTANTIATE_IMAGE_BLOCK_CREATION(PixelFormat::UInt12)
VEK_INSTANTIATE_IMAGE_BLOCK_CREATION(PixelFormat::Int16)
VEK_INSTANTIATE_IMAGE_BLOCK_CREATION(PixelFormat::UInt16)
VEK_INSTANTIATE_IMAGE_BLOCK_CREATION(PixelFormat::Int32)
VEK_INSTANTIATE_IMAGE_BLOCK_CREATION(PixelFormat::UInt32)
VEK_INSTANTIATE_IMAGE_BLOCK_CREATION(PixelFormat::Float)
VEK_INSTANTIATE_IMAGE_BLOCK_CREATION(PixelFormat::Double)

#undef VEK_INSTANTIATE_IMAGE_BLOCK_CREATION

} // namespace internal

std::unique_ptr<IRegularImageBlock> CreateImageBlock(IDenseVolumeSource const& i_volume_source,
                                                     Size<double, 3> const& i_source_voxel_size,
                                                     VolumeOrientation const& i_orientation)
{
    return SwitchOnPixelFormat(i_volume_source.GetVoxelFormat(),
                               [&](auto i_format) -> std::unique_ptr<IRegularImageBlock> {
                                   return internal::CreateImageBlock<decltype(i_format)::value>(
                                       i_volume_source, i_source_voxel_size, i_orientation);
                               });
}

} // namespace vek

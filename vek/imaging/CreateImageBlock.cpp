/*
 * Copies a dense volume into a newly allocated block whose axes follow the requested orientation.
 * The public CreateImageBlock turns the runtime format into a template argument; the internal one
 * validates, allocates uninitialised voxels and has CopyDenseVolumeToArray fill them. Placement
 * reduces the orientation to a start offset and three signed steps, shared by both copy paths.
 * Stacks of bitmaps are written slice by slice on several threads, while other sources are read
 * sequentially through their voxel stream.
 */
#include "vek/imaging/CreateImageBlock.h"

#include "vek/imaging/BitmapSourcesDenseVolumeSource.h"

#include <algorithm>
#include <atomic>
#include <cstddef>
#include <cstring>
#include <exception>
#include <stdexcept>
#include <system_error>
#include <thread>
#include <vector>

#include <sys/mman.h>
#include <unistd.h>

namespace vek {
namespace internal {
namespace {

// Where the source's voxels land in the block: the offset of source voxel (0, 0, 0) and the offset steps of
// a source column, row and slice.
struct Placement
{
    std::ptrdiff_t start = 0;
    std::ptrdiff_t step[3];

    // For a 4 x 3 x 2 source whose columns run against x, with rows along y and slices along z,
    // the strides are 1, 4 and 12, the steps -1, 4 and 12, and start is 3. Source voxel (1, 2, 1)
    // then lands at 3 - 1 + 8 + 12 = 22, which is block voxel (2, 2, 1).
    Placement(SizeVoxels const& i_size, VolumeOrientation const& i_orientation)
    {
        const SizeVoxels extent = i_orientation.GetVolumeSizeInRCS(i_size);
        const std::ptrdiff_t axisStride[3] = {1, static_cast<std::ptrdiff_t>(extent[0]),
                                              static_cast<std::ptrdiff_t>(extent[0] * extent[1])};
        for (std::size_t dimension = 0; dimension < 3; ++dimension) {
            const OrientedAxis3D& axis = i_orientation[static_cast<VolumeDimension>(dimension)];
            const auto a = static_cast<std::size_t>(axis.GetAxis());
            step[dimension] = axis.IsInverse() ? -axisStride[a] : axisStride[a];
            if (axis.IsInverse()) {
                start += axisStride[a] * static_cast<std::ptrdiff_t>(extent[a] - 1);
            }
        }
    }

    template <typename Raw>
    void PlaceRow(Raw const* i_row, unsigned long i_columns, unsigned long i_row_index, unsigned long i_slice,
                  Raw* o_array) const
    {
        Raw* target = o_array + start + static_cast<std::ptrdiff_t>(i_row_index) * step[1] +
                      static_cast<std::ptrdiff_t>(i_slice) * step[2];
        // A column step of 1 means the row is contiguous in the block and can be copied whole; any
        // other step, including -1, scatters it voxel by voxel.
        if (step[0] == 1) {
            std::memcpy(target, i_row, i_columns * sizeof(Raw));
            return;
        }
        for (unsigned long column = 0; column < i_columns; ++column) {
            target[static_cast<std::ptrdiff_t>(column) * step[0]] = i_row[column];
        }
    }
};

// The bitmaps' packed rows, as the source's voxel stream delivers them, written by the bitmaps themselves
// straight into the block where its rows run along the source's, else through one slice of memory per thread.
// The slices are shared among the calling thread and up to the source's preloading count of workers; the
// first failure in slice order leaves once all have stopped.
template <PixelFormat F>
void StackBitmaps(BitmapSourcesDenseVolumeSource const& i_source, Placement const& i_placement,
                  PixelRawTypeT<F>* o_array)
{
    using Raw = PixelRawTypeT<F>;
    const std::vector<std::shared_ptr<IBitmapSource>>& bitmaps = i_source.GetBitmaps();
    const SizeVoxels& size = i_source.GetSize();
    const unsigned long columns = size.GetColumns();
    const unsigned long rows = size.GetRows();
    // Both steps being positive leaves only the slices possibly reversed, so each source slice is
    // one contiguous run in the block. For 4 x 3 x 2 with reversed slices, start is 12 and the
    // slice step -12: slice 0 goes to offset 12, slice 1 to 0.
    const bool direct = i_placement.step[0] == 1 && i_placement.step[1] == static_cast<std::ptrdiff_t>(columns);
    // One slot per slice: threads write to different elements, so no lock is needed, and the joins
    // make the slots visible to the caller.
    std::vector<std::exception_ptr> failures(bitmaps.size());
    std::atomic<std::size_t> next{0};
    auto work = [&] {
        std::vector<Raw> slice;
        // The atomic increment hands each index to exactly one thread. Different slices cover
        // different block voxels, so the writes do not overlap either.
        for (std::size_t index = next++; index < bitmaps.size(); index = next++) {
            // An exception leaving a thread's function would end the program, so it is kept for
            // the caller. The loop then goes on with the next slice.
            try {
                if (direct) {
                    Raw* target =
                        o_array + i_placement.start + static_cast<std::ptrdiff_t>(index) * i_placement.step[2];
                    bitmaps[index]->WritePixels(reinterpret_cast<char*>(target), columns * rows * sizeof(Raw));
                    continue;
                }
                // Allocates on a thread's first slice only, as later ones have the same size.
                // Being inside the try, a failed allocation is recorded like a failed read.
                slice.resize(columns * rows);
                bitmaps[index]->WritePixels(reinterpret_cast<char*>(slice.data()), slice.size() * sizeof(Raw));
                for (unsigned long row = 0; row < rows; ++row) {
                    i_placement.PlaceRow(slice.data() + row * columns, columns, row, index, o_array);
                }
            } catch (...) {
                failures[index] = std::current_exception();
            }
        }
    };
    // The calling thread also works, so one bitmap fewer needs a worker: a count of 8 with 3
    // bitmaps starts 2. The subtraction cannot wrap because the source's constructor refuses an
    // empty list. A count of 0 leaves everything to the caller.
    const std::size_t workers = std::min<std::size_t>(i_source.GetPreloadingBitmapCount(), bitmaps.size() - 1);
    std::vector<std::thread> threads;
    try {
        for (std::size_t worker = 0; worker < workers; ++worker) {
            threads.emplace_back(work);
        }
    } catch (const std::system_error&) {
        // Fewer workers than asked: those running share the slices.
    }
    work();
    // The workers hold references to locals of this function, so all must have finished before it
    // returns or throws.
    for (std::thread& thread : threads) {
        thread.join();
    }
    for (const std::exception_ptr& failure : failures) {
        if (failure) {
            std::rethrow_exception(failure);
        }
    }
}

// Voxel memory left for the stacking to write once, backed by huge pages where the kernel has them, so that a
// block of tens of megabytes takes a few first-touch faults instead of thousands.
template <typename Raw> VoxelBuffer<Raw> AllocateVoxels(std::size_t i_count)
{
    constexpr std::size_t HugePage = std::size_t(2) << 20;
    const std::size_t bytes = i_count * sizeof(Raw);
    // Below 16 MiB an ordinary allocation is used. A 512 x 512 x 40 volume of 2-byte voxels takes
    // 20 MiB and gets the huge page advice.
    if (bytes < 8 * HugePage) {
        return VoxelBuffer<Raw>::CreateUninitialized(i_count);
    }
    VoxelBuffer<Raw> voxels = VoxelBuffer<Raw>::CreateUninitialized(i_count, HugePage);
    // Only advice: without huge pages the block is the same, merely slower to fill.
    madvise(voxels.data(), bytes, MADV_HUGEPAGE);
    return voxels;
}

} // namespace

template <PixelFormat F>
void CopyDenseVolumeToArray(IDenseVolumeSource const& i_source, VolumeOrientation const& i_orientation,
                            PixelRawTypeT<F>* o_array, unsigned long i_array_size)
{
    using Raw = PixelRawTypeT<F>;
    // Also needed for Double: ReadVoxels would convert any format to double, but this function
    // copies only sources that already have format F.
    if (i_source.GetVoxelFormat() != F) {
        throw std::invalid_argument("i_source.GetVoxelFormat() must equal 'format'");
    }
    const SizeVoxels& size = i_source.GetSize();
    // A larger array is accepted, and its elements past the volume's voxel count stay untouched.
    if (i_array_size < size.GetNbVoxels()) {
        throw std::runtime_error("destination array too small");
    }
    const Placement placement(size, i_orientation);
    // Bypasses the voxel stream, so that the bitmaps can write into the block themselves and in
    // parallel.
    if (auto bitmaps = dynamic_cast<BitmapSourcesDenseVolumeSource const*>(&i_source)) {
        StackBitmaps<F>(*bitmaps, placement, o_array);
        return;
    }
    ValueStream<Raw> voxels = i_source.template ReadVoxels<F>();
    std::vector<Raw> row(size.GetColumns());
    for (unsigned long slice = 0; slice < size.GetSlices(); ++slice) {
        for (unsigned long r = 0; r < size.GetRows(); ++r) {
            // The stream has no notion of position beyond its order, so the loops must stay slice
            // outside, row inside; the placement alone decides where each row ends up.
            voxels.Read(row.data(), row.size());
            placement.PlaceRow(row.data(), row.size(), r, slice, o_array);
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
    // Rejected before Placement computes extent - 1, which would wrap around for an empty axis.
    if (size.GetColumns() == 0 || size.GetRows() == 0 || size.GetSlices() == 0) {
        throw std::invalid_argument("i_volume_source.GetSize() cannot be empty!");
    }
    if (i_source_voxel_size[0] == 0.0 || i_source_voxel_size[1] == 0.0 || i_source_voxel_size[2] == 0.0) {
        throw std::invalid_argument("i_source_voxel_size cannot be empty!");
    }
    const SizeVoxels blockSize = i_orientation.GetVolumeSizeInRCS(size);
    const Size<double, 3> blockVoxelSize = i_orientation.GetPhysicalVoxelSizeInRCS(i_source_voxel_size);

    // The memory starts uninitialised, which is fine only because the copy writes every voxel: the
    // orientation permutes the extents but keeps their product.
    VoxelBuffer<PixelRawTypeT<F>> voxels = AllocateVoxels<PixelRawTypeT<F>>(blockSize.GetNbVoxels());
    CopyDenseVolumeToArray<F>(i_volume_source, i_orientation, voxels.data(), voxels.size());
    return std::make_unique<ImageBlock<F>>(DenseVolume<F>(std::move(voxels), blockSize), blockVoxelSize);
}

const void* GetImageBlockBufferPointer(IRegularImageBlock const& i_block)
{
    // The lambda is instantiated for each format, since the cast needs the block's type at compile
    // time. A block that reports a format without being the matching ImageBlock yields null.
    return SwitchOnPixelFormat(i_block.GetVoxelFormat(), [&](auto i_format) -> const void* {
        constexpr PixelFormat format = decltype(i_format)::value;
        const auto* block = dynamic_cast<ImageBlock<format> const*>(&i_block);
        // The static_cast holds only as long as an ImageBlock keeps its voxels in a DenseVolume of
        // the same format.
        return block ? static_cast<DenseVolume<format> const&>(block->GetImageData()).GetData().data() : nullptr;
    });
}

// The templates are defined in this source file, so callers elsewhere can link only against the
// formats instantiated below. A new pixel format needs its own line.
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
    // Each format returns a different ImageBlock type, so the lambda names the common interface as
    // its return type.
    return SwitchOnPixelFormat(i_volume_source.GetVoxelFormat(),
                               [&](auto i_format) -> std::unique_ptr<IRegularImageBlock> {
                                   return internal::CreateImageBlock<decltype(i_format)::value>(
                                       i_volume_source, i_source_voxel_size, i_orientation);
                               });
}

} // namespace vek

/*
 * Presents a list of bitmaps as one volume after checking that they can be stacked. Construction
 * rejects empty lists, null entries and differing sizes or formats, so the streams made later can
 * rely on a uniform stack. Each stream gets a reader built from the bitmaps and the preloading
 * count in force at that moment.
 */
#include "vek/imaging/BitmapSourcesDenseVolumeSource.h"

#include "VekUtility/DelegatingInputStreamBuffer.h"
#include "vek/imaging/internal/BitmapSourcesReader.h"

#include <algorithm>
#include <stdexcept>
#include <thread>

namespace vek {
namespace {

std::vector<std::shared_ptr<IBitmapSource>> const&
CheckedBitmaps(std::vector<std::shared_ptr<IBitmapSource>> const& i_bitmaps)
{
    if (i_bitmaps.empty()) {
        throw std::invalid_argument("i_bitmaps cannot be empty");
    }
    // All pointers are checked before the first GetSize call, which would otherwise dereference a
    // null entry.
    for (const auto& bitmap : i_bitmaps) {
        if (!bitmap) {
            throw std::invalid_argument("One or more nullptrs in i_bitmaps");
        }
    }
    const SizePixels size = i_bitmaps.front()->GetSize();
    for (const auto& bitmap : i_bitmaps) {
        if (bitmap->GetSize() != size) {
            throw std::invalid_argument("All bitmaps in i_bitmaps must have the same size");
        }
    }
    return i_bitmaps;
}

SizeVoxels VolumeSize(std::vector<std::shared_ptr<IBitmapSource>> const& i_bitmaps)
{
    const SizePixels size = CheckedBitmaps(i_bitmaps).front()->GetSize();
    return SizeVoxels(size.GetWidth(), size.GetHeight(), i_bitmaps.size());
}

unsigned long HardwareThreads()
{
    // The standard allows 0 here when the number is unknown; the preloading count is then 0 as
    // well.
    return std::thread::hardware_concurrency();
}

} // namespace

// The base is initialised first, so VolumeSize validates i_bitmaps before it is moved from. The
// format is read from m_bitmaps, which must therefore stay declared ahead of m_voxel_format.
BitmapSourcesDenseVolumeSource::BitmapSourcesDenseVolumeSource(std::vector<std::shared_ptr<IBitmapSource>> i_bitmaps)
    : IDenseVolumeSource(VolumeSize(i_bitmaps)), m_bitmaps(std::move(i_bitmaps)),
      m_voxel_format(m_bitmaps.front()->GetPixelFormat()), m_preloading_bitmap_count(HardwareThreads())
{
    for (const auto& bitmap : m_bitmaps) {
        if (bitmap->GetPixelFormat() != m_voxel_format) {
            throw std::invalid_argument("multiple different PixelFormats found in i_bitmaps");
        }
    }
}

PixelFormat BitmapSourcesDenseVolumeSource::GetVoxelFormat() const
{
    return m_voxel_format;
}

VoxelStream BitmapSourcesDenseVolumeSource::GetVoxelStream_() const
{
    using Buffer = DelegatingInputStreamBuffer<internal::BitmapSourcesReader, char, std::char_traits<char>, 512>;
    internal::BitmapSourcesReader reader(m_bitmaps, m_preloading_bitmap_count);
    return VoxelStream(std::make_unique<Buffer>(std::move(reader)));
}

void BitmapSourcesDenseVolumeSource::SetPreloadingBitmapCount(unsigned long i_count)
{
    m_preloading_bitmap_count = std::min(i_count, HardwareThreads());
}

} // namespace vek

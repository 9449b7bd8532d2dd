#pragma once

#include "VekImagingExport.h"
#include "vek/bitmap/IBitmapSource.h"
#include "vek/imaging/IDenseVolumeSource.h"

#include <memory>
#include <vector>

namespace vek {

// A stack of equally sized bitmaps of one format seen as a volume: bitmap k is slice k. Its streams read
// the following bitmaps ahead on threads of their own, at most the preloading count at a time, and keep
// the bitmaps alive. Destroying a stream waits for the reads it started.
// Threads: const operations may run on any thread; SetPreloadingBitmapCount only affects streams made
// afterwards and must not race with GetVoxelStream_.
class VEKIMAGING_EXPORT BitmapSourcesDenseVolumeSource : public IDenseVolumeSource
{
public:
    explicit BitmapSourcesDenseVolumeSource(std::vector<std::shared_ptr<IBitmapSource>> i_bitmaps);

    PixelFormat GetVoxelFormat() const override;
    VoxelStream GetVoxelStream_() const override;

    std::vector<std::shared_ptr<IBitmapSource>> const& GetBitmaps() const { return m_bitmaps; }
    unsigned long GetPreloadingBitmapCount() const { return m_preloading_bitmap_count; }
    // Stores the smaller of the count and the number of hardware threads; 0 reads every bitmap on the
    // consumer's thread.
    void SetPreloadingBitmapCount(unsigned long i_count);

private:
    std::vector<std::shared_ptr<IBitmapSource>> m_bitmaps;
    PixelFormat m_voxel_format;
    unsigned long m_preloading_bitmap_count;
};

} // namespace vek

#pragma once

#include "VekImagingExport.h"
#include "VekUtility/SizeVoxels.h"
#include "vek/bitmap/PixelFormat.h"
#include "vek/imaging/ValueStream.h"
#include "vek/imaging/VoxelStream.h"
#include "vek/imaging/internal/BinaryStreamValueReader.h"

#include <stdexcept>

namespace vek {

// A block of columns x rows x slices voxels of one pixel format, read front to back as raw bytes: column
// fastest, then row, then slice, native byte order, no padding.
// Threads: const operations may run on any thread; each stream is used by one thread.
class VEKIMAGING_EXPORT IDenseVolumeSource
{
public:
    explicit IDenseVolumeSource(SizeVoxels const& i_size);
    // Leaves the source's size at 0 x 0 x 0.
    IDenseVolumeSource(IDenseVolumeSource&& io_other) noexcept;
    IDenseVolumeSource(IDenseVolumeSource const&) = default;
    virtual ~IDenseVolumeSource();

    virtual PixelFormat GetVoxelFormat() const = 0;
    // A new stream positioned at the first voxel.
    virtual VoxelStream GetVoxelStream_() const = 0;

    SizeVoxels const& GetSize() const { return m_size; }

    // Every voxel as a double, whatever the format.
    ValueStream<double> ReadVoxels() const;
    // Every voxel in its raw type; F must be the volume's format, or Double.
    template <PixelFormat F> ValueStream<PixelRawTypeT<F>> ReadVoxels() const;

private:
    SizeVoxels m_size;
};

template <PixelFormat F> ValueStream<PixelRawTypeT<F>> IDenseVolumeSource::ReadVoxels() const
{
    using Raw = PixelRawTypeT<F>;
    if (GetVoxelFormat() != F) {
        throw std::domain_error("Requested value format is not Double and does not match volume source's format");
    }
    return ValueStream<Raw>(internal::BinaryStreamValueReader<Raw, Raw>(GetVoxelStream_()), m_size.GetNbVoxels());
}

template <> VEKIMAGING_EXPORT ValueStream<double> IDenseVolumeSource::ReadVoxels<PixelFormat::Double>() const;

} // namespace vek

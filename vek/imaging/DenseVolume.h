/*
 * Keeps a volume's voxels in one contiguous buffer and serves them as a byte stream, singly or as
 * the eight corners of a cell. Column varies fastest, then row, then slice, and each accessor
 * computes its offsets from that layout. The constructor ties the buffer length to the size; index
 * checks are left to the public methods of the base class, which call the protected ones here.
 */
#pragma once

#include "VekUtility/MemoryStreamBuffer.h"
#include "vek/imaging/IDenseVolume.h"
#include "vek/imaging/VoxelBuffer.h"

#include <memory>
#include <stdexcept>
#include <utility>
#include <vector>

namespace vek {

// A dense volume that owns its voxels, stored in stream order.
// Threads: immutable; any number of threads may read it.
template <PixelFormat F> class DenseVolume : public IDenseVolume<F>
{
public:
    using typename IDenseVolume<F>::Value;
    using typename IDenseVolume<F>::Octet;

    DenseVolume(std::vector<Value> i_data, SizeVoxels const& i_size)
        : DenseVolume(VoxelBuffer<Value>(std::move(i_data)), i_size)
    {
    }

    DenseVolume(VoxelBuffer<Value> i_data, SizeVoxels const& i_size)
        : IDenseVolume<F>(i_size), m_data(std::move(i_data))
    {
        // Tests m_data, as i_data has already been moved from. The accessors index without bounds
        // checks and depend on this match.
        if (m_data.size() != i_size.GetNbVoxels()) {
            throw std::invalid_argument("i_data does not match i_size.");
        }
    }

    // Reads the volume's own memory in place: the stream must not outlive the volume.
    VoxelStream GetVoxelStream_() const override
    {
        // Only read through: the buffer never writes.
        char* bytes = const_cast<char*>(reinterpret_cast<const char*>(m_data.data()));
        return VoxelStream(std::make_unique<MemoryStreamBuffer>(bytes, m_data.size() * sizeof(Value)));
    }

    VoxelBuffer<Value> const& GetData() const { return m_data; }

protected:
    Value GetVoxel_(unsigned long i_column, unsigned long i_row, unsigned long i_slice) const override
    {
        const SizeVoxels& size = this->GetSize();
        // In a 4 x 3 x 2 volume, voxel (1, 2, 1) is at 1 + 4 * (2 + 3 * 1) = 21.
        return m_data[i_column + size.GetColumns() * (i_row + size.GetRows() * i_slice)];
    }

    Octet GetVoxelOctet_(unsigned long i_column, unsigned long i_row, unsigned long i_slice) const override
    {
        const SizeVoxels& size = this->GetSize();
        const unsigned long columns = size.GetColumns();
        const unsigned long rowStride = columns;
        const unsigned long sliceStride = columns * size.GetRows();
        // An offset of 0 on the last column, row or slice makes the neighbour the voxel itself.
        // With 4 columns, column 3 gets dx = 0, so corner[dx] repeats corner[0] instead of reading
        // the next row.
        const unsigned long dx = i_column + 1 < columns ? 1 : 0;
        const unsigned long dy = i_row + 1 < size.GetRows() ? rowStride : 0;
        const unsigned long dz = i_slice + 1 < size.GetSlices() ? sliceStride : 0;
        const Value* corner = m_data.data() + i_column + rowStride * i_row + sliceStride * i_slice;
        return Octet{corner[0],  corner[dx],      corner[dy],      corner[dx + dy],
                     corner[dz], corner[dx + dz], corner[dy + dz], corner[dx + dy + dz]};
    }

private:
    VoxelBuffer<Value> m_data;
};

} // namespace vek

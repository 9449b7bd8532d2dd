#pragma once

#include "vek/imaging/IDenseVolumeSource.h"

#include <array>
#include <stdexcept>

namespace vek {

// A dense volume with random access to single voxels and to the eight voxels of a cell.
template <PixelFormat F> class IDenseVolume : public IDenseVolumeSource
{
public:
    using Value = PixelRawTypeT<F>;
    using Octet = std::array<Value, 8>;

    using IDenseVolumeSource::IDenseVolumeSource;

    PixelFormat GetVoxelFormat() const override { return F; }

    Value GetVoxel(unsigned long i_column, unsigned long i_row, unsigned long i_slice) const
    {
        CheckIndices_(i_column, i_row, i_slice);
        return GetVoxel_(i_column, i_row, i_slice);
    }

    // The voxels at the cell's corners in cube vertex order (column fastest, then row, then slice). On the
    // far faces the missing neighbours repeat the last voxel along that axis.
    Octet GetVoxelOctet(unsigned long i_column, unsigned long i_row, unsigned long i_slice) const
    {
        CheckIndices_(i_column, i_row, i_slice);
        return GetVoxelOctet_(i_column, i_row, i_slice);
    }

protected:
    virtual Value GetVoxel_(unsigned long i_column, unsigned long i_row, unsigned long i_slice) const = 0;
    virtual Octet GetVoxelOctet_(unsigned long i_column, unsigned long i_row, unsigned long i_slice) const = 0;

private:
    void CheckIndices_(unsigned long i_column, unsigned long i_row, unsigned long i_slice) const
    {
        if (i_column >= GetSize().GetColumns()) {
            throw std::out_of_range("i_column is equal or larger than than the volume's number of columns.");
        }
        if (i_row >= GetSize().GetRows()) {
            throw std::out_of_range("i_row is equal or larger than volume's number of rows.");
        }
        if (i_slice >= GetSize().GetSlices()) {
            throw std::out_of_range("i_slice is equal or larger than volume's number of slices.");
        }
    }
};

} // namespace vek

/*
 * Checks the stream and the row stride before the subclass writes any voxel; the overload without
 * a stride passes the column count, so its rows follow each other unpadded.
 */
#include "vek/gfx/IVolumeSource.h"

#include <ostream>
#include <stdexcept>

namespace vek {

void IVolumeSource::WriteVoxels(std::ostream& o_stream) const
{
    WriteVoxels(o_stream, GetSize().GetColumns());
}

void IVolumeSource::WriteVoxels(std::ostream& o_stream, std::size_t i_row_stride) const
{
    if (!o_stream.good())
        throw std::invalid_argument("o_stream.good() should be true");
    if (i_row_stride < GetSize().GetColumns())
        throw std::invalid_argument("i_row_stride smaller than row length in memory");
    WriteVoxels_(o_stream, i_row_stride);
}

} // namespace vek

#pragma once

#include "VekGfxExport.h"

#include <VekUtility/SizeVoxels.h>

#include <cstddef>
#include <iosfwd>

namespace vek {

// A volume of one byte per voxel, written row after row and slice after slice.
class VEKGFX_EXPORT IVolumeSource
{
public:
    virtual ~IVolumeSource() = default;
    virtual SizeVoxels GetSize() const = 0;

    void WriteVoxels(std::ostream& o_stream) const;
    // Each row takes i_row_stride bytes of the stream, the bytes past the row's width being padding.
    void WriteVoxels(std::ostream& o_stream, std::size_t i_row_stride) const;

protected:
    virtual void WriteVoxels_(std::ostream& o_stream, std::size_t i_row_stride) const = 0;
};

} // namespace vek

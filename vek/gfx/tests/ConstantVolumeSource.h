/*
 * Streams the same byte for a whole volume, row by row, with each row as long as the stride that
 * is asked for.
 */
#pragma once

#include "vek/gfx/IVolumeSource.h"

#include <VekUtility/SizeVoxels.h>

#include <ostream>
#include <vector>

namespace VekGfxTests {

// A volume of one grey value.
class ConstantVolumeSource : public vek::IVolumeSource
{
public:
    ConstantVolumeSource(vek::SizeVoxels i_size, unsigned char i_value) : m_size(i_size), m_value(i_value) {}
    vek::SizeVoxels GetSize() const override { return m_size; }

protected:
    void WriteVoxels_(std::ostream& o_stream, std::size_t i_row_stride) const override
    {
        // Padding gets the value too. With 3 rows, 2 slices and a stride of 8, six writes give 48
        // bytes.
        std::vector<char> const row(i_row_stride, static_cast<char>(m_value));
        for (unsigned long i = 0; i < m_size.GetRows() * m_size.GetSlices(); ++i)
            o_stream.write(row.data(), static_cast<std::streamsize>(row.size()));
    }

private:
    vek::SizeVoxels m_size;
    unsigned char m_value;
};

} // namespace VekGfxTests

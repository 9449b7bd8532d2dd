/*
 * Produces a volume of one byte per voxel from a function of the column index. One row is built
 * once and written again for each row of each slice.
 */
#pragma once

#include "vek/gfx/IVolumeSource.h"

#include <VekUtility/SizeVoxels.h>

#include <functional>
#include <ostream>
#include <vector>

namespace VekGfxTests {

// A volume whose voxel value depends on its column only.
class ColumnVolumeSource : public vek::IVolumeSource
{
public:
    ColumnVolumeSource(vek::SizeVoxels i_size, std::function<unsigned char(unsigned long)> i_value)
        : m_size(i_size), m_value(std::move(i_value))
    {
    }
    vek::SizeVoxels GetSize() const override { return m_size; }

protected:
    void WriteVoxels_(std::ostream& o_stream, std::size_t i_row_stride) const override
    {
        // Bytes past the last column stay 0 as padding: 3 columns with a stride of 4 give a, b, c,
        // 0. The stride must not be smaller than the column count.
        std::vector<char> row(i_row_stride, 0);
        for (unsigned long column = 0; column < m_size.GetColumns(); ++column)
            row[column] = static_cast<char>(m_value(column));
        for (unsigned long i = 0; i < m_size.GetRows() * m_size.GetSlices(); ++i)
            o_stream.write(row.data(), static_cast<std::streamsize>(row.size()));
    }

private:
    vek::SizeVoxels m_size;
    std::function<unsigned char(unsigned long)> m_value;
};

} // namespace VekGfxTests

/*
 * Holds the three extents of a volume and compares two of them count by count. The named getters
 * and operator[] work on the same array, which starts as zeros, and the index operators check
 * their argument at run time.
 */
#pragma once

#include <cstddef>
#include <stdexcept>

namespace vek {

// Columns, rows and slices of a volume; component 0, 1, 2 in that order.
class SizeVoxels
{
public:
    SizeVoxels() = default;
    SizeVoxels(unsigned long i_columns, unsigned long i_rows, unsigned long i_slices)
        : m_counts{i_columns, i_rows, i_slices}
    {
    }

    unsigned long GetColumns() const { return m_counts[0]; }
    unsigned long GetRows() const { return m_counts[1]; }
    unsigned long GetSlices() const { return m_counts[2]; }
    // One zero count makes the product zero. The product has to fit unsigned long, since unsigned
    // arithmetic wraps silently.
    unsigned long GetNbVoxels() const { return m_counts[0] * m_counts[1] * m_counts[2]; }

    unsigned long operator[](std::size_t i_index) const { return m_counts[CheckedIndex(i_index)]; }
    unsigned long& operator[](std::size_t i_index) { return m_counts[CheckedIndex(i_index)]; }

    // True when no count is larger than the other's.
    bool FitsWithin(SizeVoxels const& i_other) const
    {
        return m_counts[0] <= i_other.m_counts[0] && m_counts[1] <= i_other.m_counts[1] &&
               m_counts[2] <= i_other.m_counts[2];
    }

    bool operator==(SizeVoxels const& i_other) const
    {
        // Zero counts get no special treatment: {0, 4, 4} and {0, 2, 2} differ although neither
        // holds a voxel.
        return m_counts[0] == i_other.m_counts[0] && m_counts[1] == i_other.m_counts[1] &&
               m_counts[2] == i_other.m_counts[2];
    }
    bool operator!=(SizeVoxels const& i_other) const { return !(*this == i_other); }

private:
    static std::size_t CheckedIndex(std::size_t i_index)
    {
        // The index is unsigned, so a negative argument arrives as a huge value and is refused
        // here too.
        if (i_index > 2)
            throw std::out_of_range("i_index must be smaller than TDim.");
        return i_index;
    }

    unsigned long m_counts[3] = {0, 0, 0};
};

} // namespace vek

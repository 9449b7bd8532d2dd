/*
 * Converts a distance along a polyline into a segment number and a fraction within that segment.
 * The constructor sums the segment lengths once into a table, and ToIndex then finds the segment
 * by binary search. No reference to the polyline is kept, so later changes to it are not followed.
 */
#pragma once

#include "vek/math3d/Polyline.h"
#include "vek/math3d/PolylineIndex.h"
#include "vek/math3d/Range.h"

#include <algorithm>
#include <cstddef>
#include <vector>

namespace vek {

// Maps arc lengths along a polyline to polyline indices through the cumulative segment lengths.
template <typename T, std::size_t N> class CurveLengthParameterization
{
public:
    explicit CurveLengthParameterization(const Polyline<T, N>& i_polyline)
        : m_length_range(T(0), i_polyline.GetLength()), m_index_range(i_polyline.GetIndexRange()),
          m_cumulative_lengths(ComputeCumulativeLengths_(i_polyline))
    {
    }

    const Range<T>& GetLengthRange() const { return m_length_range; }
    const Range<PolylineIndex>& GetIndexRange() const { return m_index_range; }
    const std::vector<T>& GetCumulativeLengths() const { return m_cumulative_lengths; }

    // The index at an arc length, clamped into the curve. Zero-length segments are never chosen.
    PolylineIndex ToIndex(T i_length) const
    {
        const T length = m_length_range.Clamp(i_length);
        // Finds the first entry not below the length, so the entry before it is strictly smaller
        // and the division below cannot be by zero.
        const auto found = std::lower_bound(m_cumulative_lengths.begin(), m_cumulative_lengths.end(), length);
        if (found == m_cumulative_lengths.begin()) {
            return m_index_range.GetLower();
        }
        // Reached if the clamped length exceeds the last running sum, since the range's end comes
        // from GetLength() and not from this table.
        if (found == m_cumulative_lengths.end()) {
            return m_index_range.GetUpper();
        }
        const std::size_t entry = static_cast<std::size_t>(found - m_cumulative_lengths.begin());
        const T upper = m_cumulative_lengths[entry];
        const T lower = m_cumulative_lengths[entry - 1];
        // With entries 0, 2, 2, 5, length 3.5 gives segment 2 and 1 - 1.5 / 3 = 0.5. Length 2
        // gives segment 0 with fraction 1, not the start of a later segment.
        return PolylineIndex(entry - 1, 1.0 - static_cast<double>((upper - length) / (upper - lower)));
    }

private:
    static std::vector<T> ComputeCumulativeLengths_(const Polyline<T, N>& i_polyline)
    {
        std::vector<T> lengths;
        lengths.reserve(static_cast<std::size_t>(i_polyline.GetSegments().size()) + 1);
        // The leading zero makes entry i the length before segment i and keeps the table non-empty
        // even without segments.
        lengths.push_back(T(0));
        for (const Segment<T, N>& segment : i_polyline.GetSegments()) {
            lengths.push_back(lengths.back() + segment.GetLength());
        }
        return lengths;
    }

    Range<T> m_length_range;
    Range<PolylineIndex> m_index_range;
    // One entry more than there are segments, in non-decreasing order as the binary search
    // requires.
    std::vector<T> m_cumulative_lengths;
};

} // namespace vek

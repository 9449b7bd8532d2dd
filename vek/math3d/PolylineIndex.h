/*
 * Names a place on a polyline by value, without reference to the polyline itself. Construction
 * checks the fraction but not the segment number, which the caller must keep within its polyline.
 * The other comparisons are built from operator< and operator==, so a change to the ordering
 * belongs in those two.
 */
#pragma once

#include <cstdint>
#include <stdexcept>

namespace vek {

// A position on a polyline: a segment number and the fraction along that segment. Ordered by segment,
// then by position.
class PolylineIndex
{
public:
    PolylineIndex() = default;

    PolylineIndex(std::uint64_t i_segment, double i_position_inside_segment)
        : m_segment(i_segment), m_position(i_position_inside_segment)
    {
        if (i_position_inside_segment < 0.0 || i_position_inside_segment > 1.0) {
            throw std::invalid_argument("Error: i_position_inside_segment should lie in [0, 1].");
        }
    }

    std::uint64_t GetSegment() const { return m_segment; }
    double GetPosition() const { return m_position; }

    bool operator<(const PolylineIndex& i_other) const
    {
        // The end of one segment sorts before the start of the next, although both name the same
        // point: (0, 1.0) < (1, 0.0).
        return m_segment < i_other.m_segment || (m_segment == i_other.m_segment && m_position < i_other.m_position);
    }
    bool operator>(const PolylineIndex& i_other) const { return i_other < *this; }
    bool operator<=(const PolylineIndex& i_other) const { return !(i_other < *this); }
    bool operator>=(const PolylineIndex& i_other) const { return !(*this < i_other); }
    bool operator==(const PolylineIndex& i_other) const
    {
        return m_segment == i_other.m_segment && m_position == i_other.m_position;
    }
    bool operator!=(const PolylineIndex& i_other) const { return !(*this == i_other); }

private:
    std::uint64_t m_segment = 0;
    double m_position = 0.0;
};

} // namespace vek

#pragma once

#include <stdexcept>

namespace vek {

// A closed interval; empty when lower > upper, so NaN bounds never make it empty. Only operator< of T is
// used, which lets polyline indices form ranges too.
template <typename T> class Range
{
public:
    Range(const T& i_lower, const T& i_upper) : m_lower(i_lower), m_upper(i_upper) {}

    const T& GetLower() const { return m_lower; }
    const T& GetUpper() const { return m_upper; }
    bool IsEmpty() const { return m_upper < m_lower; }

    // A value that compares with neither bound (NaN) comes back unchanged.
    T Clamp(const T& i_value) const
    {
        if (IsEmpty()) {
            throw std::logic_error("Cannot clamp a value to an empty range.");
        }
        if (i_value < m_lower) {
            return m_lower;
        }
        if (m_upper < i_value) {
            return m_upper;
        }
        return i_value;
    }

    bool operator==(const Range& i_other) const { return m_lower == i_other.m_lower && m_upper == i_other.m_upper; }
    bool operator!=(const Range& i_other) const { return !(*this == i_other); }

private:
    T m_lower;
    T m_upper;
};

} // namespace vek

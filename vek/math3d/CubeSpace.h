/*
 * Represents a set of coordinate axes as a bit mask and converts it to the typed orientation and
 * plane ids. The number of set bits decides which conversions are allowed, and a mismatch throws.
 */
#pragma once

#include "vek/math3d/CubeElementIds.h"

#include <cstdint>
#include <stdexcept>

namespace vek {

// A set of axes, bit k standing for axis k.
class CubeSpace
{
public:
    // Higher bits are dropped, so the stored set stays within 0 to 7 and equality compares axes
    // only.
    explicit CubeSpace(std::uint32_t i_axes) : m_axes(i_axes & 7u) {}

    std::uint32_t GetValue() const { return m_axes; }
    std::uint32_t GetDimensionality() const { return CubeTopology::CountBits(m_axes); }

    CubeSpaceIds::Orientation GetAsOrientation() const
    {
        if (GetDimensionality() != 1) {
            throw std::invalid_argument("[CubeSpace] Cannot return space as orientation.");
        }
        return CubeSpaceIds::Orientation(m_axes);
    }

    CubeSpaceIds::Plane GetAsPlane() const
    {
        if (GetDimensionality() != 2) {
            throw std::invalid_argument("[CubeSpace] Cannot return space as plane.");
        }
        return CubeSpaceIds::Plane(m_axes);
    }

    // The number of the one axis of an orientation (1 -> 0, 2 -> 1, 4 -> 2).
    unsigned GetCoordinateIndex() const
    {
        // The test must come before the subtraction: an empty set would wrap round and count 32
        // bits.
        if (GetDimensionality() != 1) {
            throw std::invalid_argument("[CubeSpace] cannot retrieve coordinate index if dimensionality != 1.");
        }
        // Subtracting one sets the bits below the axis, and their count is its number: 4 - 1 = 3
        // has two bits, so z is axis 2.
        return CubeTopology::CountBits(m_axes - 1);
    }

    bool operator==(const CubeSpace& i_other) const { return m_axes == i_other.m_axes; }
    bool operator!=(const CubeSpace& i_other) const { return m_axes != i_other.m_axes; }

private:
    std::uint32_t m_axes;
};

} // namespace vek

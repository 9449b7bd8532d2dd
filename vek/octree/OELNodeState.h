#pragma once

#include "vek/math3d/CanonicalCubeElement.h"

#include <cstdint>
#include <stdexcept>

namespace vek {
namespace octree {

// One flag for each canonical element of an octree node (its low-corner vertex, the three edges and three
// faces through that corner, and the cell), addressed by the element's index; all clear at first.
class OELNodeState
{
public:
    OELNodeState() = default;

    void Set(CanonicalCubeElement i_element)
    {
        const std::uint32_t index = i_element.GetIndex();
        if (index >= 8) {
            throw std::out_of_range("bitset set argument out of range");
        }
        m_flags = static_cast<std::uint8_t>(m_flags | (1u << index));
    }

    void SetAll() { m_flags = 0xFF; }

    // i_element's index is 0 to 7.
    bool Get(CanonicalCubeElement i_element) const
    {
        const std::uint32_t index = i_element.GetIndex();
        return index < 8 && ((m_flags >> index) & 1u) != 0;
    }

    bool operator==(const OELNodeState& i_other) const { return m_flags == i_other.m_flags; }
    bool operator!=(const OELNodeState& i_other) const { return m_flags != i_other.m_flags; }

private:
    std::uint8_t m_flags = 0;
};

} // namespace octree
} // namespace vek

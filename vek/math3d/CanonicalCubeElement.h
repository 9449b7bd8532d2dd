/*
 * Holds a three-bit set of spanning axes and converts it to and from the typed canonical ids. The
 * constructors store the id's number as the index, and the count of its set bits is the
 * dimensionality. The typed getters test that count before they cast back, so asking for the wrong
 * kind throws.
 */
#pragma once

#include "vek/math3d/CubeElementIds.h"

#include <cstdint>
#include <stdexcept>

namespace vek {

// An element's kind and direction without its position: its spanning axes, 0 to 7.
class CanonicalCubeElement
{
public:
    // The number is stored unchecked, so the caller has to keep it within 0 to 7.
    explicit CanonicalCubeElement(std::uint32_t i_index) : m_index(i_index) {}
    CanonicalCubeElement(CanonicalCubeElementIds::CanonicalVertex i_vertex) : m_index(i_vertex) {}
    CanonicalCubeElement(CanonicalCubeElementIds::CanonicalEdge i_edge) : m_index(i_edge) {}
    CanonicalCubeElement(CanonicalCubeElementIds::CanonicalFace i_face) : m_index(i_face) {}
    CanonicalCubeElement(CanonicalCubeElementIds::CanonicalCube i_cube) : m_index(i_cube) {}

    std::uint32_t GetIndex() const { return m_index; }
    std::uint32_t GetDimensionality() const { return CubeTopology::CountBits(m_index); }

    CanonicalCubeElementIds::CanonicalEdge GetAsEdge() const
    {
        if (GetDimensionality() != 1) {
            throw std::invalid_argument("[CanonicalCubeElement] Cannot return element as edge");
        }
        return CanonicalCubeElementIds::CanonicalEdge(m_index);
    }

    CanonicalCubeElementIds::CanonicalFace GetAsFace() const
    {
        // Exactly two axes must be set: 5 (x and z) passes as the face normal to y, while 1 and 7
        // throw.
        if (GetDimensionality() != 2) {
            throw std::invalid_argument("[CanonicalCubeElement] Cannot return element as face");
        }
        return CanonicalCubeElementIds::CanonicalFace(m_index);
    }

    bool operator==(const CanonicalCubeElement& i_other) const { return m_index == i_other.m_index; }
    bool operator!=(const CanonicalCubeElement& i_other) const { return m_index != i_other.m_index; }

private:
    std::uint32_t m_index;
};

} // namespace vek

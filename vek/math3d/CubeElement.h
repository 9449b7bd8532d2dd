/*
 * Wraps element ids of the unit cube and the unit square so that elements of different kinds can
 * share one type. The questions about an element are answered from the bits of its id: the low
 * bits give the side it lies on, the bits above them the axes it spans. For the cube, id 10
 * (binary 001010) is the edge along x at y = 1, z = 0, with position codes 1, 2, 0.
 */
#pragma once

#include "vek/math3d/CanonicalCubeElement.h"
#include "vek/math3d/CubeElementIds.h"
#include "vek/math3d/CubeSpace.h"

#include <cstdint>
#include <stdexcept>

namespace vek {

// Only the specialisations are defined, so another N fails to compile once an object is needed.
template <unsigned N> class CubeElement;

// An element id of any dimensionality: vertex, edge, face or the cube itself.
template <> class CubeElement<3>
{
public:
    // Nothing is checked here. An axis must not have both its high and its spanning bit set, or
    // its position code becomes 3.
    explicit CubeElement(std::uint32_t i_id) : m_id(i_id) {}
    CubeElement(CubeElementIds::Vertex i_vertex) : m_id(i_vertex) {}
    CubeElement(CubeElementIds::Edge i_edge) : m_id(i_edge) {}
    CubeElement(CubeElementIds::Face i_face) : m_id(i_face) {}
    CubeElement(CubeElementIds::Cube i_cube) : m_id(i_cube) {}

    std::uint32_t GetValue() const { return m_id; }
    std::uint32_t GetDimensionality() const { return CubeTopology::GetDimensionality(m_id); }
    CubeSpace GetSpace() const { return CubeSpace(CubeTopology::GetSpanningAxes(m_id)); }
    // The shift drops the three high bits, so id 10 becomes canonical 1. It does not mask, unlike
    // GetSpace, and so relies on ids below 64.
    CanonicalCubeElement GetCanonical() const { return CanonicalCubeElement(m_id >> 3); }
    int GetPositionCode(unsigned i_axis) const { return CubeTopology::GetPositionCode(m_id, i_axis); }

    CubeElementIds::Edge GetAsEdge() const
    {
        if (GetDimensionality() != 1) {
            throw std::invalid_argument("[CubeElement] Cannot return element as edge");
        }
        return CubeElementIds::Edge(m_id);
    }

    bool operator==(const CubeElement& i_other) const { return m_id == i_other.m_id; }
    bool operator!=(const CubeElement& i_other) const { return m_id != i_other.m_id; }
    // Orders by number, which groups by spanning axes and not by dimensionality: faces spanning x
    // and y (from 24) come before edges along z (from 32).
    bool operator<(const CubeElement& i_other) const { return m_id < i_other.m_id; }

private:
    std::uint32_t m_id;
};

// An element id of a unit square: vertex, edge or the square itself.
template <> class CubeElement<2>
{
public:
    explicit CubeElement(std::uint32_t i_id) : m_id(i_id) {}
    CubeElement(CubeElementIds2D::Vertex i_vertex) : m_id(i_vertex) {}
    CubeElement(CubeElementIds2D::Edge i_edge) : m_id(i_edge) {}
    CubeElement(CubeElementIds2D::Face i_face) : m_id(i_face) {}

    std::uint32_t GetValue() const { return m_id; }
    // The spanning bits start at bit 2 here, not bit 3 as in the cube, so the two kinds of id are
    // not interchangeable.
    std::uint32_t GetDimensionality() const { return CubeTopology::CountBits((m_id >> 2) & 3u); }
    bool IsHigh(unsigned i_axis) const { return ((m_id >> i_axis) & 1u) != 0; }
    bool Spans(unsigned i_axis) const { return ((m_id >> (2 + i_axis)) & 1u) != 0; }
    // 0 on the low side, 1 spanning, 2 on the high side.
    int GetPositionCode(unsigned i_axis) const { return (IsHigh(i_axis) ? 2 : 0) + (Spans(i_axis) ? 1 : 0); }

    bool operator==(const CubeElement& i_other) const { return m_id == i_other.m_id; }
    bool operator!=(const CubeElement& i_other) const { return m_id != i_other.m_id; }

private:
    std::uint32_t m_id;
};

} // namespace vek

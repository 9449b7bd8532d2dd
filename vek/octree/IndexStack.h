#pragma once

#include "vek/math3d/CubeElement.h"
#include "vek/math3d/CubeElementIds.h"
#include "vek/math3d/CubeSpace.h"
#include "vek/math3d/Point.h"
#include "vek/math3d/Rect.h"

#include <cstdint>

namespace vek {
namespace octree {

// The address of an octree cell of the unit cube: its integer coordinates at its level, one bit per level,
// so that the bits read from level - 1 down to 0 are the path from the root. At level L the cell (x, y, z)
// covers [x / 2^L, (x + 1) / 2^L] on x and likewise on y and z. Levels stay at 31 or below.
class IndexStack
{
public:
    IndexStack() = default;

    // The root's child at corner i_vertex.
    explicit IndexStack(CubeElementIds::Vertex i_vertex)
        : m_x(i_vertex & 1u), m_y((i_vertex >> 1) & 1u), m_z((i_vertex >> 2) & 1u), m_level(1)
    {
    }

    // The cell of the level that holds the point; points outside the unit cube land in border cells.
    IndexStack(const Point<double, 3>& i_point, std::uint64_t i_level)
        : m_x(CellCoordinate(i_point[0], i_level)), m_y(CellCoordinate(i_point[1], i_level)),
          m_z(CellCoordinate(i_point[2], i_level)), m_level(i_level)
    {
    }

    // The smallest cell that holds the whole box: the common prefix of its corners' paths.
    explicit IndexStack(const Rect<double, 3>& i_box)
    {
        std::uint32_t low[3];
        std::uint32_t high[3];
        std::uint32_t differing = 0;
        for (int axis = 0; axis < 3; ++axis) {
            low[axis] = FixedPoint31(i_box.GetOrigin()[axis]);
            high[axis] = FixedPoint31(i_box.GetOrigin()[axis] + i_box.GetExtent()[axis]);
            differing |= low[axis] ^ high[axis];
        }
        const std::uint32_t trailingLevels = BitLength(differing);
        m_x = low[0] >> trailingLevels;
        m_y = low[1] >> trailingLevels;
        m_z = low[2] >> trailingLevels;
        m_level = 31 - trailingLevels;
    }

    std::uint64_t GetLevel() const { return m_level; }
    std::uint32_t GetX() const { return m_x; }
    std::uint32_t GetY() const { return m_y; }
    std::uint32_t GetZ() const { return m_z; }

    // The child octant at the coarsest level; meaningful from level 1.
    CubeElementIds::Vertex GetIndexTop() const
    {
        return m_level == 0 ? CubeElementIds::Vertex(0) : Octant(m_level - 1);
    }
    // The child octant at the finest level.
    CubeElementIds::Vertex GetIndexBottom() const { return Octant(0); }

    // Descends by i_other's path.
    void PushBottom(const IndexStack& i_other)
    {
        const auto shift = static_cast<std::uint32_t>(i_other.m_level);
        m_x = (m_x << shift) | i_other.m_x;
        m_y = (m_y << shift) | i_other.m_y;
        m_z = (m_z << shift) | i_other.m_z;
        m_level += i_other.m_level;
    }

    // Puts i_other's path above this one.
    void PushTop(const IndexStack& i_other)
    {
        const auto shift = static_cast<std::uint32_t>(m_level);
        m_x |= i_other.m_x << shift;
        m_y |= i_other.m_y << shift;
        m_z |= i_other.m_z << shift;
        m_level += i_other.m_level;
    }

    // Goes i_levels up.
    void PopBottom(std::uint64_t i_levels)
    {
        const auto shift = static_cast<std::uint32_t>(i_levels);
        m_x >>= shift;
        m_y >>= shift;
        m_z >>= shift;
        m_level -= i_levels;
    }

    // Drops the i_levels coarsest levels: the address relative to the ancestor i_levels below the root.
    void PopTop(std::uint64_t i_levels)
    {
        m_level -= i_levels;
        const std::uint32_t mask = LowBits(m_level);
        m_x &= mask;
        m_y &= mask;
        m_z &= mask;
    }

    // For two addresses of one level: how many levels up their common ancestor lies.
    std::uint32_t GetNumberOfDifferentBottomLevels(const IndexStack& i_other) const
    {
        return BitLength((m_x ^ i_other.m_x) | (m_y ^ i_other.m_y) | (m_z ^ i_other.m_z));
    }

    // One cell along the axis; false, and nothing changed, at the border of the grid.
    bool Increment(CubeSpaceIds::Orientation i_orientation)
    {
        std::uint32_t& coordinate = Coordinate(CubeSpace(i_orientation).GetCoordinateIndex());
        if (coordinate == LowBits(m_level)) {
            return false;
        }
        ++coordinate;
        return true;
    }

    // Moves to the neighbour that has only i_element in common with this cell. An axis that would leave the
    // grid keeps its coordinate while the others still move, and the result is false.
    bool Step(CubeElement<3> i_element)
    {
        const std::uint32_t last = LowBits(m_level);
        bool inside = true;
        for (unsigned axis = 0; axis < 3; ++axis) {
            std::uint32_t& coordinate = Coordinate(axis);
            switch (i_element.GetPositionCode(axis)) {
            case 0:
                if (coordinate > 0) {
                    --coordinate;
                } else {
                    inside = false;
                }
                break;
            case 2:
                if (coordinate < last) {
                    ++coordinate;
                } else {
                    inside = false;
                }
                break;
            default:
                break;
            }
        }
        return inside;
    }

    // Whether the cell lies in the range of cells of this level that the box touches.
    bool OverlapsWith(const Rect<double, 3>& i_box) const
    {
        for (unsigned axis = 0; axis < 3; ++axis) {
            const double low = i_box.GetOrigin()[axis];
            const std::uint32_t first = CellCoordinate(low, m_level);
            const std::uint32_t last = CellCoordinate(low + i_box.GetExtent()[axis], m_level);
            const std::uint32_t coordinate = Coordinate(axis);
            if (coordinate < first || coordinate > last) {
                return false;
            }
        }
        return true;
    }

    bool operator==(const IndexStack& i_other) const
    {
        return m_level == i_other.m_level && m_x == i_other.m_x && m_y == i_other.m_y && m_z == i_other.m_z;
    }
    bool operator!=(const IndexStack& i_other) const { return !(*this == i_other); }

private:
    static std::uint32_t LowBits(std::uint64_t i_count)
    {
        return i_count >= 32 ? ~std::uint32_t(0) : (std::uint32_t(1) << i_count) - 1;
    }

    static std::uint32_t BitLength(std::uint32_t i_value)
    {
        std::uint32_t length = 0;
        for (; i_value != 0; i_value >>= 1) {
            ++length;
        }
        return length;
    }

    // Below 0 (or NaN) the first cell, from 1 the last one, otherwise the truncated product.
    static std::uint32_t CellCoordinate(double i_value, std::uint64_t i_level)
    {
        const std::uint32_t cells = std::uint32_t(1) << i_level;
        if (!(i_value >= 0.0)) {
            return 0;
        }
        if (i_value >= 1.0) {
            return cells - 1;
        }
        return static_cast<std::uint32_t>(i_value * cells);
    }

    static std::uint32_t FixedPoint31(double i_value)
    {
        if (!(i_value >= 0.0)) {
            return 0;
        }
        if (i_value >= 1.0) {
            return 0x7FFFFFFFu;
        }
        return static_cast<std::uint32_t>(i_value * 2147483648.0);
    }

    CubeElementIds::Vertex Octant(std::uint64_t i_level) const
    {
        const auto shift = static_cast<std::uint32_t>(i_level);
        return CubeElementIds::Vertex(((m_x >> shift) & 1u) | (((m_y >> shift) & 1u) << 1) |
                                      (((m_z >> shift) & 1u) << 2));
    }

    std::uint32_t& Coordinate(unsigned i_axis) { return i_axis == 0 ? m_x : (i_axis == 1 ? m_y : m_z); }
    std::uint32_t Coordinate(unsigned i_axis) const { return i_axis == 0 ? m_x : (i_axis == 1 ? m_y : m_z); }

    std::uint32_t m_x = 0;
    std::uint32_t m_y = 0;
    std::uint32_t m_z = 0;
    std::uint64_t m_level = 0;
};

} // namespace octree
} // namespace vek

#pragma once

// The point entry's mesh points by value, merged as the vertex filter merges them (equal by ==: +0 and -0
// alike, a NaN coordinate never), in an open-addressing table of mesh indices with a hash that mixes the
// coordinates: no allocation per point. Sized from the grid; most vertices never reach it, since lattice edges
// remember theirs (CellMeshBuilder.h). Serves BM_SafetyZone and BM_VertexFilter (bench/VekIsosurfacing).
// Used only by Isosurfacing.cpp.

#include "vek/math3d/Point.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <unordered_map>
#include <unordered_set>
#include <utility>
#include <vector>

namespace vek {
namespace Isosurfacing {
namespace detail {

// The mesh's points by value, as the vertex filter merges them (equal by ==: +0 and -0 alike, a NaN coordinate never),
// in an open-addressing table of mesh indices: no allocation per point, and a hash that mixes the coordinates.
class MeshPointTable
{
public:
    // Sized for about i_expected points, so that a walk seldom grows it.
    MeshPointTable(std::vector<Point<float, 3>>& io_points, std::size_t i_expected)
        : m_points(io_points), m_slots(SlotsFor(i_expected), empty)
    {
    }

    const std::vector<Point<float, 3>>& GetPoints() const { return m_points; }

    // Adds a point without listing it: for a point that no later Insert can equal.
    std::uint32_t AddUnlisted(const Point<float, 3>& i_point) { return Add(i_point); }

    std::uint32_t Insert(const Point<float, 3>& i_point)
    {
        if (std::isnan(i_point[0]) || std::isnan(i_point[1]) || std::isnan(i_point[2])) {
            return Add(i_point);
        }
        const std::size_t mask = m_slots.size() - 1;
        for (std::size_t slot = Hash(i_point) & mask;; slot = (slot + 1) & mask) {
            const std::uint32_t index = m_slots[slot];
            if (index == empty) {
                const std::uint32_t added = Add(i_point);
                m_slots[slot] = added;
                if (++m_count * 2 > m_slots.size()) {
                    Grow();
                }
                return added;
            }
            if (m_points[index] == i_point) {
                return index;
            }
        }
    }

private:
    static constexpr std::uint32_t empty = std::numeric_limits<std::uint32_t>::max();

    // As FaceVertexMesh::AddPoint.
    std::uint32_t Add(const Point<float, 3>& i_point)
    {
        if (m_points.size() > std::numeric_limits<std::uint32_t>::max()) {
            throw std::length_error("A FaceVertexMesh holds at most 2^32 points");
        }
        m_points.push_back(i_point);
        return static_cast<std::uint32_t>(m_points.size() - 1);
    }

    static std::size_t SlotsFor(std::size_t i_expected)
    {
        std::size_t slots = 1024;
        while (slots < 2 * i_expected && slots < (std::size_t(1) << 24)) {
            slots *= 2;
        }
        return slots;
    }

    static std::size_t Hash(const Point<float, 3>& i_point)
    {
        std::uint64_t bits[3];
        for (std::size_t axis = 0; axis < 3; ++axis) {
            // Both zeros hash alike, as they merge.
            const float coordinate = i_point[axis] == 0.0f ? 0.0f : i_point[axis];
            std::uint32_t pattern;
            std::memcpy(&pattern, &coordinate, sizeof(pattern));
            bits[axis] = pattern;
        }
        std::uint64_t hash = (bits[0] | (bits[1] << 32)) * 0x9E3779B97F4A7C15ull;
        hash ^= (bits[2] + (hash >> 29)) * 0xC2B2AE3D27D4EB4Full;
        return static_cast<std::size_t>(hash ^ (hash >> 32));
    }

    void Grow()
    {
        std::vector<std::uint32_t> slots(m_slots.size() * 2, empty);
        const std::size_t mask = slots.size() - 1;
        for (const std::uint32_t index : m_slots) {
            if (index == empty) {
                continue;
            }
            std::size_t slot = Hash(m_points[index]) & mask;
            while (slots[slot] != empty) {
                slot = (slot + 1) & mask;
            }
            slots[slot] = index;
        }
        m_slots.swap(slots);
    }

    std::vector<Point<float, 3>>& m_points;
    std::vector<std::uint32_t> m_slots;
    std::size_t m_count = 0;
};

} // namespace detail
} // namespace Isosurfacing
} // namespace vek

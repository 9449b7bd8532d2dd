#pragma once

// The lattice of one single-shell marching-cubes walk: grid steps and lattice points, the field's samples at a
// cell's corners, and the tables that hold each lattice point's value once however many cells share it, with the
// vertices last placed on its three lattice edges. Tuned for BM_SafetyZone (bench/VekIsosurfacing): grids of up to
// 2^21 lattice points keep flat tables, a byte per flag, written only where the walk evaluates; larger grids use
// hash tables. Used only by Isosurfacing.cpp.

#include "vek/functions3d/IFunction3D.h"
#include "vek/isosurfacing/Isosurfacing.h"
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

struct GridIndex
{
    std::int32_t x;
    std::int32_t y;
    std::int32_t z;

    bool operator==(const GridIndex& i_other) const { return x == i_other.x && y == i_other.y && z == i_other.z; }
};

struct GridIndexHash
{
    std::size_t operator()(const GridIndex& i_index) const
    {
        const std::uint64_t mask = 0x1FFFFF;
        return static_cast<std::size_t>((std::uint64_t(std::uint32_t(i_index.x)) & mask) |
                                        ((std::uint64_t(std::uint32_t(i_index.y)) & mask) << 21) |
                                        ((std::uint64_t(std::uint32_t(i_index.z)) & mask) << 42));
    }
};

inline double Step(const Grid& i_grid, std::size_t i_axis)
{
    return i_grid.bounds.GetExtent()[i_axis] / double(i_grid.voxels[i_axis]);
}

inline bool InGrid(const GridIndex& i_cell, const SizeVoxels& i_voxels)
{
    const std::int32_t cell[3] = {i_cell.x, i_cell.y, i_cell.z};
    for (std::size_t axis = 0; axis < 3; ++axis) {
        if (cell[axis] < 0 || std::int64_t(cell[axis]) >= std::int64_t(i_voxels[axis])) {
            return false;
        }
    }
    return true;
}

inline Point<double, 3> LatticePoint(const Grid& i_grid, const double (&i_step)[3], std::int32_t i_x, std::int32_t i_y,
                                     std::int32_t i_z)
{
    const Point<double, 3>& origin = i_grid.bounds.GetOrigin();
    return Point<double, 3>(double(i_x) * i_step[0] + origin[0], double(i_y) * i_step[1] + origin[1],
                            double(i_z) * i_step[2] + origin[2]);
}

inline std::array<double, 8> Samples(const IFunction3D& i_function, const Grid& i_grid, const double (&i_step)[3],
                                     const GridIndex& i_cell)
{
    std::array<double, 8> samples;
    for (std::int32_t corner = 0; corner < 8; ++corner) {
        samples[corner] = i_function.Evaluate(LatticePoint(
            i_grid, i_step, i_cell.x + (corner & 1), i_cell.y + ((corner >> 1) & 1), i_cell.z + ((corner >> 2) & 1)));
    }
    return samples;
}

// Grids of up to this many lattice points keep a walk's values and visited cells in flat tables over the grid;
// larger ones in hash tables. The value table is written only where the walk evaluates, so its untouched pages
// cost no memory; the tables of evaluated points and seen cells, a byte each, are cleared whole.
constexpr std::uint64_t flatLatticeLimit = std::uint64_t(1) << 21;

// The product of three counts, or flatLatticeLimit + 1 when it is larger.
inline std::uint64_t CappedProduct(std::uint64_t i_a, std::uint64_t i_b, std::uint64_t i_c)
{
    const std::uint64_t tooMany = flatLatticeLimit + 1;
    if (i_a > flatLatticeLimit || i_b > flatLatticeLimit || i_c > flatLatticeLimit || i_a * i_b > flatLatticeLimit) {
        return tooMany;
    }
    const std::uint64_t product = i_a * i_b * i_c;
    return product > flatLatticeLimit ? tooMany : product;
}

// The cells a walk over a grid too large for flat tables has pushed. Cells outside the grid count as seen, so that
// the walk never pushes them.
class VisitedCells
{
public:
    explicit VisitedCells(const SizeVoxels& i_voxels)
        : m_counts{std::uint64_t(i_voxels[0]), std::uint64_t(i_voxels[1]), std::uint64_t(i_voxels[2])}
    {
    }

    // As a set's insert: the cell, and whether it was new.
    std::pair<GridIndex, bool> insert(const GridIndex& i_cell)
    {
        if (std::uint64_t(std::int64_t(i_cell.x)) >= m_counts[0] ||
            std::uint64_t(std::int64_t(i_cell.y)) >= m_counts[1] ||
            std::uint64_t(std::int64_t(i_cell.z)) >= m_counts[2]) {
            return std::make_pair(i_cell, false);
        }
        return std::make_pair(i_cell, m_hashed.insert(i_cell).second);
    }

private:
    std::uint64_t m_counts[3];
    std::unordered_set<GridIndex, GridIndexHash> m_hashed;
};

// What a walk knows of a lattice point: the field's value there and, for the point entry's mesh, the mesh index of
// the vertex last placed on each of the three lattice edges that start at it (along x, y, z).
struct LatticeEntry
{
    static constexpr std::uint32_t noVertex = std::numeric_limits<std::uint32_t>::max();

    double value;
    std::uint32_t edgeVertices[3];
};

// The lattice points of one walk, each evaluated once however many cells share it.
class LatticeValues
{
public:
    LatticeValues(const IFunction3D& i_function, const Grid& i_grid, const double (&i_step)[3])
        : m_function(i_function), m_grid(i_grid), m_step{i_step[0], i_step[1], i_step[2]},
          m_rowLength(std::int64_t(i_grid.voxels[0]) + 2),
          m_sliceLength(m_rowLength * (std::int64_t(i_grid.voxels[1]) + 2)),
          m_flat(CappedProduct(i_grid.voxels[0] + 1, i_grid.voxels[1] + 1, i_grid.voxels[2] + 1) <= flatLatticeLimit),
          m_known(m_flat ? std::size_t(m_sliceLength) * (i_grid.voxels[2] + 1) : 0, 0),
          mp_entries(m_flat ? new LatticeEntry[std::size_t(m_sliceLength) * (i_grid.voxels[2] + 1)] : nullptr)
    {
        for (unsigned corner = 0; corner < 8; ++corner) {
            m_cornerSteps[corner] =
                (corner & 1) + ((corner >> 1) & 1) * m_rowLength + ((corner >> 2) & 1) * m_sliceLength;
        }
    }

    // Whether the tables lie flat over the lattice, so that FlatCellSamples serves.
    bool IsFlat() const { return m_flat; }

    // The flat tables' rows and slices are those of the grid padded by one cell on every side: a cell's place
    // there less this is the place of its first lattice point.
    std::int64_t PaddedCellOffset() const { return m_sliceLength + m_rowLength + 1; }

    // The samples of a cell of the grid, in corner order, as Samples gives them, from the cell's place in the
    // padded grid. The cell's corner entries stay at hand until the next cell.
    std::array<double, 8> FlatCellSamples(std::int32_t i_x, std::int32_t i_y, std::int32_t i_z, std::int64_t i_padded)
    {
        std::array<double, 8> samples;
        const std::int64_t base = i_padded - PaddedCellOffset();
        // Written out corner by corner, so that each corner's test has a branch of its own to predict.
        const auto sample = [&](std::int32_t i_corner) {
            const std::uint64_t index = std::uint64_t(base + m_cornerSteps[i_corner]);
            LatticeEntry* p_entry = &mp_entries[index];
            if (m_known[index] == 0) {
                m_known[index] = 1;
                *p_entry =
                    Evaluate(GridIndex{i_x + (i_corner & 1), i_y + ((i_corner >> 1) & 1), i_z + ((i_corner >> 2) & 1)});
            }
            m_corners[std::size_t(i_corner)] = p_entry;
            samples[std::size_t(i_corner)] = p_entry->value;
        };
        sample(0);
        sample(1);
        sample(2);
        sample(3);
        sample(4);
        sample(5);
        sample(6);
        sample(7);
        return samples;
    }

    // As FlatCellSamples, for tables that do not lie flat.
    std::array<double, 8> HashedCellSamples(const GridIndex& i_cell)
    {
        std::array<double, 8> samples;
        for (std::int32_t corner = 0; corner < 8; ++corner) {
            const GridIndex point{i_cell.x + (corner & 1), i_cell.y + ((corner >> 1) & 1),
                                  i_cell.z + ((corner >> 2) & 1)};
            auto found = m_hashed.find(point);
            if (found == m_hashed.end()) {
                found = m_hashed.emplace(point, Evaluate(point)).first;
            }
            m_corners[corner] = &found->second;
            samples[corner] = found->second.value;
        }
        return samples;
    }

    LatticeEntry& Corner(unsigned i_corner) const { return *m_corners[i_corner]; }

private:
    LatticeEntry Evaluate(const GridIndex& i_point) const
    {
        const double value = m_function.Evaluate(LatticePoint(m_grid, m_step, i_point.x, i_point.y, i_point.z));
        return LatticeEntry{value, {LatticeEntry::noVertex, LatticeEntry::noVertex, LatticeEntry::noVertex}};
    }

    const IFunction3D& m_function;
    const Grid& m_grid;
    const double m_step[3];
    std::int64_t m_rowLength;
    std::int64_t m_sliceLength;
    bool m_flat;
    std::vector<unsigned char> m_known;
    std::unique_ptr<LatticeEntry[]> mp_entries;
    // Node-based: entries keep their addresses while the table grows.
    std::unordered_map<GridIndex, LatticeEntry, GridIndexHash> m_hashed;
    std::int64_t m_cornerSteps[8];
    std::array<LatticeEntry*, 8> m_corners{};
};

} // namespace detail
} // namespace Isosurfacing
} // namespace vek

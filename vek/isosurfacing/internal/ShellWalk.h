#pragma once

// The walk of the shell around the surface, cell by cell in the order of GridIndexWalkerIsosurfaceShell, from the
// seed cell. Over grids with flat tables the walk keeps its own stack of padded linear cell indices and a seen
// table with a border of seen cells, so that a step to a neighbour is one vector addition and a byte test with
// no bounds to check (GCC vector types: the cell popped next is read back whole from its store); larger grids
// walk with hash tables. Tuned for BM_SafetyZone (bench/VekIsosurfacing). Used only by Isosurfacing.cpp.

#include "vek/gridindex/GridIndexWalkerIsosurfaceShell.h"
#include "vek/isosurfacing/MarchingCubesTable.h"
#include "vek/isosurfacing/internal/CellPlacement.h"
#include "vek/isosurfacing/internal/LatticeValues.h"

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

// A cell of the flat walk: its indices x, y, z, and its place in the grid padded by one cell on every side. One
// vector, so that a step to a neighbour is one addition and one store, which the load of the cell popped next reads
// back whole.
struct FlatCell
{
    typedef std::int32_t Lanes __attribute__((vector_size(16)));

    Lanes lanes;
};

// The shell walk's neighbour steps by configuration as direction codes (dx + 1) + 3 (dy + 1) + 9 (dz + 1).
struct DirectionCodes
{
    unsigned count = 0;
    std::array<unsigned char, 18> codes{};
};

inline const std::array<DirectionCodes, 256>& NeighbourDirections()
{
    static const std::array<DirectionCodes, 256> table = [] {
        std::array<DirectionCodes, 256> directions;
        const auto& steps = internal::ShellWalkNeighbourSteps();
        for (std::size_t configuration = 0; configuration < 256; ++configuration) {
            directions[configuration].count = steps[configuration].count;
            for (unsigned n = 0; n < steps[configuration].count; ++n) {
                const auto& step = steps[configuration].steps[n];
                directions[configuration].codes[n] =
                    static_cast<unsigned char>((step[0] + 1) + 3 * (step[1] + 1) + 9 * (step[2] + 1));
            }
        }
        return directions;
    }();
    return table;
}

// The walk of GridIndexWalkerIsosurfaceShell over a grid with flat tables, cell for cell in its order. The seen
// table covers the grid padded by one cell on every side, its border seen from the start, so that a step to a
// neighbour is an addition and a byte test, with no bounds to check.
template <typename TCell>
void FlatWalk(LatticeValues& io_values, CellFrame& io_frame, const Grid& i_grid, const double (&i_step)[3],
              const Vector<std::size_t, 3>& i_seed_index, TCell&& i_cell)
{
    const std::int64_t counts[3] = {std::int64_t(i_grid.voxels[0]), std::int64_t(i_grid.voxels[1]),
                                    std::int64_t(i_grid.voxels[2])};
    const std::int64_t row = counts[0] + 2;
    const std::int64_t slice = row * (counts[1] + 2);
    std::vector<unsigned char> seen(std::size_t(slice * (counts[2] + 2)), 0);
    for (std::int64_t z = 0; z < counts[2] + 2; ++z) {
        for (std::int64_t y = 0; y < counts[1] + 2; ++y) {
            unsigned char* p_row = &seen[std::size_t(z * slice + y * row)];
            if (z == 0 || y == 0 || z == counts[2] + 1 || y == counts[1] + 1) {
                std::memset(p_row, 1, std::size_t(row));
            } else {
                p_row[0] = 1;
                p_row[row - 1] = 1;
            }
        }
    }
    // The padded grid has fewer than 2^31 cells: its lanes never overflow.
    FlatCell directions[27];
    for (std::int32_t code = 0; code < 27; ++code) {
        const std::int32_t dx = code % 3 - 1;
        const std::int32_t dy = (code / 3) % 3 - 1;
        const std::int32_t dz = code / 9 - 1;
        directions[code].lanes = FlatCell::Lanes{dx, dy, dz, std::int32_t(dx + dy * row + dz * slice)};
    }
    const std::array<DirectionCodes, 256>& neighbours = NeighbourDirections();

    // The stack's cells are [0, top); it keeps room for a cell's neighbours, so that each candidate is written
    // on top and kept by moving the top past it when it was new, without a branch.
    std::vector<FlatCell> stack(1024);
    std::size_t top = 0;
    stack[top++].lanes =
        FlatCell::Lanes{std::int32_t(i_seed_index[0]), std::int32_t(i_seed_index[1]), std::int32_t(i_seed_index[2]),
                        std::int32_t((std::int64_t(i_seed_index[2]) + 1) * slice +
                                     (std::int64_t(i_seed_index[1]) + 1) * row + std::int64_t(i_seed_index[0]) + 1)};
    seen[std::size_t(stack[0].lanes[3])] = 1;
    FlatCell::Lanes cell = stack[0].lanes;
    while (top != 0) {
        const std::int32_t x = cell[0];
        const std::int32_t y = cell[1];
        const std::int32_t z = cell[2];
        const std::array<double, 8> samples = io_values.FlatCellSamples(x, y, z, std::int64_t(std::uint32_t(cell[3])));
        const unsigned char configuration = MarchingCubesTable::CalculateConfiguration(samples);
        io_frame.MoveTo(LatticePoint(i_grid, i_step, x, y, z));
        i_cell(GridIndex{x, y, z}, samples, configuration);
        --top;
        const DirectionCodes& next = neighbours[configuration];
        if (stack.size() < top + next.count) {
            stack.resize(2 * stack.size());
        }
        FlatCell* p_top = stack.data() + top;
        FlatCell::Lanes last = cell;
        unsigned lastKept = 0;
        for (unsigned n = 0; n < next.count; ++n) {
            const FlatCell::Lanes candidate = cell + directions[next.codes[n]].lanes;
            const std::size_t padded = std::size_t(std::uint32_t(candidate[3]));
            p_top->lanes = candidate;
            lastKept = 1u - seen[padded];
            p_top += lastKept;
            seen[padded] = 1;
            last = candidate;
        }
        top = std::size_t(p_top - stack.data());
        // A kept last candidate is the top of the stack: the walk goes on with it without reading it back.
        if (lastKept != 0) {
            cell = last;
        } else if (top != 0) {
            cell = stack[top - 1].lanes;
        }
    }
}

// The walk from the seed cell: each processed cell goes to i_cell with its samples and configuration, after the
// frame has moved onto it. The walk never leaves the grid.
template <typename TCell>
void Walk(LatticeValues& io_values, CellFrame& io_frame, const Grid& i_grid, const double (&i_step)[3],
          const Vector<std::size_t, 3>& i_seed_index, TCell&& i_cell)
{
    if (io_values.IsFlat()) {
        FlatWalk(io_values, io_frame, i_grid, i_step, i_seed_index, std::forward<TCell>(i_cell));
        return;
    }
    GridIndexWalkerIsosurfaceShell<GridIndex, GridIndexHash, VisitedCells> walker(
        GridIndex{std::int32_t(i_seed_index[0]), std::int32_t(i_seed_index[1]), std::int32_t(i_seed_index[2])},
        VisitedCells(i_grid.voxels));
    while (!walker.IsFinished()) {
        const GridIndex cell = walker.GetCurrentIndex();
        const std::array<double, 8> samples = io_values.HashedCellSamples(cell);
        const unsigned char configuration = MarchingCubesTable::CalculateConfiguration(samples);
        io_frame.MoveTo(LatticePoint(i_grid, i_step, cell.x, cell.y, cell.z));
        i_cell(cell, samples, configuration);
        walker.Advance(configuration);
    }
}

} // namespace detail
} // namespace Isosurfacing
} // namespace vek

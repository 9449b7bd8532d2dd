#pragma once

#include "vek/gridindex/ShellWalkTable.h"

#include <array>
#include <functional>
#include <stack>
#include <unordered_set>
#include <utility>
#include <vector>

namespace vek {
namespace internal {

// The cells across a configuration's crossed elements, in the shell-walk table's order, as steps from the cell.
struct ShellWalkSteps
{
    unsigned count = 0;
    std::array<std::array<signed char, 3>, 18> steps{};
};

// By configuration; for walks that keep their own stack, in the order GridIndexWalkerIsosurfaceShell pushes.
inline const std::array<ShellWalkSteps, 256>& ShellWalkNeighbourSteps()
{
    static const std::array<ShellWalkSteps, 256> table = [] {
        std::array<ShellWalkSteps, 256> offsets;
        for (std::size_t configuration = 0; configuration < 256; ++configuration) {
            for (const CubeElement<3>& element : mg_table[configuration]) {
                // Position code 0 low side, 1 spanned, 2 high side.
                ShellWalkSteps& entry = offsets[configuration];
                for (unsigned axis = 0; axis < 3; ++axis) {
                    entry.steps[entry.count][axis] = static_cast<signed char>(element.GetPositionCode(axis) - 1);
                }
                ++entry.count;
            }
        }
        return offsets;
    }();
    return table;
}

} // namespace internal

// Depth-first walk over the cells a surface passes through, from a seed cell. Each processed cell reports its
// corner configuration; the walk spreads across every edge and face the surface crosses there, each cell pushed
// at most once. No bounds apply here: the caller drops cells outside its grid by advancing them with
// configuration 0, or by a visited set that reports them as already seen. TIndex is an aggregate of three signed
// coordinates x, y, z with a hash. TVisited is the set of pushed cells: any type whose insert(index).second tells
// whether the index was new, such as a table over a bounded grid that the caller hands in.
template <typename TIndex, typename THash = std::hash<TIndex>, typename TVisited = std::unordered_set<TIndex, THash>>
class GridIndexWalkerIsosurfaceShell
{
public:
    explicit GridIndexWalkerIsosurfaceShell(const TIndex& i_seed, TVisited i_visited = TVisited())
        : m_visited(std::move(i_visited))
    {
        m_stack.push(i_seed);
        m_visited.insert(i_seed);
    }

    bool IsFinished() const { return m_stack.empty(); }
    const TIndex& GetCurrentIndex() const { return m_stack.top(); }

    void Advance(unsigned char i_configuration)
    {
        const TIndex cell = m_stack.top();
        m_stack.pop();
        const internal::ShellWalkSteps& offsets = internal::ShellWalkNeighbourSteps()[i_configuration];
        for (unsigned n = 0; n < offsets.count; ++n) {
            const TIndex neighbour{cell.x + offsets.steps[n][0], cell.y + offsets.steps[n][1],
                                   cell.z + offsets.steps[n][2]};
            if (m_visited.insert(neighbour).second) {
                m_stack.push(neighbour);
            }
        }
    }

private:
    TVisited m_visited;
    std::stack<TIndex, std::vector<TIndex>> m_stack;
};

} // namespace vek

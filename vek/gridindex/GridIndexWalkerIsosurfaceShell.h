#pragma once

#include "vek/gridindex/ShellWalkTable.h"

#include <deque>
#include <functional>
#include <stack>
#include <unordered_set>
#include <utility>

namespace vek {

// Depth-first walk over the cells a surface passes through, from a seed cell. Each processed cell reports its
// corner configuration; the walk spreads across every edge and face the surface crosses there, each cell pushed
// at most once. No bounds apply here: the caller drops cells outside its grid by advancing them with
// configuration 0. TIndex is an aggregate of three signed coordinates x, y, z with a hash. TVisited is the set of
// pushed cells: any type whose insert(index).second tells whether the index was new, such as a table over a
// bounded grid that the caller hands in.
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
        for (const CubeElement<3>& element : internal::mg_table[i_configuration]) {
            // Position code 0 low side, 1 spanned, 2 high side.
            const TIndex neighbour{cell.x - 1 + element.GetPositionCode(0), cell.y - 1 + element.GetPositionCode(1),
                                   cell.z - 1 + element.GetPositionCode(2)};
            if (m_visited.insert(neighbour).second) {
                m_stack.push(neighbour);
            }
        }
    }

private:
    TVisited m_visited;
    std::stack<TIndex, std::deque<TIndex>> m_stack;
};

} // namespace vek

/*
 * Builds the edge list of a triangle mesh by merging triangle edges with the same two end points,
 * whichever way they run. Reset sizes the arrays and must come before Add, whose point and use
 * numbers are not range-checked.
 */
#include "VekMesh3D/MeshEdgeTable.h"

#include <algorithm>

namespace vek {

void MeshEdgeTable::Reset(std::size_t i_point_count, std::size_t i_triangle_count)
{
    m_firstEdge.assign(i_point_count, None);
    m_edges.clear();
    // A closed mesh has one and a half edges per triangle.
    m_edges.reserve(i_triangle_count + i_triangle_count / 2 + 1);
    m_edgeOfUse.assign(3 * i_triangle_count, None);
    m_nextUse.assign(3 * i_triangle_count, None);
}

std::uint32_t MeshEdgeTable::Add(std::uint32_t i_from, std::uint32_t i_to, std::uint32_t i_use)
{
    const std::uint32_t lower = std::min(i_from, i_to);
    const std::uint32_t higher = std::max(i_from, i_to);
    std::uint32_t index = m_firstEdge[i_from];
    while (index != None) {
        const Edge& edge = m_edges[index];
        if (edge.lower == lower && edge.higher == higher) {
            break;
        }
        // The list of i_from mixes edges where it is the lower point with edges where it is the
        // higher, so the link to follow depends on the edge.
        index = edge.lower == i_from ? edge.nextAtLower : edge.nextAtHigher;
    }
    if (index == None) {
        index = static_cast<std::uint32_t>(m_edges.size());
        m_edges.push_back(Edge{lower, higher, 0, 0, None, m_firstEdge[lower], None});
        m_firstEdge[lower] = index;
        // An edge from a point to itself is in one list only, followed through nextAtLower; below
        // it counts as a backward use.
        if (higher != lower) {
            m_edges.back().nextAtHigher = m_firstEdge[higher];
            m_firstEdge[higher] = index;
        }
    }
    Edge& edge = m_edges[index];
    if (i_from < i_to) {
        ++edge.forwardUses;
    } else {
        ++edge.backwardUses;
    }
    m_edgeOfUse[i_use] = index;
    // New uses go to the front, so the list runs from the latest to the first. Recording the same
    // i_use twice would break the chain.
    m_nextUse[i_use] = edge.firstUse;
    edge.firstUse = i_use;
    return index;
}

} // namespace vek

#pragma once

#include "UtilitiesExport.h"

#include <cstdint>
#include <vector>

namespace vek {
class FaceVertexMesh;
}

namespace Utilities {

// Tells whether a triangle mesh is a closed, manifold, consistently oriented surface: every edge must be used by
// exactly two triangles, once in each direction. Holes, edges of three or more triangles, flipped neighbours and
// triangles with a repeated corner all count as bad edges.
//
// One pass over the triangles, stopping at the first edge used wrongly. Each edge is stored once and linked into
// the edge lists of both its vertices; a lookup scans the list of the edge's first vertex only. The tables live in
// flat arrays kept between calls, so a large mesh costs no allocation per vertex or edge; use one detector per
// thread.
class UTILITIES_EXPORT MeshBadEdgesDetector
{
public:
    enum class EdgeDirection : std::uint8_t
    {
        None = 0,     // a vertex joined to itself
        Forward = 1,  // from the lower to the higher index
        Backward = 2, // from the higher to the lower index
        Both = 3,
    };

    struct Edge
    {
        std::uint32_t lower = 0;
        std::uint32_t higher = 0;
        EdgeDirection direction = EdgeDirection::None;
    };

    MeshBadEdgesDetector();
    ~MeshBadEdgesDetector();

    // Every triangle's vertex indices must name points of the mesh, as the mesh type guarantees. A mesh without
    // triangles has no bad edges.
    bool hasBadEdges(const vek::FaceVertexMesh& mesh);

private:
    // An edge with the next edge in the lists of its lower and of its higher vertex.
    struct LinkedEdge
    {
        Edge edge;
        std::uint32_t nextAtLower;
        std::uint32_t nextAtHigher;
    };

    void addEdge(std::uint32_t from, std::uint32_t to);

    // Per vertex, the index of the first edge of its list.
    std::vector<std::uint32_t> m_firstEdge;
    std::vector<LinkedEdge> m_edges;
    bool m_bad = false;
};

} // namespace Utilities

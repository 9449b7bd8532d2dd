#pragma once

#include "UtilitiesExport.h"

#include <memory>

namespace vek {
class FaceVertexMesh;
class MeshEdgeTable;
} // namespace vek

namespace Utilities {

// Tells whether a triangle mesh is a closed, manifold, consistently oriented surface: every edge must be used by
// exactly two triangles, once in each direction. Holes, edges of three or more triangles, flipped neighbours and
// triangles with a repeated corner all count as bad edges.
//
// One pass over the triangles through the mesh library's edge table, stopping at the first edge used wrongly. The
// table lives in flat arrays kept between calls, so a large mesh costs no allocation per vertex or edge; use one
// detector per thread.
class UTILITIES_EXPORT MeshBadEdgesDetector
{
public:
    MeshBadEdgesDetector();
    ~MeshBadEdgesDetector();

    // Every triangle's vertex indices must name points of the mesh, as the mesh type guarantees. A mesh without
    // triangles has no bad edges.
    bool hasBadEdges(const vek::FaceVertexMesh& mesh);

private:
    std::unique_ptr<vek::MeshEdgeTable> m_edges;
};

} // namespace Utilities

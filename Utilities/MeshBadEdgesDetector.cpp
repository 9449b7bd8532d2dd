/*
 * Reports whether a triangle mesh has an edge that is not used exactly once in each direction, as
 * in a closed, evenly oriented surface. Edges are gathered in a table that the detector keeps and
 * resets for each mesh, so one detector serves one call at a time.
 */
#include "Utilities/MeshBadEdgesDetector.h"

#include "VekMesh3D/FaceVertexMesh.h"
#include "VekMesh3D/MeshEdgeTable.h"

#include <algorithm>

namespace Utilities {

namespace {

// Used twice in one direction, or joining a point to itself.
bool usedWrongly(const vek::MeshEdgeTable::Edge& edge)
{
    return edge.lower == edge.higher || edge.forwardUses > 1 || edge.backwardUses > 1;
}

} // namespace

MeshBadEdgesDetector::MeshBadEdgesDetector() : m_edges(std::make_unique<vek::MeshEdgeTable>()) {}

MeshBadEdgesDetector::~MeshBadEdgesDetector() = default;

bool MeshBadEdgesDetector::hasBadEdges(const vek::FaceVertexMesh& mesh)
{
    m_edges->Reset(mesh.GetNumPoints(), mesh.GetNumTriangles());
    for (std::size_t i = 0; i < mesh.GetNumTriangles(); ++i) {
        const vek::FaceVertexMesh::Triangle& triangle = mesh.GetTriangle(i);
        for (std::uint32_t corner = 0; corner < 3; ++corner) {
            const std::uint32_t edge =
                m_edges->Add(triangle.GetVertexIndex(corner), triangle.GetVertexIndex((corner + 1) % 3),
                             static_cast<std::uint32_t>(3 * i + corner));
            // More triangles cannot mend such an edge, so the search ends here.
            if (usedWrongly(m_edges->GetEdge(edge)))
                return true;
        }
    }
    // An edge used in one direction only may still meet its partner in a later triangle, so this
    // waits for all of them.
    return std::any_of(
        m_edges->GetEdges().begin(), m_edges->GetEdges().end(),
        [](const vek::MeshEdgeTable::Edge& edge) { return edge.forwardUses != 1 || edge.backwardUses != 1; });
}

} // namespace Utilities

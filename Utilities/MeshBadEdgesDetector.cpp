#include "Utilities/MeshBadEdgesDetector.h"

#include "VekMesh3D/FaceVertexMesh.h"

#include <algorithm>

namespace Utilities {

namespace {

constexpr std::uint32_t NoEdge = 0xffffffffu;

} // namespace

MeshBadEdgesDetector::MeshBadEdgesDetector() = default;

MeshBadEdgesDetector::~MeshBadEdgesDetector() = default;

bool MeshBadEdgesDetector::hasBadEdges(const vek::FaceVertexMesh& mesh)
{
    m_bad = false;
    m_firstEdge.assign(mesh.GetNumPoints(), NoEdge);
    m_edges.clear();
    // A closed mesh has one and a half edges per triangle.
    m_edges.reserve(mesh.GetNumTriangles() + mesh.GetNumTriangles() / 2 + 1);

    for (std::size_t i = 0; i < mesh.GetNumTriangles(); ++i) {
        const vek::FaceVertexMesh::Triangle& triangle = mesh.GetTriangle(i);
        const std::uint32_t a = triangle.GetVertexIndex(0);
        const std::uint32_t b = triangle.GetVertexIndex(1);
        const std::uint32_t c = triangle.GetVertexIndex(2);
        addEdge(a, b);
        addEdge(b, c);
        addEdge(c, a);
        if (m_bad)
            return true;
    }
    return std::any_of(m_edges.begin(), m_edges.end(),
                       [](const LinkedEdge& linked) { return linked.edge.direction != EdgeDirection::Both; });
}

void MeshBadEdgesDetector::addEdge(std::uint32_t from, std::uint32_t to)
{
    const EdgeDirection direction =
        from < to ? EdgeDirection::Forward : (from > to ? EdgeDirection::Backward : EdgeDirection::None);
    const std::uint32_t lower = std::min(from, to);
    const std::uint32_t higher = std::max(from, to);

    std::uint32_t index = m_firstEdge[from];
    while (index != NoEdge) {
        const LinkedEdge& linked = m_edges[index];
        if (linked.edge.lower == lower && linked.edge.higher == higher)
            break;
        index = linked.edge.lower == from ? linked.nextAtLower : linked.nextAtHigher;
    }
    if (index == NoEdge) {
        const auto added = static_cast<std::uint32_t>(m_edges.size());
        m_edges.push_back(LinkedEdge{Edge{lower, higher, direction}, m_firstEdge[lower], NoEdge});
        m_firstEdge[lower] = added;
        if (higher != lower) {
            m_edges.back().nextAtHigher = m_firstEdge[higher];
            m_firstEdge[higher] = added;
        }
        return;
    }
    if (m_bad)
        return;
    Edge& edge = m_edges[index].edge;
    if (edge.direction == EdgeDirection::Both || edge.direction == direction)
        m_bad = true;
    else
        edge.direction = EdgeDirection::Both;
}

} // namespace Utilities

#include "Utilities/MeshBadEdgesDetector.h"

#include "VekMesh3D/FaceVertexMesh.h"

#include <algorithm>

namespace Utilities {

namespace {

// The usual valence of a triangle mesh vertex.
constexpr std::size_t ExpectedEdgesPerVertex = 6;

} // namespace

MeshBadEdgesDetector::MeshBadEdgesDetector() = default;

MeshBadEdgesDetector::~MeshBadEdgesDetector() = default;

bool MeshBadEdgesDetector::hasBadEdges(const vek::FaceVertexMesh& mesh)
{
    m_bad = false;
    m_edgesPerVertex.clear();
    m_edgesPerVertex.resize(mesh.GetNumPoints());
    for (auto& edges : m_edgesPerVertex)
        edges.reserve(ExpectedEdgesPerVertex);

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
    for (const auto& edges : m_edgesPerVertex) {
        const bool allBoth = std::all_of(edges.begin(), edges.end(), [](const std::shared_ptr<Edge>& edge) {
            return edge->direction == EdgeDirection::Both;
        });
        if (!allBoth)
            return true;
    }
    return false;
}

void MeshBadEdgesDetector::addEdge(std::uint32_t from, std::uint32_t to)
{
    const EdgeDirection direction =
        from < to ? EdgeDirection::Forward : (from > to ? EdgeDirection::Backward : EdgeDirection::None);
    const std::uint32_t lower = std::min(from, to);
    const std::uint32_t higher = std::max(from, to);

    auto& edges = m_edgesPerVertex[from];
    const auto found = std::find_if(edges.begin(), edges.end(), [lower, higher](const std::shared_ptr<Edge>& edge) {
        return edge->lower == lower && edge->higher == higher;
    });
    if (found == edges.end()) {
        auto edge = std::make_shared<Edge>(Edge{lower, higher, direction});
        edges.push_back(edge);
        m_edgesPerVertex[to].push_back(std::move(edge));
        return;
    }
    if (m_bad)
        return;
    Edge& edge = **found;
    if (edge.direction == EdgeDirection::Both || edge.direction == direction)
        m_bad = true;
    else
        edge.direction = EdgeDirection::Both;
}

} // namespace Utilities

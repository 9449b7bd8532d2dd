/*
 * Builds a cell's records from low to high dimension: corners first, then edges from the corners,
 * then faces and the cube from both. The local arrays carry every corner and edge record forward,
 * whether just computed or found in its slot, so this order must stay.
 */
#include "vek/isosurfacing/internal/QEFDataCalculator.h"

#include "vek/math3d/CubeEdgeIterable.h"
#include "vek/math3d/CubeFaceIterable.h"

namespace vek {
namespace Isosurfacing {

namespace {

// A slot is empty at either level; the outer test comes first because the inner optional exists
// only when it passes.
template <typename T> bool HoldsNoValue(const optional<optional<T>>& i_slot)
{
    return !i_slot.has_value() || !i_slot->has_value();
}

} // namespace

QEFDataCalculator::QEFDataCalculator(const ImplicitSurface& i_surface, double i_tolerance)
    : m_surface(i_surface), m_tolerance(i_tolerance)
{
}

void QEFDataCalculator::CalculateData(const QEFNodeDataAccessor& i_accessor) const
{
    std::array<QEFVertexData, 8> vertices;
    for (std::uint32_t code = 0; code < 8; ++code) {
        const auto vertex = CubeElementIds::Vertex(code);
        auto& slot = i_accessor.GetVertexData(vertex);
        if (HoldsNoValue(slot)) {
            slot = QEFVertexSlot(QEFVertexData(m_surface, m_index_stack, vertex));
        }
        vertices[code] = **slot;
    }
    std::array<QEFEdgeData, 12> edges;
    // Edge ids contain a spanning bit of 8, 16 or 32 and so cannot index twelve entries; records
    // lie in iteration order, and reused ones advance the position too.
    std::size_t position = 0;
    for (const CubeElementIds::Edge edge : CubeEdgeIterable<CubeElementIds::Cube>()) {
        auto& slot = i_accessor.GetEdgeData(edge);
        if (HoldsNoValue(slot)) {
            slot = QEFEdgeSlot(QEFEdgeData(m_surface, m_index_stack, edge, vertices, m_tolerance));
        }
        edges[position++] = **slot;
    }
    for (const CubeElementIds::Face face : CubeFaceIterable<CubeElementIds::Cube>()) {
        auto& slot = i_accessor.GetFaceData(face);
        if (HoldsNoValue(slot)) {
            slot =
                QEFFaceSlot(QEFFaceData(m_surface, m_index_stack, face, edges, vertices, ClampToElement, m_tolerance));
        }
    }
    auto& cube = i_accessor.GetCubeData();
    if (HoldsNoValue(cube)) {
        cube = QEFCubeSlot(QEFCubeData(m_surface, m_index_stack, edges, vertices, ClampToElement, m_tolerance));
    }
}

} // namespace Isosurfacing
} // namespace vek

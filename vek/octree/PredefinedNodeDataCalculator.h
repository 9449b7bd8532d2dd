/*
 * Writes values fixed at construction into a cell's vertex, face, edge and cube slots, passing
 * each slot the accessor returns through one shared overwrite rule.
 */
#pragma once

#include "vek/math3d/CubeEdgeIterable.h"
#include "vek/math3d/CubeFaceIterable.h"
#include "vek/math3d/CubeVertexIterable.h"
#include "vek/octree/INodeDataCalculator.h"
#include "vek/octree/NodeDataAccessor.h"

#include <array>
#include <utility>

namespace vek {
namespace octree {

// Assigns fixed values to the 27 elements of a cell: vertices by code, edges and faces in the cube iterables'
// order. With i_only_unassigned, slots settled before are left as they are.
template <typename V, typename E, typename F, typename C>
class PredefinedNodeDataCalculator : public INodeDataCalculator<V, E, F, C>
{
public:
    PredefinedNodeDataCalculator(std::array<V, 8> i_vertex_values, std::array<E, 12> i_edge_values,
                                 std::array<F, 6> i_face_values, C i_cube_value, bool i_only_unassigned)
        : m_vertex_values(std::move(i_vertex_values)), m_edge_values(std::move(i_edge_values)),
          m_face_values(std::move(i_face_values)), m_cube_value(std::move(i_cube_value)),
          m_only_unassigned(i_only_unassigned)
    {
    }

    // Slots may belong to neighbouring cells, so those owners must already exist at this cell's
    // level.
    void CalculateData(const NodeDataAccessor<V, E, F, C>& i_accessor) const override
    {
        std::size_t position = 0;
        for (const CubeElementIds::Vertex vertex : CubeVertexIterable<CubeElementIds::Cube>()) {
            Fill(i_accessor.GetVertexData(vertex), m_vertex_values[position++]);
        }
        // Face and edge ids carry bits above the low three, so a running position indexes the
        // arrays.
        position = 0;
        for (const CubeElementIds::Face face : CubeFaceIterable<CubeElementIds::Cube>()) {
            Fill(i_accessor.GetFaceData(face), m_face_values[position++]);
        }
        position = 0;
        for (const CubeElementIds::Edge edge : CubeEdgeIterable<CubeElementIds::Cube>()) {
            Fill(i_accessor.GetEdgeData(edge), m_edge_values[position++]);
        }
        // For child 7, this assignment makes the layer's leaf rule count the parent as subdivided.
        Fill(i_accessor.GetCubeData(), m_cube_value);
    }

private:
    template <typename T> void Fill(optional<T>& io_slot, const T& i_value) const
    {
        // A slot holding an empty value still counts as assigned.
        if (!m_only_unassigned || !io_slot.has_value()) {
            io_slot = i_value;
        }
    }

    std::array<V, 8> m_vertex_values;
    std::array<E, 12> m_edge_values;
    std::array<F, 6> m_face_values;
    C m_cube_value;
    // In a split, the centre is child 0's vertex 7 and child 7's vertex 0: true keeps
    // m_vertex_values[7], false ends with m_vertex_values[0].
    bool m_only_unassigned;
};

} // namespace octree
} // namespace vek

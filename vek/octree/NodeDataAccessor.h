#pragma once

#include "vek/math3d/CubeElementIds.h"
#include "vek/octree/Node.h"
#include "vek/octree/OELData.h"
#include "vek/octree/OELHelpers.h"
#include "vek/octree/Stepper.h"

#include <utility>

namespace vek {
namespace octree {

// Write access to the slots of the 27 elements of one cell of the element layer, for calculators: each getter
// gives the owning slot itself, so a calculator can tell an unassigned slot from a settled one.
template <typename V, typename E, typename F, typename C> class NodeDataAccessor
{
public:
    using NodeType = Node<OELData<V, E, F, C>>;

    explicit NodeDataAccessor(Stepper<NodeType> i_stepper) : m_stepper(std::move(i_stepper)) {}

    const Stepper<NodeType>& GetStepper() const { return m_stepper; }

    optional<V>& GetVertexData(CubeElementIds::Vertex i_vertex) const
    {
        return OELHelpers::OwnerData(m_stepper, i_vertex).m_vertex_data;
    }
    optional<E>& GetEdgeData(CubeElementIds::Edge i_edge) const
    {
        return OELHelpers::OwnerData(m_stepper, i_edge).m_edge_data[OELHelpers::EdgeSlot(i_edge)];
    }
    optional<F>& GetFaceData(CubeElementIds::Face i_face) const
    {
        return OELHelpers::OwnerData(m_stepper, i_face).m_face_data[OELHelpers::FaceSlot(i_face)];
    }
    optional<C>& GetCubeData() const { return m_stepper.GetNode().GetData().m_cube_data; }

private:
    Stepper<NodeType> m_stepper;
};

} // namespace octree
} // namespace vek

#pragma once

#include "vek/math3d/CubeElementIds.h"
#include "vek/octree/INodeDataCalculator.h"
#include "vek/octree/Node.h"
#include "vek/octree/NodeDataAccessor.h"
#include "vek/octree/OELData.h"
#include "vek/octree/OELHelpers.h"
#include "vek/octree/Stepper.h"

#include <array>
#include <type_traits>
#include <utility>

namespace vek {
namespace octree {

// A stepper of the element layer: the element view of the current cell and the layer's leaf rule. A node counts
// as subdivided only once its child 7 has its cube slot assigned, so nodes that merely carry placeholder children
// for a neighbour's elements stay leaves here, while the plain node rule (used to find slots) sees the children.
template <typename TStepper> class OELStepperBase : public TStepper
{
public:
    using Data = std::remove_const_t<typename TStepper::NodeType::DataType>;

    explicit OELStepperBase(TStepper i_stepper) : TStepper(std::move(i_stepper)) {}

    bool IsLeaf() const
    {
        const auto& node = this->GetNode();
        return node.IsLeaf() || !node.GetChildren()[7].GetData().m_cube_data.has_value();
    }

    // The value in the owning slot; an unassigned slot reads as an empty value.
    const auto& GetVertexData(CubeElementIds::Vertex i_vertex) const
    {
        return ValueOf(OELHelpers::OwnerData(Plain(), i_vertex).m_vertex_data);
    }
    const auto& GetEdgeData(CubeElementIds::Edge i_edge) const
    {
        return ValueOf(OELHelpers::OwnerData(Plain(), i_edge).m_edge_data[OELHelpers::EdgeSlot(i_edge)]);
    }
    const auto& GetFaceData(CubeElementIds::Face i_face) const
    {
        return ValueOf(OELHelpers::OwnerData(Plain(), i_face).m_face_data[OELHelpers::FaceSlot(i_face)]);
    }
    const auto& GetCubeData() const { return ValueOf(this->GetNode().GetData().m_cube_data); }

protected:
    const TStepper& Plain() const { return *this; }

private:
    template <typename T> static const T& ValueOf(const optional<T>& i_slot)
    {
        static const T empty{};
        return i_slot.has_value() ? *i_slot : empty;
    }
};

// The read-only view of a finished layer, for the traversal and the vertex helpers.
template <typename V, typename E, typename F, typename C>
class ConstOELStepper : public OELStepperBase<Stepper<const Node<OELData<V, E, F, C>>>>
{
public:
    using Base = OELStepperBase<Stepper<const Node<OELData<V, E, F, C>>>>;

    explicit ConstOELStepper(Stepper<const Node<OELData<V, E, F, C>>> i_stepper) : Base(std::move(i_stepper)) {}
};

// The stepper that grows the layer and gives it data through calculators.
template <typename V, typename E, typename F, typename C>
class OELStepper : public OELStepperBase<Stepper<Node<OELData<V, E, F, C>>>>
{
public:
    using NodeType = Node<OELData<V, E, F, C>>;
    using Base = OELStepperBase<Stepper<NodeType>>;
    using Calculator = INodeDataCalculator<V, E, F, C>;

    explicit OELStepper(Stepper<NodeType> i_stepper) : Base(std::move(i_stepper)) {}

    void SetData(const Calculator& i_calculator) const
    {
        i_calculator.CalculateData(NodeDataAccessor<V, E, F, C>(this->Plain()));
    }

    // Gives the cell eight children and runs the calculator for each, in vertex order. The owners of the children's
    // upper elements get placeholder children first: the cell itself and its upper neighbours (or the coarser leaf
    // that covers one). Children present already are kept with their data. The stepper does not move.
    void Subdivide(const Calculator& i_calculator) const
    {
        for (std::uint32_t vertex = 0; vertex < 8; ++vertex) {
            Stepper<NodeType> owner(this->Plain());
            owner.GoToNeighbor(OELHelpers::OwnerMove(vertex));
            NodeType& node = owner.GetNode();
            if (node.IsLeaf()) {
                node.Subdivide({});
            }
        }
        for (std::uint32_t vertex = 0; vertex < 8; ++vertex) {
            Stepper<NodeType> child(this->Plain());
            child.GoToChild(CubeElementIds::Vertex(vertex));
            i_calculator.CalculateData(NodeDataAccessor<V, E, F, C>(std::move(child)));
        }
    }
};

} // namespace octree
} // namespace vek

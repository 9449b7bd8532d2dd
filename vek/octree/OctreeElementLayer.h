#pragma once

#include "vek/octree/INodeDataCalculator.h"
#include "vek/octree/NodeDataAccessor.h"
#include "vek/octree/OELData.h"
#include "vek/octree/OELStepper.h"
#include "vek/octree/Stepper.h"
#include "vek/octree/Tree.h"

namespace vek {
namespace octree {

// An octree whose data belongs to the vertices, edges, faces and cells of its cells, each element of a level
// stored once, in the cell of which it is the low corner, an edge or face through that corner, or the cell itself;
// neighbouring cells reach the same slot. The region described is the root cell, the tree root's child 0 (address
// level 1); the other seven children are guard cells that only own the elements on the root cell's upper side.
// Single-threaded; steppers must not outlive the layer.
template <typename V, typename E, typename F, typename C> class OctreeElementLayer
{
public:
    using Data = OELData<V, E, F, C>;
    using NodeType = Node<Data>;

    // Computes the root cell's 27 elements with the calculator, which is not kept.
    explicit OctreeElementLayer(const INodeDataCalculator<V, E, F, C>& i_calculator) : m_tree(Data{})
    {
        m_tree.GetRoot().Subdivide({});
        i_calculator.CalculateData(NodeDataAccessor<V, E, F, C>(RootCell()));
    }

    OELStepper<V, E, F, C> GetRootStepper() { return OELStepper<V, E, F, C>(RootCell()); }

    ConstOELStepper<V, E, F, C> GetRootConstStepper() const
    {
        Stepper<const NodeType> stepper(m_tree.GetRoot());
        stepper.GoToChild(CubeElementIds::Vertex(0));
        return ConstOELStepper<V, E, F, C>(std::move(stepper));
    }

private:
    Stepper<NodeType> RootCell()
    {
        Stepper<NodeType> stepper(m_tree.GetRoot());
        stepper.GoToChild(CubeElementIds::Vertex(0));
        return stepper;
    }

    Tree<Data> m_tree;
};

} // namespace octree
} // namespace vek

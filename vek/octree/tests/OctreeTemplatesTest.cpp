/*
 * Checks the octree templates on small integer trees: node ownership, stepper moves, pre-order
 * iteration and criterion-driven splitting. Helpers number the children from their parent's value,
 * so a node's data reveals the path to it, and build steppers and addresses from the same child
 * lists for comparison. A small strategy, a criterion and a data source plug into the iteration
 * and splitting under test. An element that logs its destruction shows the order in which children
 * are released.
 */
#include "vek/octree/IteratorStrategyAlwaysTrue.h"
#include "vek/octree/Node.h"
#include "vek/octree/NodeIteratorDepthFirst.h"
#include "vek/octree/Operations.h"
#include "vek/octree/Stepper.h"
#include "vek/octree/Tree.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <initializer_list>
#include <memory>
#include <stdexcept>
#include <vector>

namespace vek {
namespace octree {
namespace {

using IntNode = Node<int>;
using IntStepper = Stepper<IntNode>;

CubeElementIds::Vertex VertexOf(unsigned i_vertex)
{
    return CubeElementIds::Vertex(i_vertex);
}

// The address reached from the root through the given children.
IndexStack Address(std::initializer_list<unsigned> i_children)
{
    // Starts at the root, so the first child listed becomes the top index and the last one the
    // bottom index.
    IndexStack address;
    for (const unsigned child : i_children) {
        address.PushBottom(IndexStack(VertexOf(child)));
    }
    return address;
}

// Child i gets i_first + i.
std::array<int, 8> OctreeTemplatesNumbered(int i_first)
{
    std::array<int, 8> data{};
    for (int child = 0; child < 8; ++child) {
        data[child] = i_first + child;
    }
    return data;
}

// Every node split down to the level.
void OctreeTemplatesSplitUniformly(IntNode& io_node, int i_levels)
{
    if (i_levels == 0) {
        return;
    }
    // Ten times the parent's value leaves the last digit for the child: root 1 gives 10 to 17, and
    // child 3, holding 13, gives 130 to 137.
    io_node.Subdivide(OctreeTemplatesNumbered(10 * io_node.GetData()));
    for (IntNode& child : io_node.GetChildren()) {
        OctreeTemplatesSplitUniformly(child, i_levels - 1);
    }
}

// Each listed child must exist, so the nodes on the way have to be split already. The stepper
// refers to nodes of i_root, which must outlive it.
IntStepper StepperAt(IntNode& i_root, std::initializer_list<unsigned> i_children)
{
    IntStepper stepper(i_root);
    for (const unsigned child : i_children) {
        stepper.GoToChild(VertexOf(child));
    }
    return stepper;
}

// Logs its id when a live one is destroyed.
struct Tracked
{
    Tracked() = default;
    Tracked(int i_id, std::vector<int>* ip_log) : id(i_id), log(ip_log) {}
    Tracked(const Tracked&) = default;
    // Clearing the source's log makes the moved-from object silent, so an id is logged by its
    // current holder only. A plain copy keeps the pointer, and then both objects log.
    Tracked(Tracked&& io_other) noexcept : id(io_other.id), log(io_other.log) { io_other.log = nullptr; }
    Tracked& operator=(const Tracked&) = default;
    Tracked& operator=(Tracked&& io_other) noexcept
    {
        id = io_other.id;
        log = io_other.log;
        io_other.log = nullptr;
        return *this;
    }
    // The log must outlive every live object that points to it.
    ~Tracked()
    {
        if (log) {
            log->push_back(id);
        }
    }
    int id = -1;
    std::vector<int>* log = nullptr;
};

TEST(OctreeNode, CopiesDeeplySubdividesAfreshAndReleasesChildrenFromTheLast)
{
    Tree<int> tree(1);
    OctreeTemplatesSplitUniformly(tree.GetRoot(), 2);
    // The copy gets nodes of its own, so the splits and writes below must not show in the first
    // tree.
    Tree<int> copy = tree;
    copy.GetRoot().GetChildren()[3].Subdivide(OctreeTemplatesNumbered(100));
    copy.GetRoot().GetChildren()[3].GetChildren()[0].GetData() = -5;
    // 134 is child 4 of child 3, from 1 to 13 to 134; the copy's new split put 104 at the same
    // place.
    EXPECT_EQ(134, tree.GetRoot().GetChildren()[3].GetChildren()[4].GetData());
    EXPECT_EQ(100 + 4, copy.GetRoot().GetChildren()[3].GetChildren()[4].GetData());
    EXPECT_TRUE(tree.GetRoot().GetChildren()[3].GetChildren()[0].IsLeaf());

    // A second split replaces the children and their subtrees.
    copy.GetRoot().Subdivide(OctreeTemplatesNumbered(0));
    EXPECT_TRUE(copy.GetRoot().GetChildren()[3].IsLeaf());
    EXPECT_FALSE(tree.GetRoot().GetChildren()[3].IsLeaf());

    try {
        // This node is at level 2, where the splitting stopped, so it is a leaf and has no
        // children to return.
        tree.GetRoot().GetChildren()[3].GetChildren()[0].GetChildren();
        ADD_FAILURE() << "no exception";
    } catch (const std::logic_error& error) {
        EXPECT_STREQ("Tried to get the children of a leaf node", error.what());
    }

    // Declared outside the block, so it still exists when the node and its children are destroyed.
    std::vector<int> log;
    {
        Node<Tracked> node(Tracked(99, &log));
        std::array<Tracked, 8> data;
        for (int child = 0; child < 8; ++child) {
            data[child] = Tracked(child, &log);
        }
        node.Subdivide(std::move(data));
        // Drops what the setup logged, such as the temporary holding 99, so that only destruction
        // at the end of the block counts.
        log.clear();
    }
    // The root's own entry is removed, leaving just the order of the children, from last to first.
    log.erase(std::remove(log.begin(), log.end(), 99), log.end());
    EXPECT_EQ((std::vector<int>{7, 6, 5, 4, 3, 2, 1, 0}), log);
}

TEST(OctreeStepper, SiblingAndRightMovesStopAtTheEnds)
{
    IntNode root(1);
    OctreeTemplatesSplitUniformly(root, 2);

    // The root has no siblings and no ancestor to climb to, so both moves fail and leave the
    // stepper in place.
    IntStepper atRoot(root);
    EXPECT_FALSE(atRoot.GoToNextSibling());
    EXPECT_FALSE(atRoot.GoToRight());
    EXPECT_EQ(&root, &atRoot.GetNode());
    EXPECT_EQ(IndexStack(), atRoot.GetIndexStack());

    IntStepper stepper = StepperAt(root, {3});
    ASSERT_TRUE(stepper.GoToNextSibling());
    EXPECT_EQ(4u, stepper.GetIndexStack().GetIndexBottom());
    EXPECT_EQ(&root.GetChildren()[4], &stepper.GetNode());
    // A sibling move replaces the last path entry instead of adding one.
    EXPECT_EQ(1u, stepper.GetPath().size());

    IntStepper last = StepperAt(root, {7});
    EXPECT_FALSE(last.GoToNextSibling());
    EXPECT_EQ(Address({7}), last.GetIndexStack());

    // Right of the last child of child 2 is child 3; right of the last node in pre-order there is nothing.
    IntStepper inner = StepperAt(root, {2, 7});
    // Child 7 has no next sibling, so the move climbs to child 2 and takes that node's sibling,
    // ending one level higher.
    ASSERT_TRUE(inner.GoToRight());
    EXPECT_EQ(Address({3}), inner.GetIndexStack());
    EXPECT_EQ(&root.GetChildren()[3], &inner.GetNode());
    IntStepper end = StepperAt(root, {7, 7});
    EXPECT_FALSE(end.GoToRight());

    // A read-only copy stands on the same node.
    const Stepper<const IntNode> readOnly = inner;
    EXPECT_EQ(&inner.GetNode(), &readOnly.GetNode());
    EXPECT_EQ(inner.GetIndexStack(), readOnly.GetIndexStack());
}

TEST(OctreeStepper, NeighborMoves)
{
    // 48 marks y and z as spanned and bit 0 selects the upper x side, so 49 is the x-high face and
    // 48 the x-low one. 56 spans all three axes and therefore means no movement.
    const CubeElement<3> xHigh{CubeElementIds::Face(1u | 48u)};
    const CubeElement<3> xLow{CubeElementIds::Face(48u)};
    const CubeElement<3> cube{CubeElementIds::Cube(56u)};

    IntNode uniform(1);
    OctreeTemplatesSplitUniformly(uniform, 2);

    // Between level-2 siblings, and across to the next parent's child.
    IntStepper stepper = StepperAt(uniform, {0, 0});
    IndexStack expected = stepper.GetIndexStack();
    // The address is stepped on its own first, giving an expected result that does not depend on
    // the tree.
    ASSERT_TRUE(expected.Step(xHigh));
    ASSERT_TRUE(stepper.GoToNeighbor(xHigh));
    EXPECT_EQ(expected, stepper.GetIndexStack());
    EXPECT_EQ(2u, stepper.GetPath().size());
    EXPECT_EQ(&uniform.GetChildren()[0].GetChildren()[1], &stepper.GetNode());
    ASSERT_TRUE(stepper.GoToNeighbor(xHigh));
    // From x index 1 to 2 at level 2 the parent changes: the move goes up to the root and down
    // into child 1.
    EXPECT_EQ(&uniform.GetChildren()[1].GetChildren()[0], &stepper.GetNode());
    EXPECT_EQ(Address({1, 0}), stepper.GetIndexStack());

    // The cube itself stays; the x-low face of a cell at x = 0 leaves the unit cube.
    IntStepper origin = StepperAt(uniform, {0, 0});
    EXPECT_TRUE(origin.GoToNeighbor(cube));
    EXPECT_EQ(Address({0, 0}), origin.GetIndexStack());
    EXPECT_FALSE(origin.GoToNeighbor(xLow));
    EXPECT_EQ(Address({0, 0}), origin.GetIndexStack());
    EXPECT_EQ(2u, origin.GetPath().size());

    // One level coarser on the other side: false, on the coarser leaf.
    IntNode partial(1);
    partial.Subdivide(OctreeTemplatesNumbered(10));
    partial.GetChildren()[0].Subdivide(OctreeTemplatesNumbered(100));
    IntStepper fine = StepperAt(partial, {0, 1});
    // The level-2 neighbour would be {1, 0}, but child 1 is not split. The stepper has moved
    // despite the false result, so a caller cannot take false to mean it stayed in place.
    EXPECT_FALSE(fine.GoToNeighbor(xHigh));
    EXPECT_EQ(&partial.GetChildren()[1], &fine.GetNode());
    EXPECT_EQ(Address({1}), fine.GetIndexStack());

    // The common ancestor lies above the stepper's root: false and unmoved.
    IntStepper below(uniform.GetChildren()[0], Address({0}));
    below.GoToChild(VertexOf(1));
    EXPECT_FALSE(below.GoToNeighbor(xHigh));
    EXPECT_EQ(Address({0, 1}), below.GetIndexStack());
    EXPECT_EQ(&uniform.GetChildren()[0].GetChildren()[1], &below.GetNode());
}

// Rejects one address.
class RejectAddress : public IIteratorStrategy<IntStepper>
{
public:
    explicit RejectAddress(IndexStack i_address) : m_address(i_address) {}
    // Compares the whole address, so descendants of the rejected cell would be accepted here; they
    // are skipped because the iteration does not enter a rejected node.
    bool Accepts(const IntStepper& i_stepper) const override { return i_stepper.GetIndexStack() != m_address; }

private:
    IndexStack m_address;
};

// Collects the addresses in the order of the walk, so tests can compare order as well as content.
std::vector<IndexStack> Visit(const NodeIterableDepthFirst<IntStepper>& i_nodes)
{
    std::vector<IndexStack> visited;
    for (const IntStepper& stepper : i_nodes) {
        visited.push_back(stepper.GetIndexStack());
    }
    return visited;
}

TEST(OctreeDepthFirst, PreOrderSkipsRejectedSubtrees)
{
    IntNode root(1);
    root.Subdivide(OctreeTemplatesNumbered(10));
    const auto always = std::make_shared<IteratorStrategyAlwaysTrue<IntStepper>>();
    std::vector<IndexStack> expected = {IndexStack()};
    for (unsigned child = 0; child < 8; ++child) {
        expected.push_back(Address({child}));
    }
    EXPECT_EQ(expected, Visit(NodeIterableDepthFirst<IntStepper>(IntStepper(root), always)));

    // Children 2 and 5 are both split, so the walk must drop one whole subtree and still enter the
    // other.
    root.GetChildren()[2].Subdivide(OctreeTemplatesNumbered(20));
    root.GetChildren()[5].Subdivide(OctreeTemplatesNumbered(50));
    const std::vector<IndexStack> skipped =
        Visit(NodeIterableDepthFirst<IntStepper>(IntStepper(root), std::make_shared<RejectAddress>(Address({2}))));
    // The root, seven of its children and the eight children of child 5.
    ASSERT_EQ(1u + 7u + 8u, skipped.size());
    for (const IndexStack& address : skipped) {
        EXPECT_NE(Address({2}), address);
        if (address.GetLevel() == 2) {
            EXPECT_EQ(5u, address.GetIndexTop());
        }
    }
    // The root and children 0, 1, 3, 4 and 5 take positions 0 to 5, and the first child of 5
    // follows its parent directly.
    EXPECT_EQ(Address({5, 0}), skipped[6]);

    // Rejecting the start leaves nothing to visit, so the range is empty.
    const NodeIterableDepthFirst<IntStepper> none(IntStepper(root), std::make_shared<RejectAddress>(IndexStack()));
    EXPECT_TRUE(none.begin() == none.end());
    EXPECT_FALSE(NodeIterableDepthFirst<IntStepper>(IntStepper(root), always).begin() == none.end());
}

class SplitBelowLevel : public ISubdivisionCriterion<IntStepper>
{
public:
    explicit SplitBelowLevel(std::uint64_t i_level) : m_level(i_level) {}
    bool ShouldSubdivide(const IntStepper& i_stepper) const override
    {
        // The limit is exclusive: with 2, cells at levels 0 and 1 split and those at level 2
        // remain leaves.
        return i_stepper.GetIndexStack().GetLevel() < m_level;
    }

private:
    std::uint64_t m_level;
};

class ChildrenByParent : public ISubdivisionStrategy<IntStepper>
{
public:
    ChildrenData CalculateChildrenData(const IntStepper& i_stepper) const override
    {
        // Uses the same numbering as the uniform split, so expected values can be worked out the
        // same way.
        return OctreeTemplatesNumbered(10 * i_stepper.GetNode().GetData());
    }
};

TEST(OctreeSubdivide, SplitsNewChildrenUntilTheCriterionDeclines)
{
    Tree<int> tree(1);
    // The result counts splits, not new nodes: the root and its eight children make 9.
    EXPECT_EQ(9u, Subdivide(IntStepper(tree.GetRoot()), SplitBelowLevel(2), ChildrenByParent()));
    int leaves = 0;
    const auto always = std::make_shared<IteratorStrategyAlwaysTrue<IntStepper>>();
    for (const IntStepper& stepper : NodeIterableDepthFirst<IntStepper>(IntStepper(tree.GetRoot()), always)) {
        if (stepper.IsLeaf()) {
            ++leaves;
            EXPECT_EQ(2u, stepper.GetIndexStack().GetLevel());
        }
    }
    EXPECT_EQ(64, leaves);
    // The data passes from 1 to 13 for child 3 and then to 136 for its child 6, so new children
    // were filled from their own parent.
    EXPECT_EQ(136, tree.GetRoot().GetChildren()[3].GetChildren()[6].GetData());

    // Split nodes are passed over; only the leaves below the new limit are split.
    EXPECT_EQ(64u, Subdivide(IntStepper(tree.GetRoot()), SplitBelowLevel(3), ChildrenByParent()));
    // With the leaves already at level 3, nothing is below the limit, so repeating the call
    // changes nothing.
    EXPECT_EQ(0u, Subdivide(IntStepper(tree.GetRoot()), SplitBelowLevel(3), ChildrenByParent()));
}

} // namespace
} // namespace octree
} // namespace vek

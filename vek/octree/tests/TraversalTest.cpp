/*
 * Checks which nodes, faces, edges and vertices an octree traversal reports, in what order and
 * with which cells around them. Traverse walks a tree with a RecordingVisitor, whose hooks turn
 * each callback into a Call with copied cell addresses that the tests examine after the walk. A
 * tree split once is compared call by call and deeper uniform trees by counts. SharedElement
 * rebuilds the geometry of a call from its addresses, to show that the neighbours touch and that
 * no element comes twice.
 */
#include "vek/octree/Traversal.h"
#include "vek/octree/ITreeElementVisitor.h"
#include "vek/octree/Node.h"
#include "vek/octree/Stepper.h"
#include "vek/octree/Tree.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <set>
#include <tuple>
#include <vector>

namespace vek {
namespace octree {
namespace {

using IntNode = Node<int>;
using ConstStepper = Stepper<const IntNode>;

enum class Hook
{
    Node,
    Face,
    Edge,
    Vertex
};

// One callback in comparable form. A node call has no vertices and fills only slot 0 of cells; the
// other kinds fill all eight slots and name in vertices the slots that touch the element.
struct Call
{
    Hook hook;
    std::vector<std::uint32_t> vertices;
    // A single axis bit, 1 for x, 2 for y and 4 for z: the normal of a face or the direction of an
    // edge. It stays 0 for nodes and vertices.
    std::uint32_t orientation = 0;
    std::array<IndexStack, 8> cells;
};

class RecordingVisitor : public ITreeElementVisitor<ConstStepper>
{
public:
    std::vector<Call> calls;

    std::size_t Count(Hook i_hook) const
    {
        std::size_t count = 0;
        for (const Call& call : calls) {
            count += call.hook == i_hook ? 1 : 0;
        }
        return count;
    }

    void VisitNode_(const ConstStepper& i_stepper) override
    {
        Call call{Hook::Node, {}, 0, {}};
        call.cells[0] = i_stepper.GetIndexStack();
        calls.push_back(call);
    }
    void VisitFace_(const std::array<ConstStepper, 8>& i_steppers,
                    const std::array<CubeElementIds::Vertex, 2>& i_vertices,
                    CubeSpaceIds::Orientation i_orientation) override
    {
        calls.push_back(Record(Hook::Face, i_steppers, {i_vertices[0], i_vertices[1]}, i_orientation));
    }
    void VisitEdge_(const std::array<ConstStepper, 8>& i_steppers,
                    const std::array<CubeElementIds::Vertex, 4>& i_vertices,
                    CubeSpaceIds::Orientation i_orientation) override
    {
        calls.push_back(Record(Hook::Edge, i_steppers, {i_vertices[0], i_vertices[1], i_vertices[2], i_vertices[3]},
                               i_orientation));
    }
    void VisitVertex_(const std::array<ConstStepper, 8>& i_steppers) override
    {
        // The hook passes no vertex list, so all eight slots are named here, which lets
        // SharedElement treat a vertex like a face or an edge.
        calls.push_back(Record(Hook::Vertex, i_steppers, {0, 1, 2, 3, 4, 5, 6, 7}, 0));
    }

private:
    static Call Record(Hook i_hook, const std::array<ConstStepper, 8>& i_steppers,
                       std::vector<std::uint32_t> i_vertices, std::uint32_t i_orientation)
    {
        Call call{i_hook, std::move(i_vertices), i_orientation, {}};
        for (std::size_t p = 0; p < 8; ++p) {
            call.cells[p] = i_steppers[p].GetIndexStack();
        }
        return call;
    }
};

// Builds a cell address from child numbers, coarsest first: {1} is child 1 of the root, and an
// empty list gives the root itself.
IndexStack TraversalAddress(std::initializer_list<unsigned> i_children)
{
    IndexStack address;
    for (const unsigned child : i_children) {
        address.PushBottom(IndexStack(CubeElementIds::Vertex(child)));
    }
    return address;
}

void TraversalSplitUniformly(IntNode& io_node, int i_levels)
{
    if (i_levels == 0) {
        return;
    }
    io_node.Subdivide({});
    for (IntNode& child : io_node.GetChildren()) {
        TraversalSplitUniformly(child, i_levels - 1);
    }
}

RecordingVisitor Traverse(const Tree<int>& i_tree)
{
    RecordingVisitor visitor;
    internal::TraverseNode_(ConstStepper(i_tree.GetRoot()), visitor);
    return visitor;
}

// A root split once whose child 0 is split again.
Tree<int> MixedTree()
{
    Tree<int> tree(0);
    tree.GetRoot().Subdivide({});
    tree.GetRoot().GetChildren()[0].Subdivide({});
    return tree;
}

// The cells named by a face, edge or vertex call must meet at one interior element of the right kind: on every
// axis the element does not span, the cells on the low side end at the element's coordinate and those on the high
// side start there, strictly inside the root cell (a coarser leaf in two places only contains it); on a spanned
// axis their ranges overlap. Returns the element as (low, high) per axis in units of the finest level used, so
// callers can check that no element comes twice.
std::array<std::pair<std::uint64_t, std::uint64_t>, 3> SharedElement(const Call& i_call)
{
    constexpr std::size_t fine = 8;
    std::array<std::pair<std::uint64_t, std::uint64_t>, 3> element{};
    for (std::size_t axis = 0; axis < 3; ++axis) {
        // A face spans the two axes other than its normal, an edge only its own direction and a
        // vertex none. With orientation 1 a face spans y and z, an edge x.
        const bool spanned = i_call.hook == Hook::Face   ? (1u << axis) != i_call.orientation
                             : i_call.hook == Hook::Edge ? (1u << axis) == i_call.orientation
                                                         : false;
        std::uint64_t low = 0;
        std::uint64_t high = std::uint64_t(1) << fine;
        std::uint64_t lowSideEnd = high;
        std::uint64_t highSideStart = 0;
        const auto range = [&](std::uint32_t i_p) {
            const IndexStack& cell = i_call.cells[i_p];
            // A level 1 cell is 128 units wide and a level 2 cell 64, so x = 1 covers 128 to 256
            // at level 1 and 64 to 128 at level 2. Cells deeper than level 8 do not fit this
            // scale.
            const std::uint64_t size = std::uint64_t(1) << (fine - cell.GetLevel());
            const std::uint64_t coordinate = axis == 0 ? cell.GetX() : (axis == 1 ? cell.GetY() : cell.GetZ());
            return std::make_pair(coordinate * size, coordinate * size + size);
        };
        for (const std::uint32_t p : i_call.vertices) {
            const auto cell = range(p);
            if (spanned) {
                low = std::max(low, cell.first);
                high = std::min(high, cell.second);
            } else if ((p >> axis) & 1u) {
                // The slot's bit for this axis puts it on the high side. The tightest bound wins,
                // since a coarse leaf in two slots can reach past the element: with child 1 at z 0
                // to 128 in slots 1 and 5, the fine cells still give 64 for both sides.
                highSideStart = std::max(highSideStart, cell.first);
            } else {
                lowSideEnd = std::min(lowSideEnd, cell.second);
            }
        }
        if (spanned) {
            EXPECT_LT(low, high) << "axis " << axis;
            element[axis] = {low, high};
            continue;
        }
        EXPECT_EQ(lowSideEnd, highSideStart) << "axis " << axis;
        EXPECT_GT(lowSideEnd, 0u) << "axis " << axis;
        EXPECT_LT(lowSideEnd, std::uint64_t(1) << fine) << "axis " << axis;
        // The bounds come from the tightest cells only, so each cell is checked again: it has to
        // touch or contain the coordinate from its own side.
        for (const std::uint32_t p : i_call.vertices) {
            const auto cell = range(p);
            if ((p >> axis) & 1u) {
                EXPECT_TRUE(cell.first <= lowSideEnd && lowSideEnd < cell.second) << "axis " << axis;
            } else {
                EXPECT_TRUE(cell.first < lowSideEnd && lowSideEnd <= cell.second) << "axis " << axis;
            }
        }
        element[axis] = {lowSideEnd, lowSideEnd};
    }
    return element;
}

void ExpectInteriorElementsOnce(const RecordingVisitor& i_visitor)
{
    std::set<std::tuple<int, std::array<std::pair<std::uint64_t, std::uint64_t>, 3>>> seen;
    for (const Call& call : i_visitor.calls) {
        if (call.hook == Hook::Node) {
            // A node call names no slots, so SharedElement would find no bounds and fail its
            // checks.
            continue;
        }
        EXPECT_TRUE(seen.insert({static_cast<int>(call.hook), SharedElement(call)}).second);
    }
}

} // namespace

TEST(Traversal, LeafRootIsOneNodeCall)
{
    const Tree<int> tree(0);
    const RecordingVisitor visitor = Traverse(tree);
    ASSERT_EQ(1u, visitor.calls.size());
    EXPECT_EQ(Hook::Node, visitor.calls[0].hook);
    EXPECT_EQ(IndexStack(), visitor.calls[0].cells[0]);
}

TEST(Traversal, RootSplitOnceGivesTheCallsInOrderWithTheChildrenArray)
{
    Tree<int> tree(0);
    tree.GetRoot().Subdivide({});
    const RecordingVisitor visitor = Traverse(tree);

    // The expected order is the eight nodes, then faces and edges for x, y and z in turn, then the
    // centre vertex: 8 + 12 + 6 + 1 = 27 calls. The vertex lists are compared in order too, so {0,
    // 4, 1, 5} is not the same as {0, 1, 4, 5}.
    std::vector<Call> expected;
    for (std::uint32_t child = 0; child < 8; ++child) {
        expected.push_back({Hook::Node, {}, 0, {}});
        expected.back().cells[0] = TraversalAddress({child});
    }
    const auto faces = [&](std::uint32_t i_orientation, std::vector<std::vector<std::uint32_t>> i_pairs) {
        for (auto& pair : i_pairs) {
            expected.push_back({Hook::Face, pair, i_orientation, {}});
        }
    };
    const auto edges = [&](std::uint32_t i_orientation, std::vector<std::vector<std::uint32_t>> i_lists) {
        for (auto& list : i_lists) {
            expected.push_back({Hook::Edge, list, i_orientation, {}});
        }
    };
    faces(1, {{0, 1}, {2, 3}, {4, 5}, {6, 7}});
    edges(1, {{0, 2, 4, 6}, {1, 3, 5, 7}});
    faces(2, {{0, 2}, {4, 6}, {1, 3}, {5, 7}});
    edges(2, {{0, 4, 1, 5}, {2, 6, 3, 7}});
    faces(4, {{0, 4}, {1, 5}, {2, 6}, {3, 7}});
    edges(4, {{0, 1, 2, 3}, {4, 5, 6, 7}});
    expected.push_back({Hook::Vertex, {0, 1, 2, 3, 4, 5, 6, 7}, 0, {}});

    ASSERT_EQ(expected.size(), visitor.calls.size());
    for (std::size_t index = 0; index < expected.size(); ++index) {
        const Call& call = visitor.calls[index];
        SCOPED_TRACE(index);
        EXPECT_EQ(expected[index].hook, call.hook);
        EXPECT_EQ(expected[index].vertices, call.vertices);
        EXPECT_EQ(expected[index].orientation, call.orientation);
        if (call.hook == Hook::Node) {
            EXPECT_EQ(expected[index].cells[0], call.cells[0]);
            continue;
        }
        for (std::uint32_t p = 0; p < 8; ++p) {
            // Every slot p holds child p, whichever slots the call names.
            EXPECT_EQ(TraversalAddress({p}), call.cells[p]);
        }
    }
}

TEST(Traversal, UniformTreesReportEveryInteriorElementOnce)
{
    // With n = 2^depth cells per side the counts are n^3 nodes, 3n^2(n-1) faces, 3n(n-1)^2 edges
    // and (n-1)^3 vertices. Depth 2 has n = 4, hence 64, 144, 108 and 27.
    struct Case
    {
        int depth;
        std::size_t nodes, faces, edges, vertices;
    };
    for (const Case& c : {Case{1, 8, 12, 6, 1}, Case{2, 64, 144, 108, 27}, Case{3, 512, 1344, 1176, 343}}) {
        SCOPED_TRACE(c.depth);
        Tree<int> tree(0);
        TraversalSplitUniformly(tree.GetRoot(), c.depth);
        const RecordingVisitor visitor = Traverse(tree);
        EXPECT_EQ(c.nodes, visitor.Count(Hook::Node));
        EXPECT_EQ(c.faces, visitor.Count(Hook::Face));
        EXPECT_EQ(c.edges, visitor.Count(Hook::Edge));
        EXPECT_EQ(c.vertices, visitor.Count(Hook::Vertex));
        if (c.depth == 2) {
            ExpectInteriorElementsOnce(visitor);
        }
    }
}

TEST(Traversal, MixedLevelsReportFineElementsBesideTheCoarseLeaf)
{
    const Tree<int> tree = MixedTree();
    const RecordingVisitor visitor = Traverse(tree);
    // Child 0 adds 8 leaves to the other 7. The faces are 12 inside child 0, 12 fine ones on its
    // three shared sides and 9 between coarse leaves. The edges are 6 inside child 0, 12 within
    // those sides, 6 halves of split coarse edges and 3 whole ones.
    EXPECT_EQ(15u, visitor.Count(Hook::Node));
    EXPECT_EQ(33u, visitor.Count(Hook::Face));
    EXPECT_EQ(27u, visitor.Count(Hook::Edge));
    EXPECT_EQ(8u, visitor.Count(Hook::Vertex));
    ExpectInteriorElementsOnce(visitor);

    const IndexStack child1 = TraversalAddress({1});
    std::size_t facesWithChild1 = 0;
    std::vector<std::vector<std::uint32_t>> yEdgesInThatFace;
    std::size_t centres = 0;
    for (const Call& call : visitor.calls) {
        // In a face across x the second slot is on the high side, so this finds the faces where
        // child 1 lies beyond child 0. Child 0 has four fine cells there, hence 4 faces.
        if (call.hook == Hook::Face && call.orientation == 1 && call.cells[call.vertices[1]] == child1) {
            ++facesWithChild1;
            EXPECT_EQ(2u, call.cells[call.vertices[0]].GetLevel());
            IndexStack parent = call.cells[call.vertices[0]];
            parent.PopBottom(1);
            EXPECT_EQ(TraversalAddress({0}), parent);
        }
        // A y edge lists its two high x slots last. Child 1 fills both when the edge lies in the
        // middle of its side towards child 0, and that edge comes in two halves along y.
        if (call.hook == Hook::Edge && call.orientation == 2 && call.cells[call.vertices[2]] == child1 &&
            call.cells[call.vertices[3]] == child1) {
            yEdgesInThatFace.push_back(call.vertices);
            EXPECT_EQ(2u, call.cells[call.vertices[0]].GetLevel());
            EXPECT_EQ(2u, call.cells[call.vertices[1]].GetLevel());
        }
        // The centre of that side has the coarse leaf in all four high x slots and fine cells in
        // the four low ones.
        if (call.hook == Hook::Vertex && call.cells[1] == child1 && call.cells[3] == child1 &&
            call.cells[5] == child1 && call.cells[7] == child1) {
            ++centres;
            for (const std::uint32_t p : {0u, 2u, 4u, 6u}) {
                EXPECT_EQ(2u, call.cells[p].GetLevel());
            }
        }
    }
    EXPECT_EQ(4u, facesWithChild1);
    EXPECT_EQ((std::vector<std::vector<std::uint32_t>>{{0, 4, 1, 5}, {2, 6, 3, 7}}), yEdgesInThatFace);
    EXPECT_EQ(1u, centres);
}

} // namespace octree
} // namespace vek

#include "vek/math3d/CubeEdgeIterable.h"
#include "vek/math3d/CubeFaceIterable.h"
#include "vek/math3d/CubeVertexIterable.h"
#include "vek/octree/ITreeElementVisitor.h"
#include "vek/octree/OctreeElementLayer.h"
#include "vek/octree/PredefinedNodeDataCalculator.h"
#include "vek/octree/Traversal.h"

#include <gtest/gtest.h>

#include <map>
#include <set>
#include <tuple>
#include <vector>

namespace vek {
namespace octree {
namespace {

// Every slot's value is itself optional: a slot can be settled without data.
using Slot = optional<int>;
using Layer = OctreeElementLayer<Slot, Slot, Slot, Slot>;
using Accessor = NodeDataAccessor<Slot, Slot, Slot, Slot>;
using Calculator = INodeDataCalculator<Slot, Slot, Slot, Slot>;
using Predefined = PredefinedNodeDataCalculator<Slot, Slot, Slot, Slot>;
using LayerNode = Layer::NodeType;
using V = CubeElementIds::Vertex;

Predefined Empty(bool i_only_unassigned = true)
{
    return Predefined({}, {}, {}, Slot(), i_only_unassigned);
}

// Vertex i gets 100 + i, edge i 200 + i, face i 300 + i (in the iterables' orders), the cube 400.
Predefined Numbered(int i_offset = 0, bool i_only_unassigned = false)
{
    std::array<Slot, 8> vertices;
    std::array<Slot, 12> edges;
    std::array<Slot, 6> faces;
    for (int i = 0; i < 8; ++i) {
        vertices[i] = i_offset + 100 + i;
    }
    for (int i = 0; i < 12; ++i) {
        edges[i] = i_offset + 200 + i;
    }
    for (int i = 0; i < 6; ++i) {
        faces[i] = i_offset + 300 + i;
    }
    return Predefined(vertices, edges, faces, Slot(i_offset + 400), i_only_unassigned);
}

// Settles every unassigned slot with a new number and counts how many it settled.
class CountingCalculator : public Calculator
{
public:
    mutable int computed = 0;

    void CalculateData(const Accessor& i_accessor) const override
    {
        for (const V vertex : CubeVertexIterable<CubeElementIds::Cube>()) {
            Settle(i_accessor.GetVertexData(vertex));
        }
        for (const CubeElementIds::Edge edge : CubeEdgeIterable<CubeElementIds::Cube>()) {
            Settle(i_accessor.GetEdgeData(edge));
        }
        for (const CubeElementIds::Face face : CubeFaceIterable<CubeElementIds::Cube>()) {
            Settle(i_accessor.GetFaceData(face));
        }
        Settle(i_accessor.GetCubeData());
    }

private:
    void Settle(optional<Slot>& io_slot) const
    {
        if (!io_slot.has_value()) {
            io_slot = Slot(++computed);
        }
    }
};

Stepper<LayerNode> Down(Stepper<LayerNode> i_stepper, std::initializer_list<unsigned> i_children)
{
    for (const unsigned child : i_children) {
        i_stepper.GoToChild(V(child));
    }
    return i_stepper;
}

// All 27 slots of the cell, as pointers to the owning slots, keyed by the element's position on the lattice of
// half cells of its level (so that equal elements of neighbouring cells get equal keys).
std::map<std::tuple<std::size_t, std::uint64_t, std::uint64_t, std::uint64_t, int>, const void*>
SlotsOf(const Stepper<LayerNode>& i_cell)
{
    std::map<std::tuple<std::size_t, std::uint64_t, std::uint64_t, std::uint64_t, int>, const void*> slots;
    const Accessor accessor(i_cell);
    const IndexStack& cell = i_cell.GetIndexStack();
    const auto key = [&](std::uint32_t i_code, int i_kind) {
        std::uint64_t position[3];
        const std::uint32_t coordinates[3] = {cell.GetX(), cell.GetY(), cell.GetZ()};
        for (unsigned axis = 0; axis < 3; ++axis) {
            position[axis] =
                2 * std::uint64_t(coordinates[axis]) + 2 * ((i_code >> axis) & 1u) + ((i_code >> (axis + 3)) & 1u);
        }
        return std::make_tuple(cell.GetLevel(), position[0], position[1], position[2], i_kind);
    };
    for (const V vertex : CubeVertexIterable<CubeElementIds::Cube>()) {
        slots[key(vertex, 0)] = &accessor.GetVertexData(vertex);
    }
    for (const CubeElementIds::Edge edge : CubeEdgeIterable<CubeElementIds::Cube>()) {
        slots[key(edge, 1)] = &accessor.GetEdgeData(edge);
    }
    for (const CubeElementIds::Face face : CubeFaceIterable<CubeElementIds::Cube>()) {
        slots[key(face, 2)] = &accessor.GetFaceData(face);
    }
    slots[key(56, 3)] = &accessor.GetCubeData();
    return slots;
}

ConstOELStepper<Slot, Slot, Slot, Slot> ConstAt(const Layer& i_layer, std::initializer_list<unsigned> i_children)
{
    Stepper<const LayerNode> stepper(i_layer.GetRootConstStepper().GetRoot());
    for (const unsigned child : i_children) {
        stepper.GoToChild(V(child));
    }
    return ConstOELStepper<Slot, Slot, Slot, Slot>(stepper);
}

} // namespace

TEST(ElementLayer, RootCellsUpperElementsLiveInTheGuardCells)
{
    const Layer layer(Numbered());
    const auto root = layer.GetRootConstStepper();
    EXPECT_EQ(1u, root.GetIndexStack().GetLevel());
    EXPECT_EQ(0u, root.GetIndexStack().GetX() + root.GetIndexStack().GetY() + root.GetIndexStack().GetZ());

    const auto& guards = root.GetRoot().GetChildren();
    EXPECT_EQ(Slot(107), guards[7].GetData().m_vertex_data);
    // Face 49 (x high) is at position 1 of the faces, edge 35 (z at x and y high) at position 11 of the edges.
    EXPECT_EQ(Slot(301), guards[1].GetData().m_face_data[0]);
    EXPECT_EQ(Slot(211), guards[3].GetData().m_edge_data[2]);
    EXPECT_EQ(Slot(107), root.GetVertexData(V(7)));
    EXPECT_EQ(Slot(301), root.GetFaceData(CubeElementIds::Face(49)));
    EXPECT_EQ(Slot(211), root.GetEdgeData(CubeElementIds::Edge(35)));
    // The cell's own elements stay in the cell.
    EXPECT_EQ(Slot(100), root.GetVertexData(V(0)));
    EXPECT_EQ(Slot(200), root.GetEdgeData(CubeElementIds::Edge(8)));
    EXPECT_EQ(Slot(304), root.GetFaceData(CubeElementIds::Face(24)));
    EXPECT_EQ(Slot(400), root.GetCubeData());
}

TEST(ElementLayer, EmptyCalculatorSettlesEverySlotWithoutData)
{
    Layer layer(Empty());
    const std::map<std::tuple<std::size_t, std::uint64_t, std::uint64_t, std::uint64_t, int>, const void*> slots =
        SlotsOf(layer.GetRootStepper());
    ASSERT_EQ(27u, slots.size());
    for (const auto& slot : slots) {
        const auto& value = *static_cast<const optional<Slot>*>(slot.second);
        EXPECT_TRUE(value.has_value());
        EXPECT_FALSE(value->has_value());
    }
    EXPECT_TRUE(layer.GetRootConstStepper().IsLeaf());
    for (unsigned guard = 1; guard < 8; ++guard) {
        EXPECT_TRUE(ConstAt(layer, {guard}).IsLeaf());
    }
}

TEST(ElementLayer, SubdividedRootCellGivesTheGuardCellsPlaceholders)
{
    Layer layer(Empty());
    layer.GetRootStepper().Subdivide(Numbered());
    EXPECT_FALSE(layer.GetRootConstStepper().IsLeaf());
    for (unsigned guard = 1; guard < 8; ++guard) {
        const auto cell = ConstAt(layer, {guard});
        EXPECT_FALSE(cell.GetNode().IsLeaf()) << guard;
        EXPECT_TRUE(cell.IsLeaf()) << guard;
    }
    // Child 7's upper corner is the root cell's vertex 7 at the children's level, owned by guard 7's child 0.
    const auto child7 = ConstAt(layer, {0, 7});
    EXPECT_EQ(Slot(107), child7.GetVertexData(V(7)));
    EXPECT_EQ(Slot(107), ConstAt(layer, {7, 0}).GetNode().GetData().m_vertex_data);
    EXPECT_FALSE(ConstAt(layer, {7, 0}).GetNode().GetData().m_cube_data.has_value());

    // A second subdivision with an only-unassigned calculator keeps the children and every value.
    const LayerNode* firstChild = &ConstAt(layer, {0, 0}).GetNode();
    layer.GetRootStepper().Subdivide(Numbered(1000, true));
    EXPECT_EQ(firstChild, &ConstAt(layer, {0, 0}).GetNode());
    EXPECT_EQ(Slot(107), child7.GetVertexData(V(7)));
    EXPECT_EQ(Slot(400), child7.GetCubeData());
}

TEST(ElementLayer, SharedElementsOfFaceNeighboursAreComputedOnce)
{
    CountingCalculator calculator;
    Layer layer(calculator);
    layer.GetRootStepper().Subdivide(calculator);
    const Stepper<LayerNode> rootCell = layer.GetRootStepper();
    OELStepper<Slot, Slot, Slot, Slot>(Down(rootCell, {0})).Subdivide(calculator);
    const int beforeB = calculator.computed;
    OELStepper<Slot, Slot, Slot, Slot>(Down(rootCell, {1})).Subdivide(calculator);
    // The children of B form a 2 x 2 x 2 block of 27 vertices, 54 edges, 36 faces and 8 cubes; the 9 vertices, 12
    // edges and 4 faces on the face shared with A's children were computed with A.
    EXPECT_EQ(125 - 25, calculator.computed - beforeB);
    for (const unsigned y : {0u, 2u}) {
        for (const unsigned z : {0u, 4u}) {
            const auto a = ConstAt(layer, {0, 0, 1 | y | z});
            const auto b = ConstAt(layer, {0, 1, y | z});
            EXPECT_EQ(a.GetFaceData(CubeElementIds::Face(49)), b.GetFaceData(CubeElementIds::Face(48)));
            EXPECT_EQ(a.GetVertexData(V(7)), b.GetVertexData(V(6)));
            EXPECT_EQ(a.GetEdgeData(CubeElementIds::Edge(35)), b.GetEdgeData(CubeElementIds::Edge(34)));
        }
    }
}

TEST(ElementLayer, EveryCellSharingAnElementReachesTheSameSlot)
{
    CountingCalculator calculator;
    Layer layer(calculator);
    const Stepper<LayerNode> rootCell = layer.GetRootStepper();
    layer.GetRootStepper().Subdivide(calculator);
    for (const unsigned child : {0u, 3u, 6u, 7u}) {
        OELStepper<Slot, Slot, Slot, Slot>(Down(rootCell, {child})).Subdivide(calculator);
    }
    OELStepper<Slot, Slot, Slot, Slot>(Down(rootCell, {7, 0})).Subdivide(calculator);

    // Every cell whose calculator ran: the root cell, its children and the grandchildren made above.
    std::vector<Stepper<LayerNode>> cells{rootCell};
    for (unsigned child = 0; child < 8; ++child) {
        cells.push_back(Down(rootCell, {child}));
    }
    for (const unsigned child : {0u, 3u, 6u, 7u}) {
        for (unsigned grandchild = 0; grandchild < 8; ++grandchild) {
            cells.push_back(Down(rootCell, {child, grandchild}));
        }
    }
    for (unsigned great = 0; great < 8; ++great) {
        cells.push_back(Down(rootCell, {7, 0, great}));
    }
    std::map<std::tuple<std::size_t, std::uint64_t, std::uint64_t, std::uint64_t, int>, const void*> seen;
    std::size_t shared = 0;
    for (const Stepper<LayerNode>& cell : cells) {
        for (const auto& slot : SlotsOf(cell)) {
            const auto inserted = seen.insert(slot);
            if (!inserted.second) {
                ++shared;
                EXPECT_EQ(inserted.first->second, slot.second);
            }
            EXPECT_TRUE(static_cast<const optional<Slot>*>(slot.second)->has_value());
        }
    }
    EXPECT_GT(shared, 100u);
    // Each distinct element was computed exactly once.
    EXPECT_EQ(static_cast<int>(seen.size()), calculator.computed);
}

TEST(ElementLayer, TraversalTreatsPlaceholderNodesAsLeaves)
{
    using ConstStepper = ConstOELStepper<Slot, Slot, Slot, Slot>;
    struct NodeCounter : ITreeElementVisitor<ConstStepper>
    {
        int nodes = 0, faces = 0, edges = 0, vertices = 0;
        void VisitNode_(const ConstStepper&) override { ++nodes; }
        void VisitFace_(const std::array<ConstStepper, 8>&, const std::array<V, 2>&, CubeSpaceIds::Orientation) override
        {
            ++faces;
        }
        void VisitEdge_(const std::array<ConstStepper, 8>&, const std::array<V, 4>&, CubeSpaceIds::Orientation) override
        {
            ++edges;
        }
        void VisitVertex_(const std::array<ConstStepper, 8>&) override { ++vertices; }
    };
    Layer layer(Empty());
    layer.GetRootStepper().Subdivide(Empty());
    // Child 0's upper neighbours, children 1 to 7 of the root cell, now carry placeholder children.
    OELStepper<Slot, Slot, Slot, Slot>(Down(layer.GetRootStepper(), {0})).Subdivide(Empty());
    EXPECT_FALSE(ConstAt(layer, {0, 1}).GetNode().IsLeaf());

    NodeCounter counter;
    internal::TraverseNode_(layer.GetRootConstStepper(), counter);
    EXPECT_EQ(15, counter.nodes);
    EXPECT_EQ(33, counter.faces);
    EXPECT_EQ(27, counter.edges);
    EXPECT_EQ(8, counter.vertices);
}

} // namespace octree
} // namespace vek

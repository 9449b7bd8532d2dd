/*
 * Tests the steps of the dual contouring visitor separately: the sign test on an edge, the face
 * two cells share, the winding, the way a quad is cut, and which cell decides whether an edge
 * emits anything. Small octrees are sampled from a lambda with a split rule chosen by address, and
 * At walks to the cells a test needs. Expected and actual triangles are both normalised, so
 * comparisons ignore the order of triangles and their starting corner but still notice a reversed
 * winding.
 */
#include "vek/isosurfacing/DualContouringHelpers.h"
#include "vek/isosurfacing/Isosurfacing.h"
#include "vek/isosurfacing/VisitorDualContouring.h"

#include "TestFields.h"
#include "testsupport/MessageOf.h"

#include "vek/functions3d/SampleFunctionToOctree.h"
#include "vek/math3d/CubeEdgeIterable.h"
#include "vek/math3d/Matrix.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <functional>
#include <limits>
#include <memory>
#include <stdexcept>
#include <vector>

using namespace vek;
using Functions3D::SampledConstStepper;
using Isosurfacing::VisitorDualContouring;
using IsosurfacingTests::CountingField;
using TestSupport::MessageOf;
using V = CubeElementIds::Vertex;

namespace {

const double notANumber = std::numeric_limits<double>::quiet_NaN();

using Corners = std::array<Point<float, 3>, 3>;

// With the identity transform mesh coordinates equal those of the unit root cell, so expected
// corners can be written down directly.
Matrix<double> Identity()
{
    return Matrix<double>(Point<double, 3>(0, 0, 0), Vector<double, 3>(1, 0, 0), Vector<double, 3>(0, 1, 0),
                          Vector<double, 3>(0, 0, 1));
}

// Splits the cells whose address the predicate accepts.
class SplitWhere : public Functions3D::SampledCriterion
{
public:
    explicit SplitWhere(std::function<bool(const octree::IndexStack&)> i_split) : m_split(std::move(i_split)) {}
    bool ShouldSubdivide(const Functions3D::SampledStepper& i_stepper) const override
    {
        // The decision uses the cell's address and not its samples, so a test fixes the shape of
        // the tree independently of the field.
        return m_split(i_stepper.GetIndexStack());
    }

private:
    std::function<bool(const octree::IndexStack&)> m_split;
};

Functions3D::SampledTree Sampled(std::function<double(const Point<double, 3>&)> i_field,
                                 std::function<bool(const octree::IndexStack&)> i_split)
{
    return Functions3D::SampleFunctionToOctree(std::make_shared<CountingField>(std::move(i_field)),
                                               SplitWhere(std::move(i_split)));
}

// Accepts the root alone, which gives eight leaves at level 1.
bool UpToLevel1(const octree::IndexStack& i_cell)
{
    return i_cell.GetLevel() < 1;
}

// In a child number bit 0 selects the high x half, bit 1 high y and bit 2 high z. The list {0, 5}
// goes to child 0 of the root and then to its child 5, at high x and high z; an empty list stays
// at the root.
SampledConstStepper At(const Functions3D::SampledTree& i_tree, std::initializer_list<unsigned> i_children)
{
    SampledConstStepper stepper(i_tree.GetRoot());
    for (const unsigned child : i_children) {
        stepper.GoToChild(V(child));
    }
    return stepper;
}

// The mesh holds float points, so expected doubles must be rounded the same way before they can be
// compared for equality.
Point<float, 3> Narrow(const Point<double, 3>& i_point)
{
    return Point<float, 3>(float(i_point[0]), float(i_point[1]), float(i_point[2]));
}

// Each triangle rotated to start at its smallest corner, so that equal windings compare equal.
std::vector<Corners> Triangles(const FaceVertexMesh& i_mesh)
{
    std::vector<Corners> triangles;
    for (std::size_t t = 0; t < i_mesh.GetNumTriangles(); ++t) {
        Corners corners;
        for (std::size_t k = 0; k < 3; ++k) {
            corners[k] = i_mesh.GetPoint(i_mesh.GetTriangle(t).GetVertexIndex(k));
        }
        // The corners are stored in mesh order and Normalised does the rotating. The winding test
        // relies on this unchanged order.
        triangles.push_back(corners);
    }
    return triangles;
}

bool Less(const Point<float, 3>& a, const Point<float, 3>& b)
{
    // Orders by x, then y, then z, reading the components as three consecutive floats.
    return std::lexicographical_compare(&a[0], &a[0] + 3, &b[0], &b[0] + 3);
}

std::vector<Corners> Normalised(std::vector<Corners> i_triangles)
{
    for (Corners& corners : i_triangles) {
        // At most two turns bring the smallest corner to the front, and a rotation, unlike a swap,
        // keeps the winding: (c, a, b) becomes (a, b, c). The strict comparison lets the loop end
        // when corners are equal.
        while (Less(corners[1], corners[0]) || Less(corners[2], corners[0])) {
            std::rotate(corners.begin(), corners.begin() + 1, corners.end());
        }
    }
    // The comparison reads the three corners as nine floats in a row, so it depends on points
    // without padding. Sorting makes the order in which triangles were emitted irrelevant.
    std::sort(i_triangles.begin(), i_triangles.end(), [](const Corners& a, const Corners& b) {
        return std::lexicographical_compare(&a[0][0], &a[0][0] + 9, &b[0][0], &b[0][0] + 9);
    });
    return i_triangles;
}

std::vector<Corners> Expected(std::initializer_list<std::array<Point<double, 3>, 3>> i_triangles)
{
    std::vector<Corners> triangles;
    for (const auto& triangle : i_triangles) {
        triangles.push_back({{Narrow(triangle[0]), Narrow(triangle[1]), Narrow(triangle[2])}});
    }
    return Normalised(triangles);
}

} // namespace

TEST(DualContouringVisitor, SignFlipNeedsOneNegativeEnd)
{
    struct Case
    {
        double a, b;
        bool flip;
    };
    // A flip needs one end strictly below zero and the other not: -1 and 0 flip, while 0 and 0 do
    // not, and -0.0 does not count as negative. The rows with NaN or infinity expect no flip even
    // though one end is negative.
    for (const Case& c :
         {Case{0, 0, false}, Case{-1, 0, true}, Case{0, -1, true}, Case{-0.0, 1, false}, Case{notANumber, -1, false},
          Case{-2, 3, true}, Case{2, 3, false}, Case{-std::numeric_limits<double>::infinity(), 0, false}}) {
        EXPECT_EQ(c.flip, Isosurfacing::dc_helpers::EdgeHasSignFlip(c.a, c.b)) << c.a << " " << c.b;
    }
}

TEST(DualContouringVisitor, CommonFaceLooksAtTheOtherCell)
{
    using Isosurfacing::dc_helpers::CalculateCommonFace;
    // Face 49 is binary 110001, spanning y and z at the high x end, where cell 0 touches cell 1.
    // Seen from cell 1 the same face is at its low x end, which is 48. Likewise 42 is the high y
    // face and 24 the low z face.
    EXPECT_EQ(CubeElementIds::Face(49), CalculateCommonFace(V(0), V(1)));
    EXPECT_EQ(CubeElementIds::Face(48), CalculateCommonFace(V(1), V(0)));
    EXPECT_EQ(CubeElementIds::Face(42), CalculateCommonFace(V(5), V(7)));
    EXPECT_EQ(CubeElementIds::Face(24), CalculateCommonFace(V(6), V(2)));
    // A cell paired with itself shares the whole cube, and cells 0 and 3 differ on two axes and
    // share just an edge, so neither pair has a common face.
    for (const auto& pair : {std::array<V, 2>{{V(3), V(3)}}, std::array<V, 2>{{V(0), V(3)}}}) {
        EXPECT_EQ("[CubeSpace] Cannot return space as orientation.",
                  MessageOf<std::invalid_argument>([&] { CalculateCommonFace(pair[0], pair[1]); }));
    }
}

TEST(DualContouringVisitor, TrianglesFaceFromTheNegativeSide)
{
    struct Case
    {
        double sign;
        double height;
        unsigned levels;
    };
    // At z = 0.5 on level 1 the samples of the crossing edges' upper or lower ends are exactly 0.
    for (const Case& c : {Case{1.0, 0.3, 2}, Case{-1.0, 0.3, 2}, Case{1.0, 0.5, 1}, Case{-1.0, 0.5, 1}}) {
        SCOPED_TRACE(testing::Message() << c.sign << " " << c.height << " " << c.levels);
        const double sign = c.sign;
        const double height = c.height;
        const unsigned levels = c.levels;
        const Functions3D::SampledTree tree =
            Sampled([sign, height](const Point<double, 3>& p) { return sign * (p[2] - height); },
                    [levels](const octree::IndexStack& i_cell) { return i_cell.GetLevel() < levels; });
        const FaceVertexMesh mesh = Isosurfacing::DualContouring(tree, Identity());
        ASSERT_GT(mesh.GetNumTriangles(), 0u);
        for (const Corners& corners : Triangles(mesh)) {
            // With sign 1 the field grows with z and its negative side is below, so normals must
            // point up; sign -1 reverses both. Multiplying by the sign lets one check serve the
            // two cases.
            const Vector<float, 3> normal = Cross(corners[1] - corners[0], corners[2] - corners[0]);
            EXPECT_GT(sign * normal[2], 0.0f);
        }
    }
}

TEST(DualContouringVisitor, QuadOfEqualCellsIsSplitWhereTheEdgeStaysInside)
{
    // The z edge through the centre of a root split once, crossed at z = 0.25; ring order 0, 1, 3, 2.
    const Functions3D::SampledTree tree = Sampled([](const Point<double, 3>& p) { return p[2] - 0.25; }, UpToLevel1);
    // Ring order makes successive cells share a face. Plain child order would put cells 1 and 2
    // next to each other, which meet only along the edge.
    const std::array<SampledConstStepper, 4> cells{{At(tree, {0}), At(tree, {1}), At(tree, {3}), At(tree, {2})}};
    const std::array<V, 4> positions{{V(0), V(1), V(3), V(2)}};
    // This is the edge at the high x and high y side of cell 0, running from z = 0 to 0.5 at x = y
    // = 0.5. The point e below is where the field vanishes on it.
    const CubeElementIds::Edge edge = CubeEdgeIterable<CubeElementIds::Cube>(CubeSpaceIds::Z)[3];
    const Point<double, 3> e(0.5, 0.5, 0.25);
    using P = std::array<Point<double, 3>, 4>;
    struct Case
    {
        const char* name;
        P points;
        std::vector<Corners> triangles;
    };
    // Found by search so that each reaches one branch with a clear margin.
    const P shorter{{{0.42, 0.28, 0.32}, {0.59, 0.5, 0.43}, {0.56, 0.67, 0.36}, {0.36, 0.97, 0.21}}};
    const P other{{{0.13, 0.42, 0.34}, {0.54, 0.01, 0.01}, {0.88, 0.62, 0.05}, {0.31, 0.67, 0.03}}};
    const P neither{{{0.11, 0.12, 0.42}, {0.66, 0.2, 0.18}, {0.52, 0.97, 0.35}, {0.0, 0.55, 0.07}}};
    const std::vector<Case> cases{
        // P1-P3 is the longer diagonal: the strip starts at 1 and cuts along P0-P2.
        {"shorter diagonal", shorter,
         Expected({{{shorter[1], shorter[2], shorter[0]}}, {{shorter[2], shorter[3], shorter[0]}}})},
        // Start 0 would cut along P1-P3 and fails; start 1 cuts along P0-P2.
        {"other diagonal", other, Expected({{{other[1], other[2], other[0]}}, {{other[2], other[3], other[0]}}})},
        {"fan around the crossing", neither,
         Expected({{{e, neither[0], neither[1]}},
                   {{e, neither[1], neither[2]}},
                   {{e, neither[2], neither[3]}},
                   {{e, neither[3], neither[0]}}})},
    };
    // A new visitor for each case keeps its mesh down to that case's triangles. In the last case
    // neither diagonal is usable, so four triangles join e to successive points, closing from
    // point 3 back to point 0.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        VisitorDualContouring<SampledConstStepper> visitor(Identity());
        visitor.GenerateIntersectionFreeTriangulation_(cells, positions, c.points, cells[0], edge);
        EXPECT_EQ(c.triangles, Normalised(Triangles(visitor.GetMesh())));
    }
    VisitorDualContouring<SampledConstStepper> visitor(Identity());
    const Segment<double, 3> edgeSegment(Point<double, 3>(0.5, 0.5, 0), Point<double, 3>(0.5, 0.5, 0.5));
    // The squared diagonals are about 0.49 for P1-P3 and 0.69 for P0-P2, so the length rule
    // proposes start 0. The next two checks show that this cut fails and the other one holds,
    // which is the path behind the second case above.
    EXPECT_EQ(0u, Isosurfacing::GetTriangulationStartIndex(cells, other));
    EXPECT_FALSE(visitor.TestTriangleStrip_(other, 0, edgeSegment));
    EXPECT_TRUE(visitor.TestTriangleStrip_(other, 1, edgeSegment));
}

TEST(DualContouringVisitor, FaceVertexJoinsCellsOfDifferentLevelsWhoseConnectionMissesTheFace)
{
    // Root split once, child 0 split again. The y edge at x = 0.5, z = 0.25 below y = 0.25 has the cells 0.1 and
    // 0.5 on the low x side and the leaf 1 twice on the high x side: ring order 0, 4, 5, 1.
    const Functions3D::SampledTree tree =
        Sampled([](const Point<double, 3>& p) { return p[1] - 0.1; },
                [](const octree::IndexStack& i_cell) {
                    return i_cell.GetLevel() == 0 || (i_cell.GetLevel() == 1 && i_cell == octree::IndexStack(V(0)));
                });
    const std::array<SampledConstStepper, 4> cells{{At(tree, {0, 1}), At(tree, {0, 5}), At(tree, {1}), At(tree, {1})}};
    const std::array<V, 4> positions{{V(0), V(4), V(5), V(1)}};
    const CubeElementIds::Edge edge = CubeEdgeIterable<CubeElementIds::Cube>(CubeSpaceIds::Y)[3];
    // The line from point 1 to point 2 meets x = 0.5 at y = 0.4, z = 0.28, but the face of the
    // small cell ends at y = 0.25. The line from point 3 to point 0 also crosses at y = 0.4. Both
    // connections therefore need a face vertex, while points 0 and 1 join through their common
    // face at y = 0.2.
    const std::array<Point<double, 3>, 4> points{
        {{0.3, 0.2, 0.1}, {0.3, 0.2, 0.4}, {0.55, 0.45, 0.25}, {0.55, 0.45, 0.25}}};

    VisitorDualContouring<SampledConstStepper> visitor(Identity());
    visitor.GenerateIntersectionFreeTriangulation_(cells, positions, points, cells[0], edge);

    const Point<double, 3> e = Isosurfacing::CalculateEdgeVertex(cells[0], edge);
    // The face is taken from the smaller cell of each pair, since the large leaf's own face is
    // wider than the shared part. Here f1 lies between ring places 1 and 2, and f3 between places
    // 3 and 0.
    const Point<double, 3> f1 = Isosurfacing::CalculateFaceVertex(cells[1], CubeElementIds::Face(49));
    const Point<double, 3> f3 = Isosurfacing::CalculateFaceVertex(cells[0], CubeElementIds::Face(49));
    EXPECT_DOUBLE_EQ(0.5, f1[0]);
    EXPECT_DOUBLE_EQ(0.5, f3[0]);
    EXPECT_EQ(Narrow(Point<double, 3>(0.5, 0.1, 0.25)), Narrow(e));
    // The triangle between the two places of leaf 1 has two equal corners and is dropped.
    EXPECT_EQ(Expected({{{e, points[0], points[1]}},
                        {{e, points[1], f1}},
                        {{e, f1, points[2]}},
                        {{e, points[3], f3}},
                        {{e, f3, points[0]}}}),
              Normalised(Triangles(visitor.GetMesh())));
}

TEST(DualContouringVisitor, FirstCellInRingOrderDecidesOnATie)
{
    // Four cells of level 1 around the z edge through the centre; only the cell at one ring place sees a sign
    // change on that edge (its corners 3 and 7, or the matching corners of the others).
    struct Case
    {
        unsigned child;
        unsigned low, high;
        bool emits;
    };
    for (const Case& c : {Case{0, 3, 7, true}, Case{1, 2, 6, false}, Case{3, 0, 4, false}, Case{2, 1, 5, false}}) {
        SCOPED_TRACE(c.child);
        Functions3D::SampledTree tree(std::array<double, 8>{});
        // The samples are written by hand so that neighbouring cells can disagree about a corner
        // they share, which sampling a real field would not produce.
        tree.GetRoot().Subdivide({});
        for (auto& child : tree.GetRoot().GetChildren()) {
            child.GetData().fill(1.0);
        }
        tree.GetRoot().GetChildren()[c.child].GetData()[c.low] = -1.0;
        std::array<SampledConstStepper, 8> steppers{{At(tree, {0}), At(tree, {1}), At(tree, {2}), At(tree, {3}),
                                                     At(tree, {4}), At(tree, {5}), At(tree, {6}), At(tree, {7})}};
        VisitorDualContouring<SampledConstStepper> visitor(Identity());
        // The positions are passed in child order 0, 1, 2, 3, whereas the table above runs in ring
        // order 0, 1, 3, 2.
        visitor.VisitEdge_(steppers, {{V(0), V(1), V(2), V(3)}}, CubeSpaceIds::Z);
        // The four cells have equal levels, so size cannot settle which one decides. A sign change
        // seen by child 0 emits triangles, while the same change seen by child 1, 3 or 2 alone is
        // ignored.
        EXPECT_EQ(c.emits, visitor.GetMesh().GetNumTriangles() > 0);
    }
}

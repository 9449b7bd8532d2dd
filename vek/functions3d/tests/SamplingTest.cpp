/*
 * Tests sampling a field into an octree over the unit cube, and the calculations that read the
 * sampled corner values to place surface vertices. Trees are built with a criterion that looks
 * only at the level, so their shape is known beforehand and the cell data can be compared with
 * direct evaluations. Small hand-filled cells then feed the vertex placement for cubes, faces and
 * edges, both at the root and in a child, where the origin and size matter. The remaining tests
 * cover the Newton root search and a read-only layer of gradients at mesh points.
 */
#include "FieldTestSupport.h"

#include "vek/functions3d/FunctionSphere.h"
#include "vek/functions3d/FunctionTrilinearInterpolation.h"
#include "vek/functions3d/NewtonRoot.h"
#include "vek/functions3d/OctreeVertexCalculations.h"
#include "vek/functions3d/SampleFunctionToOctree.h"
#include "vek/functions3d/SubdivisionStrategy3DFunctionEvaluation.h"
#include "vek/functions3d/VertexLayerGradient.h"

#include "VekMesh3D/FaceVertexMesh.h"
#include "vek/octree/Operations.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <stdexcept>

namespace vek {
namespace {

using P3 = Point<double, 3>;
using Testing::Sphere;
using V3 = Vector<double, 3>;
using Functions3D::SampledConstStepper;
using Functions3D::SampledStepper;
using Functions3D::SampledTree;

// Splits by depth alone, whatever the field. The root has level 0, so a limit of 0 leaves it a
// leaf, 1 splits just the root and 2 gives 64 leaves at level 2.
class SplitBelowLevel : public Functions3D::SampledCriterion
{
public:
    explicit SplitBelowLevel(std::uint64_t i_level) : m_level(i_level) {}
    bool ShouldSubdivide(const SampledStepper& i_stepper) const override
    {
        return i_stepper.GetIndexStack().GetLevel() < m_level;
    }

private:
    std::uint64_t m_level;
};

void ExpectPointNear(const P3& i_expected, const P3& i_actual, double i_tolerance = 1e-12)
{
    for (std::size_t axis = 0; axis < 3; ++axis) {
        EXPECT_NEAR(i_expected[axis], i_actual[axis], i_tolerance) << "axis " << axis;
    }
}

TEST(SampleFunctionToOctree, CornerValuesOfTheRootAndOfSplitChildren)
{
    // The centre has a different coordinate on each axis, so swapped axes would show up in the
    // corner values.
    const auto sphere = Sphere(0.3, V3(0.2, 0.6, 0.7));
    const SampledTree single = Functions3D::SampleFunctionToOctree(sphere, SplitBelowLevel(0));
    ASSERT_TRUE(single.GetRoot().IsLeaf());
    for (std::uint32_t corner = 0; corner < 8; ++corner) {
        // Bit 0 of the corner index is x, bit 1 is y and bit 2 is z, so corner 5 is (1, 0, 1).
        EXPECT_EQ(sphere->Evaluate(P3(corner & 1u, (corner >> 1) & 1u, (corner >> 2) & 1u)),
                  single.GetRoot().GetData()[corner]);
    }

    SampledTree tree(single.GetRoot().GetData());
    const octree::SubdivisionStrategy3DFunctionEvaluation strategy(sphere);
    // The criterion refuses the root, so nothing is split and the result is 0. The next call
    // splits the root alone and gives 1.
    EXPECT_EQ(0u, octree::Subdivide(SampledStepper(tree.GetRoot()), SplitBelowLevel(0), strategy));
    EXPECT_EQ(1u, octree::Subdivide(SampledStepper(tree.GetRoot()), SplitBelowLevel(1), strategy));
    // Corner 0 of child 7 is the centre of the root. The root data holds no value for it, so the
    // strategy must have evaluated the field there.
    EXPECT_EQ(sphere->Evaluate(P3(0.5, 0.5, 0.5)), tree.GetRoot().GetChildren()[7].GetData()[0]);

    // Every corner of every level-2 cell holds the field at that corner.
    const SampledTree deep = Functions3D::SampleFunctionToOctree(sphere, SplitBelowLevel(2));
    for (std::uint32_t child = 0; child < 8; ++child) {
        for (std::uint32_t grandchild = 0; grandchild < 8; ++grandchild) {
            const auto& node = deep.GetRoot().GetChildren()[child].GetChildren()[grandchild];
            ASSERT_TRUE(node.IsLeaf());
            for (std::uint32_t corner = 0; corner < 8; ++corner) {
                P3 position;
                for (unsigned axis = 0; axis < 3; ++axis) {
                    // A child starts at a multiple of 0.5, and a grandchild and its corners add
                    // multiples of 0.25. Child 5, grandchild 1 and corner 4 give x = 0.5 + 0.25 =
                    // 0.75, y = 0 and z = 0.5 + 0.25 = 0.75. These sums are exact, so the values
                    // can be compared without a tolerance.
                    position[axis] = 0.5 * ((child >> axis) & 1u) + 0.25 * ((grandchild >> axis) & 1u) +
                                     0.25 * ((corner >> axis) & 1u);
                }
                EXPECT_EQ(sphere->Evaluate(position), node.GetData()[corner]);
            }
        }
    }
}

TEST(SampleFunctionToOctree, NullFieldsAreRefused)
{
    try {
        Functions3D::SampleFunctionToOctree(nullptr, SplitBelowLevel(1));
        ADD_FAILURE() << "no exception";
    } catch (const std::invalid_argument& error) {
        EXPECT_STREQ("[SampleFunctionToOctree] Invalid (nullptr) function given.", error.what());
    }
    try {
        // The strategy checks the field on its own, since it can also be used without
        // SampleFunctionToOctree, as in the test above.
        octree::SubdivisionStrategy3DFunctionEvaluation strategy(nullptr);
        ADD_FAILURE() << "no exception";
    } catch (const std::invalid_argument& error) {
        EXPECT_STREQ("[SubdivisionStrategy3DFunctionEvaluation] The given function may not be a nullptr", error.what());
    }
}

// A root with the values, or its child 5 (origin (0.5, 0, 0.5), edge 0.5) with them.
struct Cell
{
    explicit Cell(const std::array<double, 8>& i_values, bool i_child = false) : tree(i_values)
    {
        if (i_child) {
            std::array<std::array<double, 8>, 8> children;
            // The seven other children hold zeros, so reading the wrong child would give a
            // different vertex.
            children.fill(std::array<double, 8>{});
            children[5] = i_values;
            tree.GetRoot().Subdivide(children);
            // The child exists only after the root has been subdivided, so the stepper moves last.
            stepper.GoToChild(CubeElementIds::Vertex(5));
        }
    }
    SampledConstStepper Read() const { return stepper; }

    // The stepper is initialised from the root of the tree, and members are initialised in the
    // order of their declaration, so the tree must stay first.
    SampledTree tree;
    SampledStepper stepper{tree.GetRoot()};
};

TEST(OctreeVertexCalculations, CubeAndFaceVerticesTowardsTheCentre)
{
    // Mean 0.5 with corner 3 at -1: a third of the way from corner 3 to the centre... at t = 1 / 1.5.
    const double v = 5.0 / 7.0;
    // Seven corners of 5/7 and one of -1 add up to 4, which gives the mean 4 / 8 = 0.5. The line
    // from -1 to 0.5 is zero at 1 / 1.5 = 2/3, so the vertex is (2/3, 2/3, 1/3).
    const Cell crossing({v, v, v, -1.0, v, v, v, v});
    const P3 corner3(1, 1, 0);
    const P3 centre(0.5, 0.5, 0.5);
    ExpectPointNear(corner3 + (centre - corner3) * (1.0 / 1.5), Isosurfacing::CalculateCubeVertex(crossing.Read()));

    // The same values in a cell of half the size: the fraction along the line stays 2/3, but
    // origin and edge length now enter, and the vertex is (5/6, 1/3, 2/3).
    const Cell child({v, v, v, -1.0, v, v, v, v}, true);
    const P3 childCorner3(1, 0.5, 0.5);
    const P3 childCentre(0.75, 0.25, 0.75);
    ExpectPointNear(childCorner3 + (childCentre - childCorner3) * (1.0 / 1.5),
                    Isosurfacing::CalculateCubeVertex(child.Read()));

    // One sign throughout: the corner of smallest magnitude, the first of equals.
    ExpectPointNear(P3(1, 1, 0), Isosurfacing::CalculateCubeVertex(Cell({3, 2, 5, 1, 4, 6, 7, 1}).Read()));
    // Corners 3 and 7 both hold 1, the smallest value. Corner 3 comes first and lies at (1, 0.5,
    // 0.5) in this child.
    ExpectPointNear(P3(1, 0.5, 0.5), Isosurfacing::CalculateCubeVertex(Cell({3, 2, 5, 1, 4, 6, 7, 1}, true).Read()));
    // All zero: 0 / 0 becomes the corner itself rather than a point that is not a number.
    ExpectPointNear(P3(0, 0, 0), Isosurfacing::CalculateCubeVertex(Cell({0, 0, 0, 0, 0, 0, 0, 0}).Read()));

    // The x-high face holds corners 1, 3, 5, 7; corner 1 at -1 and the face mean 0.5.
    const Cell face({9, -1, 9, 1, 9, 1, 9, 1});
    // The four face values add up to 2, so their mean is 0.5 and the vertex is (1, 1/3, 1/3). The
    // corners with 9 are off the face and would shift the mean if they were read.
    const P3 corner1(1, 0, 0);
    const P3 faceCentre(1, 0.5, 0.5);
    ExpectPointNear(corner1 + (faceCentre - corner1) * (1.0 / 1.5),
                    Isosurfacing::CalculateFaceVertex(face.Read(), CubeElementIds::Face(1u | 48u)));
    // The face values are 4, 2, 3 and 5, all of one sign, so the vertex is corner 3 with its 2.
    // The zeros off the face would win if they took part.
    ExpectPointNear(P3(1, 1, 0), Isosurfacing::CalculateFaceVertex(Cell({0, 4, 0, 2, 0, 3, 0, 5}).Read(),
                                                                   CubeElementIds::Face(1u | 48u)));
}

TEST(OctreeVertexCalculations, EdgeVertexIsTheClampedZeroOfTheLine)
{
    const auto xEdge = CubeElementIds::Edge(8u);
    const auto zEdgeHighXY = CubeElementIds::Edge(3u | 32u);
    const double inf = std::numeric_limits<double>::infinity();
    struct Case
    {
        double low;
        double high;
        double t;
    };
    // The line from -1 to 3 is zero at 1/4. From 1 to 3 the zero would be at -1/2 and is clamped
    // to 0; from -3 to -1 it would be at 3/2 and is clamped to 1. Equal ends give the low end, and
    // an infinite low end gives the finite high end.
    const Case cases[] = {
        {-1.0, 3.0, 0.25}, {2.0, 2.0, 0.0}, {0.0, 0.0, 0.0}, {1.0, 3.0, 0.0}, {-3.0, -1.0, 1.0}, {-inf, 1.0, 1.0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.low << " to " << c.high);
        ExpectPointNear(P3(c.t, 0, 0),
                        Isosurfacing::CalculateEdgeVertex(Cell({c.low, c.high, 0, 0, 0, 0, 0, 0}).Read(), xEdge));
        // In the child this edge runs from corner 3 at (1, 0.5, 0.5) to corner 7 at (1, 0.5, 1),
        // so t = 0.25 gives z = 0.5 + 0.5 * 0.25 = 0.625.
        ExpectPointNear(
            P3(1, 0.5, 0.5 + 0.5 * c.t),
            Isosurfacing::CalculateEdgeVertex(Cell({0, 0, 0, c.low, 0, 0, 0, c.high}, true).Read(), zEdgeHighXY));
    }
    EXPECT_EQ(-1.0,
              Isosurfacing::GetCornerEvaluation(Cell({0, 0, 0, -1, 0, 0, 0, 0}).Read(), CubeElementIds::Vertex(3)));
}

TEST(OctreeVertexCalculations, TriangulationStartsAtTheShorterDiagonal)
{
    // The four cells are alike, so only the points can decide the result.
    const Cell cell({0, 0, 0, 0, 0, 0, 0, 0});
    const std::array<SampledConstStepper, 4> cells = {cell.Read(), cell.Read(), cell.Read(), cell.Read()};
    EXPECT_EQ(0u,
              Isosurfacing::GetTriangulationStartIndex(cells, {P3(0, 0, 0), P3(1, 0, 0), P3(1, 1, 0), P3(0, 1, 0)}));
    // The squared diagonals are 1.04 between points 0 and 2, and 17 between points 1 and 3. The
    // result is 1 when the diagonal 0-2 is the shorter one, and 0 when 1-3 is shorter or, as in
    // the square above, both are equal.
    EXPECT_EQ(1u,
              Isosurfacing::GetTriangulationStartIndex(cells, {P3(0, 0, 0), P3(1, 0, 0), P3(1, 0.2, 0), P3(-3, 1, 0)}));
    EXPECT_EQ(0u,
              Isosurfacing::GetTriangulationStartIndex(cells, {P3(0, 0, 0), P3(1, 0, 0), P3(9, 9, 0), P3(0, 1, 0)}));
}

TEST(CalculateRootNewton, StepsOntoTheSurfaceOrEndsEmpty)
{
    const auto sphere = Sphere(1.0, V3(0, 0, 0));
    // The value at the start is about 1e-8, already within the tolerance, so the start is returned
    // unchanged, to the last bit.
    const auto atStart = Functions3D::CalculateRootNewton(*sphere, P3(0, 0, 1.00000001), 1e-7, 10);
    ASSERT_TRUE(atStart);
    EXPECT_EQ(P3(0, 0, 1.00000001), atStart->Position);

    // The value is 2 and the gradient (1, 0, 0), so a single step leads from x = 3 to x = 1.
    const auto root = Functions3D::CalculateRootNewton(*sphere, P3(3, 0, 0), 1e-9, 10);
    ASSERT_TRUE(root);
    ExpectPointNear(P3(1, 0, 0), root->Position, 1e-9);
    EXPECT_LE(std::abs(root->Evaluation.Value), 1e-9);

    // No steps are allowed and the start is not within the tolerance, so the result is empty.
    EXPECT_FALSE(Functions3D::CalculateRootNewton(*sphere, P3(3, 0, 0), 1e-9, 0));
    // The centre has a zero gradient: the step is not a number and never meets the tolerance.
    EXPECT_FALSE(Functions3D::CalculateRootNewton(*sphere, P3(0, 0, 0), 1e-9, 10));
    // A trilinear field with a curved zero set takes several steps.
    const FunctionTrilinearInterpolation saddle({-1, 1, 1, -1, 1, -1, -1, 2});
    const auto saddleRoot = Functions3D::CalculateRootNewton(saddle, P3(0.3, 0.1, 0.2), 1e-12, 10);
    ASSERT_TRUE(saddleRoot);
    EXPECT_LE(std::abs(saddle.Evaluate(saddleRoot->Position)), 1e-12);
}

TEST(VertexLayerGradient, GradientsAtMeshPointsAndRefusedWrites)
{
    // The layer needs just the points, so the mesh has no triangles.
    auto mesh = std::make_shared<FaceVertexMesh>();
    mesh->AddPoint(Point<float, 3>(3, 0, 0));
    mesh->AddPoint(Point<float, 3>(0, -2, 0));
    const auto sphere = Sphere(1.0, V3(0, 0, 0));
    VertexLayerGradient layer(sphere, mesh);
    EXPECT_EQ(2u, layer.GetSize());
    // The outer parentheses keep the comma between the template arguments from splitting the macro
    // arguments.
    EXPECT_EQ((Vector<float, 3>(1, 0, 0)), layer.GetValueAt(0));
    EXPECT_EQ((Vector<float, 3>(0, -1, 0)), layer.GetValueAt(1));
    // The two passes cover the two ways of writing, one value and all values; both must throw.
    for (int attempt = 0; attempt < 2; ++attempt) {
        try {
            if (attempt == 0) {
                layer.SetValueAt(0, Vector<float, 3>(0, 0, 0));
            } else {
                layer.SetAll(Vector<float, 3>(0, 0, 0));
            }
            ADD_FAILURE() << "no exception";
        } catch (const std::logic_error& error) {
            EXPECT_STREQ("This is a calculated layer.  It cannot be changed.", error.what());
        }
    }
    try {
        // Both arguments are null and the message is about the function, so the function is
        // checked before the mesh.
        VertexLayerGradient(nullptr, nullptr);
        ADD_FAILURE() << "no exception";
    } catch (const std::invalid_argument& error) {
        EXPECT_STREQ("The 3D function can't be a nullptr", error.what());
    }
    try {
        VertexLayerGradient(sphere, nullptr);
        ADD_FAILURE() << "no exception";
    } catch (const std::invalid_argument& error) {
        EXPECT_STREQ("The mesh can't be a nullptr", error.what());
    }
}

} // namespace
} // namespace vek

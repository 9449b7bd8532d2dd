/*
 * Tests the triangle topology and geometry helpers on small meshes whose right answers can be
 * worked out by hand or by brute force. Hand-made meshes come from a local builder, larger closed
 * ones from the shared test shapes. Edge neighbours are checked through the corner order of the
 * triangles, and normals through their direction and length. The octree is walked from its root
 * and each leaf compared with a direct overlap test of all triangles, so that check is only as
 * good as the overlap test, which has its own table of cases at the end.
 */
#include "VekMesh3D/FaceVertexMesh.h"
#include "VekMesh3D/TriangleEdgeLayerNeighbors.h"
#include "VekMesh3D/TriangleNormals.h"
#include "VekMesh3D/TriangleOctree.h"
#include "testsupport/TestMeshes.h"
#include "vek/math3d/CalculateTransformToUnitCube.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <set>
#include <stdexcept>

namespace vek {
namespace {

using P3 = Point<double, 3>;
using V3 = Vector<double, 3>;

// The order of the arguments matters: triangles refer to points by position in the first list, and
// the order of the three indices sets both the winding and the edge numbers that the neighbour
// tests rely on.
FaceVertexMesh Mesh(const std::vector<Point<float, 3>>& i_points,
                    const std::vector<std::array<std::uint32_t, 3>>& i_triangles)
{
    FaceVertexMesh mesh;
    for (const auto& point : i_points) {
        mesh.AddPoint(point);
    }
    for (const auto& triangle : i_triangles) {
        mesh.AddTriangle(triangle[0], triangle[1], triangle[2]);
    }
    return mesh;
}

TEST(TriangleEdgeLayerNeighbors, ClosedOpenAndNonManifoldMeshes)
{
    const auto box = TestSupport::boxMesh(V3(1, 1, 1));
    const TriangleEdgeLayerNeighbors closed(*box);
    EXPECT_FALSE(closed.HasTriangleEdgesWithoutNeighbors());
    EXPECT_FALSE(closed.HasTriangleEdgesWithMultipleNeighbors());
    // Every edge of a closed mesh has one neighbour, which joins the same points the other way round.
    for (std::size_t triangle = 0; triangle < box->GetNumTriangles(); ++triangle) {
        for (std::uint32_t edge = 0; edge < 3; ++edge) {
            const auto neighbors = closed.GetNeighbors(TriangleEdge(triangle, edge));
            ASSERT_EQ(1u, neighbors.size());
            const auto& mine = box->GetTriangle(triangle);
            const auto& theirs = box->GetTriangle(neighbors[0].GetTriangle());
            EXPECT_NE(triangle, neighbors[0].GetTriangle());
            // Edge e runs from corner e to corner (e + 1) % 3. With consistent winding the
            // neighbour runs along the shared edge backwards, so its end is this edge's start and
            // its start is this edge's end.
            EXPECT_EQ(mine.GetVertexIndex(edge), theirs.GetVertexIndex((neighbors[0].GetEdge() + 1) % 3));
            EXPECT_EQ(mine.GetVertexIndex((edge + 1) % 3), theirs.GetVertexIndex(neighbors[0].GetEdge()));
        }
    }
    // The box has triangles 0 to 11 with edges 0 to 2, so these are the first invalid values of
    // each index.
    EXPECT_THROW(closed.GetNeighbors(TriangleEdge(12, 0)), std::out_of_range);
    EXPECT_THROW(closed.GetNeighbors(TriangleEdge(0, 3)), std::out_of_range);

    // Two triangles of a square: the diagonal is shared, the four sides are not.
    const FaceVertexMesh square = Mesh({{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}}, {{0, 1, 2}, {0, 2, 3}});
    const TriangleEdgeLayerNeighbors open(square);
    EXPECT_TRUE(open.HasTriangleEdgesWithoutNeighbors());
    EXPECT_FALSE(open.HasTriangleEdgesWithMultipleNeighbors());
    // Edge 0 of triangle 1 runs from point 0 to point 2, and edge 2 of triangle 0 runs from point
    // 2 back to 0: the diagonal.
    EXPECT_EQ((std::vector<TriangleEdge>{TriangleEdge(0, 2)}), open.GetNeighbors(TriangleEdge(1, 0)));
    EXPECT_TRUE(open.GetNeighbors(TriangleEdge(0, 0)).empty());

    // Three triangles on one edge.
    const FaceVertexMesh fin =
        Mesh({{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {0, -1, 0}, {0, 0, 1}}, {{0, 1, 2}, {1, 0, 3}, {0, 1, 4}});
    const TriangleEdgeLayerNeighbors nonManifold(fin);
    EXPECT_TRUE(nonManifold.HasTriangleEdgesWithMultipleNeighbors());
    // Triangles 0 and 2 both run from point 0 to point 1, triangle 1 the other way. Both others
    // are expected as neighbours, so an edge in the same direction counts too.
    EXPECT_EQ(2u, nonManifold.GetNeighbors(TriangleEdge(0, 0)).size());
}

TEST(TriangleNormals, OutwardFaceNormalsAndAngleWeightedCornerNormals)
{
    const auto box = TestSupport::boxMesh(V3(1, 2, 3));
    const auto faces = CalculateTriangleNormals(*box);
    ASSERT_EQ(12u, faces->GetSize());
    for (std::size_t triangle = 0; triangle < 12; ++triangle) {
        const Vector<float, 3> normal = faces->GetValueAt(triangle);
        EXPECT_NEAR(1.0f, GetLength(normal), 1e-6f);
        // Outward: every corner lies on the face, the centre behind it.
        const Point<float, 3>& corner = box->GetPoint(box->GetTriangle(triangle).GetVertexIndex(0));
        EXPECT_GT(Dot(normal, corner - Point<float, 3>(0, 0, 0)), 0.0f);
    }
    // Each cube corner sees three faces at right angles, whichever way they are split.
    const auto points = CalculateAngleWeightedNormals(*box, *faces);
    ASSERT_EQ(8u, points->GetSize());
    for (std::size_t point = 0; point < 8; ++point) {
        const Point<float, 3>& position = box->GetPoint(point);
        // A face meets a cube corner with one angle of 90 degrees or two that add up to it, so all
        // three faces weigh the same and the unit sum has components of 1 / sqrt(3), about 0.577,
        // signed like the position.
        const float third = 1.0f / std::sqrt(3.0f);
        for (std::size_t axis = 0; axis < 3; ++axis) {
            EXPECT_NEAR(position[axis] > 0 ? third : -third, points->GetValueAt(point)[axis], 1e-6f);
        }
    }

    // The triangle's points lie on one line, so it has no normal to scale to unit length, and
    // point 3 belongs to no triangle. Both must give the zero vector rather than NaN.
    const FaceVertexMesh flat = Mesh({{0, 0, 0}, {1, 0, 0}, {2, 0, 0}, {5, 5, 5}}, {{0, 1, 2}});
    EXPECT_EQ((Vector<float, 3>(0, 0, 0)), CalculateTriangleNormals(flat)->GetValueAt(0));
    EXPECT_EQ((Vector<float, 3>(0, 0, 0)),
              CalculateAngleWeightedNormals(flat, *CalculateTriangleNormals(flat))->GetValueAt(3));
}

// Every leaf must list every triangle that meets its cell: checked against the plain overlap test of all
// triangles with all leaves.
void ExpectEveryMeetingTriangleListed(const FaceVertexMesh& i_mesh, std::uint32_t i_capacity, std::size_t i_min_leaves)
{
    const Matrix<float> transform = CalculateTransformToUnitCube(i_mesh.GetBounds());
    const auto tree = CreateTriangleOctree(i_mesh, transform, i_capacity, 8);
    std::size_t leaves = 0;
    // A std::function, because the lambda calls itself by name. It carries each node's origin and
    // edge length down, since the cell is worked out here and not read from the node.
    std::function<void(const octree::Node<std::vector<std::uint32_t>>&, P3, double)> visit =
        [&](const octree::Node<std::vector<std::uint32_t>>& i_node, P3 i_origin, double i_edge) {
            if (!i_node.IsLeaf()) {
                EXPECT_TRUE(i_node.GetData().empty());
                for (std::uint32_t child = 0; child < 8; ++child) {
                    const double half = i_edge / 2;
                    // Bits 0, 1 and 2 of the child number choose the upper half in x, y and z.
                    // Child 5 (binary 101) of the root therefore starts at (0.5, 0, 0.5) with edge
                    // 0.5.
                    visit(i_node.GetChildren()[child],
                          i_origin + V3(half * (child & 1u), half * ((child >> 1) & 1u), half * ((child >> 2) & 1u)),
                          half);
                }
                return;
            }
            ++leaves;
            const std::set<std::uint32_t> listed(i_node.GetData().begin(), i_node.GetData().end());
            // The set drops repeats, so a smaller size means a duplicate entry.
            EXPECT_EQ(listed.size(), i_node.GetData().size()) << "a triangle listed twice in one leaf";
            const P3 centre = i_origin + V3(i_edge / 2, i_edge / 2, i_edge / 2);
            for (std::size_t index = 0; index < i_mesh.GetNumTriangles(); ++index) {
                const auto& triangle = i_mesh.GetTriangle(index);
                P3 corners[3];
                for (std::size_t corner = 0; corner < 3; ++corner) {
                    corners[corner] = P3(transform * i_mesh.GetPoint(triangle.GetVertexIndex(corner)));
                }
                // Checked in one direction only: a leaf may list a triangle that does not meet its
                // cell, but may not miss one that does.
                if (TriangleOverlapsBox(centre, V3(i_edge / 2, i_edge / 2, i_edge / 2), corners[0], corners[1],
                                        corners[2])) {
                    // A failed ASSERT returns from this call of the lambda only; the other leaves
                    // are still visited.
                    ASSERT_EQ(1u, listed.count(static_cast<std::uint32_t>(index)))
                        << "triangle " << index << " missing from a leaf it meets";
                }
            }
        };
    visit(tree->GetRoot(), P3(0, 0, 0), 1.0);
    // A tree that never split would pass the checks above with a single leaf listing everything,
    // so a minimum number of leaves is required.
    EXPECT_GE(leaves, i_min_leaves);
}

TEST(CreateTriangleOctree, EveryLeafListsTheTrianglesThatMeetIt)
{
    ExpectEveryMeetingTriangleListed(*TestSupport::icosphere(3.0, 4, {1.0, -2.0, 0.5}), 100, 64);
    // A long cylinder of 256 segments: long thin side triangles that cross many cells.
    ExpectEveryMeetingTriangleListed(*TestSupport::revolve({{0, 0}, {0.5, 0}, {0.5, 20}, {0, 20}}, false, 256), 20, 64);
}

TEST(CreateTriangleOctree, SeparatingAxesOfTheOverlapTest)
{
    const P3 centre(0, 0, 0);
    const V3 half(1, 1, 1);
    struct Case
    {
        P3 a, b, c;
        bool overlaps;
    };
    // The box spans -1 to 1 on each axis, and touching counts as overlap. In the fifth case the
    // triangle lies in the plane x + y = 2.2 while the box reaches only 2, though their ranges on
    // x, y and z all overlap; at x + y = 1.5 it cuts in. The last lies in x + y + z = 5, beyond
    // the box's greatest sum of 3, so only a slanted axis separates it.
    const Case cases[] = {
        {{-5, -5, 0}, {5, -5, 0}, {0, 5, 0}, true},                // cuts through the box
        {{2, 0, 0}, {3, 0, 0}, {2, 1, 0}, false},                  // beside it on x
        {{0.5, 0.5, 0.5}, {0.6, 0.5, 0.5}, {0.5, 0.6, 0.5}, true}, // inside
        {{1, 1, -5}, {1, 1, 5}, {5, 5, 0}, true},                  // touching the edge x = y = 1
        {{2.2, 0, -5}, {0, 2.2, -5}, {1.1, 1.1, 5}, false},        // parallel to that edge, just beyond it
        {{1.5, 0, -5}, {0, 1.5, -5}, {0.75, 0.75, 5}, true},       // parallel to it, cutting the corner off
        {{3, -1, 3}, {3, 3, -1}, {-1, 3, 3}, false},               // beyond the corner along its normal
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.overlaps, TriangleOverlapsBox(centre, half, c.a, c.b, c.c))
            << c.a[0] << " " << c.a[1] << " " << c.a[2];
    }
}

} // namespace
} // namespace vek
